// Live access events on a SERVER: 20,000 granted events from the fake panel
// on loopback (one event a datagram, 20,000 card holders, no camera asks
// for a picture), in bursts that fit the socket's receive buffer, each
// burst sent once the one before is stored. The events go the program's
// whole way: the live socket (16 datagrams a turn of the event loop), the
// cutting and checks, the look-ups and the row in AccessDatas on a real
// file. Every row must be there at the end.
//
// Beside it, in the same run, the ceiling: a bare receive loop that only
// reads the same bursts from a socket. Reported: events_per_s, bare_per_s
// and their ratio (the goal is 5,000 events a second).
//
// And the floor of the writing: the same rows inserted by one prepared
// INSERT in transactions of one burst each (the program cannot gather more
// before it stores them), before or after the program's way in alternate
// repetitions. Reported: raw_insert_per_s and events_vs_raw_insert_pct. The
// file is in the rollback journal, as every station runs it.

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
    double eventSeconds = 0, bareSeconds = 0, rawInsertSecs = 0;
    // Which of the program's way and the raw insert goes first alternates
    // from one repetition to the next.
    static int turn = 0;
    const bool rawFirst = turn++ % 2 == 0;
    for (auto _ : state) {
        if (rawFirst) {
            state.PauseTiming();
            rawInsertSecs += rawInsertSeconds(s);
            state.ResumeTiming();
        }
        // The ceiling: a socket that only reads.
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
                state.SkipWithError("the bare loop lost datagrams");
                return;
            }
            bareSeconds += t.elapsed() / 1000.0;
        }

        // The program's way.
        state.PauseTiming();
        s.db.exec(QStringLiteral("DELETE FROM AccessDatas"));
        NetworkTargets targets = NetworkTargets::loopback();
        targets.liveEventPort = freePort();
        targets.liveProbePort = panel.port();
        LiveSocket socket(targets);
        LiveIntake intake(s.panels, [&s] { return LiveOptions{}; });
        LiveEventStore store(LiveEventStore::Setup{s.db, s.panels, s.dir.filePath(QStringLiteral("Snapshots")),
                                                   nullptr, CameraCredentialDefaults{}, kSnapshotDeadlineMs});
        int written = 0;
        QObject::connect(&store, &LiveEventStore::rowsWritten, [&written](int n) { written += n; });
        // As the monitoring page joins them: an arrival's events written together.
        QList<LiveAccessEvent> events;
        QObject::connect(&socket, &LiveSocket::datagramArrived,
                         [&](const QByteArray &data, const QHostAddress &sender) {
                             for (const LiveMessage &m : intake.take(data, sender).messages)
                                 if (m.taken() && m.kind == LiveKind::Event)
                                     events.append(m.event);
                         });
        QObject::connect(&socket, &LiveSocket::arrivalEnded, [&] {
            if (!events.isEmpty() && (!socket.hasPending() || events.size() >= LiveMonitoring::kLiveRowsPerWrite))
                store.takeArrival(std::exchange(events, {}));
        });
        socket.ensureLiveEventSocket();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!sendInBursts(panel, targets.liveEventPort, [&written] { return written; })) {
            state.SkipWithError("events were lost on the way");
            return;
        }
        eventSeconds += t.elapsed() / 1000.0;
        state.PauseTiming();
        auto rows = s.db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
        if (!rows || rows->toInt() != kEvents) {
            state.SkipWithError("not every event has its row");
            return;
        }
        if (!rawFirst)
            rawInsertSecs += rawInsertSeconds(s);
        state.ResumeTiming();
    }
    const double n = double(state.iterations()) * kEvents;
    state.counters["events_per_s"] = n / eventSeconds;
    state.counters["bare_per_s"] = n / bareSeconds;
    state.counters["ratio"] = bareSeconds / eventSeconds;
    state.counters["raw_insert_per_s"] = n / rawInsertSecs;
    state.counters["events_vs_raw_insert_pct"] = 100.0 * rawInsertSecs / eventSeconds;
}

} // namespace

BENCHMARK(BM_LiveEventsBesideBareReceive)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
