// Live access events on a SERVER: 20,000 granted events from the fake panel
// on loopback (one event a datagram, 20,000 card holders, no camera asks
// for a picture), in bursts that fit the socket's receive buffer, each
// burst sent once the one before is stored: the top speed of a panel's
// buffered events. The events go the program's whole way: the live socket
// (16 datagrams a turn of the event loop), the cutting and checks, the
// look-ups and the row in AccessDatas on a real file, through the store as
// the live window wires it (its 50 ms wait for another station's lock and
// the pause it leaves the file free after each write). Every row must be
// there at the end. Reported: events_per_s.
//
// Beside it, in the same run, each repetition taking them in another order:
// - the same store without its short wait and pacing (the file's busy
//   timeout, no pause): unpaced_events_per_s;
// - the floor of the writing: the same rows inserted by one prepared
//   INSERT in transactions of one burst each (the program cannot gather
//   more before it stores them): raw_insert_per_s, and events_vs_raw_insert
//   and unpaced_vs_raw_insert, the share of the floor's speed (the goal: at
//   least 0.5 as the window wires it);
// - the ceiling: a bare receive loop that only reads the same bursts from a
//   socket: bare_per_s, and ratio (the goal is 5,000 events a second).
// The file is in the rollback journal, as every station runs it.
//
//   build/bench/monitoring/bench_liveintake
//   VT_BUSY=6 build/bench/monitoring/bench_liveintake
//
// VT_BUSY=n starts n processes that each keep a core busy.

#include "busyprocesses.h"
#include "runtempdir.h"
#include "startingfile.h"
#include "database/schema.h"
#include "fakeudp.h"
#include "monitoring/liveevents.h"
#include "monitoring/liveintake.h"
#include "monitoring/livemonitoring.h"
#include "monitoring/livesocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSqlQuery>
#include <QUdpSocket>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::monitoring;
using vt::bench::BusyProcesses;
using vt::bench::busyWanted;
using vt::bench::loadAverage;

namespace {

constexpr int kEvents = 20'000;
constexpr int kHolders = 20'000;
constexpr int kBurst = 100;
constexpr qint64 kBurstWaitMs = 10'000;

struct Site
{
    bench::RunTempDir dir;
    db::Database db;
    PanelTable panels;
    QList<QByteArray> datagrams;
    QString error;
};

Site &site()
{
    static Site *s = [] {
        auto *s = new Site;
        auto created = schema::createMainDatabase(s->dir.filePath(QStringLiteral("bench.db")), bench::rollbackJournal());
        if (!created) {
            s->error = created.error();
            return s;
        }
        s->db = std::move(created.value());
        {
            db::Transaction t(s->db);
            for (int id = 1; id <= kHolders; ++id)
                s->db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, [Kullanici Tipi]) "
                                          "VALUES (:id, :card, 'Ad', 0)"),
                           {{QStringLiteral(":id"), id}, {QStringLiteral(":card"), 1'000'000 + id}});
            t.commit();
        }
        PanelRecord &slot = s->panels.slot(1);
        slot.ipText = QStringLiteral("127.0.0.1").leftJustified(PanelRecord::kIpTextWidth);
        slot.connectPort = 5600;
        slot.serialHigh = 0x1A;
        slot.serialLow = 0x2B;
        slot.panelId = 1;
        slot.kapiLokalBolge = {1, 1, 2, 2};
        slot.panelGlobalBolge = {1, 2};
        const QDateTime start(QDate(2026, 12, 9), QTime(8, 0, 0));
        for (int i = 0; i < kEvents; ++i) {
            fake::LiveEventFields e;
            e.panel = 1;
            e.door = 1 + i % 4;
            e.direction = 1 + i % 2;
            e.userId = 1 + i % kHolders;
            e.card = 1'000'000 + e.userId;
            e.when = start.addSecs(i);
            s->datagrams.append(fake::FakeUdpPanel::liveDatagram(fake::FakeUdpPanel::liveEvent(e)));
        }
        return s;
    }();
    return *s;
}

quint16 freePort()
{
    QUdpSocket s;
    return s.bind(QHostAddress::LocalHost, 0) ? s.localPort() : 0;
}

// Sends the datagrams in bursts to port, each once counted() has caught
// up; false when a burst did not arrive in time.
bool sendInBursts(fake::FakeUdpPanel &panel, quint16 port, const std::function<int()> &counted)
{
    const QList<QByteArray> &all = site().datagrams;
    panel.setLiveTarget(QHostAddress::LocalHost, port);
    for (int sent = 0; sent < all.size();) {
        const int end = std::min<int>(int(all.size()), sent + kBurst);
        for (; sent < end; ++sent)
            panel.sendTo(QHostAddress::LocalHost, port, all[sent]);
        QElapsedTimer wait;
        wait.start();
        while (counted() < sent) {
            if (wait.elapsed() > kBurstWaitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    return true;
}

// The rows the program stores for the events, as one prepared INSERT
// writes them in transactions of one burst; the seconds it took.
double rawInsertSeconds(Site &s)
{
    s.db.exec(QStringLiteral("DELETE FROM AccessDatas"));
    const QDateTime start(QDate(2026, 12, 9), QTime(8, 0, 0));
    QElapsedTimer t;
    t.start();
    QSqlQuery insert(s.db.connection());
    insert.prepare(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Lokal Bolge No], [Global Bolge No], "
                                  "[Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, [Kullanici Tipi], "
                                  "[Visitor No], [Canli Resim]) VALUES (1, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, NULL)"));
    for (int i = 0; i < kEvents;) {
        db::Transaction tx(s.db);
        for (const int end = std::min(kEvents, i + kBurst); i < end; ++i) {
            const int door = 1 + i % 4;
            const int userId = 1 + i % kHolders;
            insert.addBindValue(door <= 2 ? 1 : 2);
            insert.addBindValue(door <= 2 ? 1 : 2);
            insert.addBindValue(door);
            insert.addBindValue(userId);
            insert.addBindValue(1'000'000 + userId);
            insert.addBindValue(start.addSecs(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            insert.addBindValue(i % 2);
            insert.exec();
        }
        tx.commit();
    }
    insert.finish();
    return t.nsecsElapsed() / 1e9;
}

// The program's way: the live socket, the cutting and checks, and the
// store as the live window wires it (busyWaitMs: its short wait for
// another station's lock and the pacing of its writes; below 0: neither).
// The seconds the events took to be stored, or below 0 with error set.
double programSeconds(Site &s, fake::FakeUdpPanel &panel, int busyWaitMs, const char *&error)
{
    s.db.exec(QStringLiteral("DELETE FROM AccessDatas"));
    NetworkTargets targets = NetworkTargets::loopback();
    targets.liveEventPort = freePort();
    targets.liveProbePort = panel.port();
    LiveSocket socket(targets);
    LiveIntake intake(s.panels, [] { return LiveOptions{}; });
    LiveEventStore store(LiveEventStore::Setup{s.db, s.panels, s.dir.filePath(QStringLiteral("Snapshots")), nullptr,
                                               CameraCredentialDefaults{}, kSnapshotDeadlineMs, busyWaitMs});
    int written = 0;
    QObject::connect(&store, &LiveEventStore::rowsWritten, [&written](int n) { written += n; });
    // As the monitoring page joins them: an arrival's events written together.
    QList<LiveAccessEvent> events;
    QObject::connect(&socket, &LiveSocket::datagramArrived, [&](const QByteArray &data, const QHostAddress &sender) {
        for (const LiveMessage &m : intake.take(data, sender).messages)
            if (m.taken() && m.kind == LiveKind::Event)
                events.append(m.event);
    });
    QObject::connect(&socket, &LiveSocket::arrivalEnded, [&] {
        if (!events.isEmpty() && (!socket.hasPending() || events.size() >= LiveMonitoring::kLiveRowsPerWrite))
            store.takeArrival(std::exchange(events, {}));
    });
    socket.ensureLiveEventSocket();
    QElapsedTimer t;
    t.start();
    if (!sendInBursts(panel, targets.liveEventPort, [&written] { return written; })) {
        error = "events were lost on the way";
        return -1;
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    auto rows = s.db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    if (!rows || rows->toInt() != kEvents) {
        error = "not every event has its row";
        return -1;
    }
    return seconds;
}

// The ceiling: a socket that only reads the same bursts; the seconds.
double bareSeconds(fake::FakeUdpPanel &panel, const char *&error)
{
    QUdpSocket bare;
    bare.bind(QHostAddress::LocalHost, 0);
    int received = 0;
    QObject::connect(&bare, &QUdpSocket::readyRead, [&] {
        while (bare.hasPendingDatagrams()) {
            const QNetworkDatagram d = bare.receiveDatagram(2048);
            received += d.isValid() ? 1 : 0;
        }
    });
    QElapsedTimer t;
    t.start();
    if (!sendInBursts(panel, bare.localPort(), [&] { return received; })) {
        error = "the bare loop lost datagrams";
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

void BM_LiveEventsBesideBareReceive(benchmark::State &state)
{
    Site &s = site();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    fake::FakeUdpPanel panel;
    if (!panel.bind(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("no loopback port for the fake panel");
        return;
    }
    const BusyProcesses busy(busyWanted());
    // The ways measured in each repetition; their order turns round from
    // one repetition to the next.
    enum Way { Window, Unpaced, RawInsert, Bare, kWays };
    double seconds[kWays] = {};
    static int turn = 0;
    const int first = turn++ % kWays;
    for (auto _ : state) {
        for (int k = 0; k < kWays; ++k) {
            const Way way = Way((first + k) % kWays);
            const char *error = nullptr;
            double took = -1;
            switch (way) {
            case Window: took = programSeconds(s, panel, kLiveBusyWaitMs, error); break;
            case Unpaced: took = programSeconds(s, panel, -1, error); break;
            case RawInsert: took = rawInsertSeconds(s); break;
            case Bare: took = bareSeconds(panel, error); break;
            case kWays: break;
            }
            if (took < 0) {
                state.SkipWithError(error ? error : "failed");
                return;
            }
            seconds[way] += took;
        }
    }
    const double n = double(state.iterations()) * kEvents;
    state.counters["events_per_s"] = n / seconds[Window];
    state.counters["events_vs_raw_insert"] = seconds[RawInsert] / seconds[Window];
    state.counters["unpaced_events_per_s"] = n / seconds[Unpaced];
    state.counters["unpaced_vs_raw_insert"] = seconds[RawInsert] / seconds[Unpaced];
    state.counters["raw_insert_per_s"] = n / seconds[RawInsert];
    state.counters["bare_per_s"] = n / seconds[Bare];
    state.counters["ratio"] = seconds[Bare] / seconds[Window];
    state.counters["busy_processes"] = busy.count();
    state.counters["load1"] = loadAverage();
}

} // namespace

BENCHMARK(BM_LiveEventsBesideBareReceive)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4)->UseRealTime();
