// Live intake on a SERVER beside other stations' work on one shared file of
// 1,000,000 access records (the starting file of bench/records), in the
// rollback journal with SQLite's 10 s busy time:
//
// - the panel: 100 live events a second, from a thread of its own to the
//   live socket on loopback, so it keeps its rate whatever the window does;
// - the window's thread: the live socket, the cutting and checks, the
//   store's rows (its short waits for the lock), and after each arrival and
//   each write the event list's refresh, as the monitoring page does with
//   "Anlık Güncelle" ticked;
// - a station that reads without pause, in pieces (one newest-first piece
//   of 2,000 records again and again; with long_pieces, a CLIENT's piece of
//   three panels that sorts every record of them, as the reports read
//   before their pieces were bounded), and one that saves a record every
//   100 ms, each a process of its own (the tests' vt_test_dbpeer);
// - a SERVER's "Yedekle" (the backup copy, then the deletion of the records
//   before today) or its "Geçiş Verileri Tablosunu Sil", the program's own
//   calls in a process of their own (bench_livestationpeer), started 3 s in.
//
// Once that ends, the events go on for kAfterMs, and then the window closes
// while the reader still reads: the store gets its closing wait.
//
// Each case runs once with live intake and once without (the panel's
// events go to a socket nobody reads): the floor, what the operation alone
// costs the other stations.
//
// Counters: rows_per_s (rows written over the run), no_write_max_s (the
// longest time rows waited and none went in), backlog_max, drain_s (from the
// end of the operation until no row waited; -1: not within kAfterMs),
// still_max_ms (the longest the window's thread went without turning its
// event loop), arrival_max_ms and refresh_max_ms (the longest store call of
// an arrival, the longest list refresh), refresh_stayed (refreshes that
// found the file held and left the list as it was), save_failures and save_wait_max_ms
// (the saving station), read_failures and read_wait_max_ms (the reading
// station), op_ok, op_ms, op_cut and op_records_left (1 and the records
// still in the file when the operation was still running after 600 s
// (VT_OP_LIMIT_S) and was killed, which is also said on stderr; 0 and -1
// otherwise), closing_lost (rows given up at the close), socket_dropped,
// busy_processes and load1.
//
//   build/bench/monitoring/bench_livestations
//   VT_BUSY=6 build/bench/monitoring/bench_livestations
//   VT_OP_LIMIT_S=120 build/bench/monitoring/bench_livestations
//
// VT_BUSY=n starts n processes that each keep a core busy (a hash of
// /dev/zero) for the whole of each case.

#include "gapmeter.h"
#include "busyprocesses.h"
#include "records/stationfile.h"
#include "steadywriter.h"

#include "fakeudp.h"
#include "monitoring/liveevents.h"
#include "monitoring/liveintake.h"
#include "monitoring/livemonitoring.h"
#include "monitoring/livesocket.h"
#include "monitoring/monitorlists.h"
#include "panels/panelstation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vt;
using namespace vt::monitoring;
using namespace vt::bench::station;

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kOpStartMs = 3000;
constexpr int kAfterMs = 10000;
// The longest an operation may run before it is killed; VT_OP_LIMIT_S sets
// another bound (in seconds).
int opLimitMs()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VT_OP_LIMIT_S", &ok);
    return ok && seconds > 0 ? seconds * 1000 : 600000;
}

// A panel that sends one live event every 10 ms from a thread of its own,
// each for the next card holder, dated as it is sent.
class PacedPanel
{
public:
    explicit PacedPanel(quint16 port)
    {
        m_thread = std::thread([this, port] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; fd >= 0 && !m_stop; ++i) {
                fake::LiveEventFields e;
                e.panel = 1;
                e.door = 1 + i % 4;
                e.direction = 1 + i % 2;
                e.userId = 1 + i % kHolders;
                e.card = cardOf(e.userId);
                const QDateTime now = QDateTime::currentDateTime();
                e.when = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
                const QByteArray d = fake::FakeUdpPanel::liveDatagram(fake::FakeUdpPanel::liveEvent(e));
                if (::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                             sizeof to)
                    == d.size())
                    ++m_sent;
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~PacedPanel() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int sent() const { return m_sent; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
};

using test::GapMeter;

using bench::BusyProcesses;
using bench::busyWanted;
using bench::loadAverage;

quint16 freeUdpPort()
{
    QUdpSocket s;
    return s.bind(QHostAddress::LocalHost, 0) ? s.localPort() : 0;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

const QString kSave = QStringLiteral(
    "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
    "VALUES (9, 1, 1, 3000000001, strftime('%Y-%m-%d %H:%M:%S', 'now'), 0)");
// One newest-first piece of a report's read: a SERVER's (2,000 records
// through the date index), or a CLIENT's of three panels as the reports
// read it before their pieces were bounded (each piece sorts every record
// of those panels: over a second at 1,000,000 records).
const QString kReadPiece = QStringLiteral(
    "SELECT COUNT(*) FROM (SELECT [Kayit No], Tarih, [Kart ID] FROM AccessDatas "
    "WHERE Tarih <= '%1' ORDER BY Tarih DESC LIMIT 2000)")
                               .arg(kNow.date().addDays(-100).toString(Qt::ISODate));
const QString kLongReadPiece = QStringLiteral(
    "SELECT COUNT(*) FROM (SELECT DISTINCT [Kayit No], Tarih, [Kart ID] FROM AccessDatas "
    "INDEXED BY AccessDatas_PanelTarihKapi "
    "WHERE [Panel ID] IN (1, 2, 3) AND Tarih <= '%1' ORDER BY Tarih DESC LIMIT 2000)")
                                   .arg(kNow.date().addDays(-100).toString(Qt::ISODate));

enum Op { Backup, DeleteAll };
const char *const kOpNames[] = {"backup", "delete_all"};

void BM_LiveBesideStations(benchmark::State &state)
{
    const auto op = Op(state.range(0));
    const bool live = state.range(1) != 0;
    const bool longPieces = state.range(2) != 0;
    state.SetLabel(std::string(kOpNames[op]) + (live ? "" : " without live intake")
                   + (longPieces ? ", a CLIENT's long report pieces" : ""));
    Prepared &p = prepared(kRecords);
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toUtf8().constData());
        return;
    }
    const BusyProcesses busy(busyWanted());
    const QString work = p.dir.filePath(QStringLiteral("live.db"));
    const QString folder = p.dir.filePath(QStringLiteral("live"));
    for (auto _ : state) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QString error;
        db::Database db = bench::freshCopyOf(p.templatePath, work, error, bench::rollbackJournal());
        if (!db.isOpen()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        test::SteadyWriter reader(QStringLiteral(VT_DBPEER), work, 0, longPieces ? kLongReadPiece : kReadPiece);
        test::SteadyWriter saver(QStringLiteral(VT_DBPEER), work, 100, kSave);
        if (!reader.waitWriting() || !saver.waitWriting()) {
            state.SkipWithError("the other stations did not start");
            return;
        }

        // The SERVER's window: panel 1 on loopback, its events into the
        // store, the list refreshed after each arrival and write.
        PanelTable panels;
        PanelRecord &slot = panels.slot(1);
        slot.ipText = QStringLiteral("127.0.0.1").leftJustified(PanelRecord::kIpTextWidth);
        slot.connectPort = 5600;
        slot.serialHigh = 0x1A;
        slot.serialLow = 0x2B;
        slot.panelId = 1;
        slot.kapiLokalBolge = {1, 1, 2, 2};
        slot.panelGlobalBolge = {1, 2};
        QUdpSocket probeSink;
        probeSink.bind(QHostAddress::LocalHost, 0);
        NetworkTargets targets = NetworkTargets::loopback();
        targets.liveEventPort = freeUdpPort();
        targets.liveProbePort = probeSink.localPort();
        LiveSocket socket(targets);
        LiveIntake intake(panels, [] { return LiveOptions{}; });
        LiveEventStore store(LiveEventStore::Setup{db, panels, QString(), nullptr, CameraCredentialDefaults{},
                                                   kSnapshotDeadlineMs, kLiveBusyWaitMs});
        MonitorLists lists(db, panels::StationAccess::serverStation(), [](const QString &t) { return t; });
        QElapsedTimer run;
        run.start();
        qint64 written = 0, backlogMax = 0, arrivalMaxMs = 0, refreshMaxMs = 0, noWriteMaxMs = 0;
        qint64 lastWriteMs = 0, refreshFailures = 0;
        bool inArrival = false;
        // As LiveMonitoring refreshes the list: with the rows' short wait
        // for the lock; a list that cannot be read stays and is read again.
        QTimer refreshAgain;
        refreshAgain.setSingleShot(true);
        const auto refresh = [&] {
            QElapsedTimer t;
            t.start();
            // (Built against an earlier store, the refresh it made: the
            // file's whole busy time, a list that cannot be read empty.)
            const bool read = [&db](auto &l) {
                if constexpr (requires { l.RefreshMonitorGridIfReadable(1); }) {
                    db::BusyWaitLimit shortWait(db, kLiveBusyWaitMs);
                    return l.RefreshMonitorGridIfReadable(1);
                } else {
                    l.RefreshMonitorGrid(1);
                    return true;
                }
            }(lists);
            refreshMaxMs = std::max(refreshMaxMs, t.elapsed());
            refreshFailures += read ? 0 : 1;
            if (read)
                refreshAgain.stop();
            else if (!refreshAgain.isActive())
                refreshAgain.start(kLiveBusyRetryMs);
        };
        QObject::connect(&refreshAgain, &QTimer::timeout, refresh);
        QObject::connect(&store, &LiveEventStore::rowsWritten, [&](int n) {
            if (store.queuedRows() + n > 0)
                noWriteMaxMs = std::max(noWriteMaxMs, run.elapsed() - lastWriteMs);
            lastWriteMs = run.elapsed();
            written += n;
            if (!inArrival)
                refresh();
        });
        QObject::connect(&store, &LiveEventStore::unwrittenChanged, [&](int n) {
            if (n == 0)
                lastWriteMs = run.elapsed();
            backlogMax = std::max<qint64>(backlogMax, n);
        });
        QList<LiveAccessEvent> events;
        QObject::connect(&socket, &LiveSocket::datagramArrived,
                         [&](const QByteArray &data, const QHostAddress &sender) {
                             for (const LiveMessage &m : intake.take(data, sender).messages)
                                 if (m.taken() && m.kind == LiveKind::Event)
                                     events.append(m.event);
                         });
        QObject::connect(&socket, &LiveSocket::arrivalEnded, [&] {
            if (events.isEmpty() || (socket.hasPending() && events.size() < LiveMonitoring::kLiveRowsPerWrite))
                return;
            QElapsedTimer t;
            t.start();
            inArrival = true;
            store.takeArrival(std::exchange(events, {}));
            inArrival = false;
            arrivalMaxMs = std::max(arrivalMaxMs, t.elapsed());
            refresh();
        });
        socket.ensureLiveEventSocket();
        GapMeter gaps;
        // Without live intake: the floor, the other stations' waits that
        // the operation alone makes.
        PacedPanel panel(live ? targets.liveEventPort : probeSink.localPort());
        settle(kOpStartMs);

        QProcess other;
        other.start(QStringLiteral(VT_LIVESTATIONPEER),
                    {op == Backup ? QStringLiteral("backup") : QStringLiteral("delete-all"), work, folder});
        QElapsedTimer opTime;
        opTime.start();
        const int limitMs = opLimitMs();
        while (other.state() != QProcess::NotRunning && opTime.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A safety bound: an operation still running at the limit is
        // killed, and that is said (with how far it got, below).
        const bool opCut = other.state() != QProcess::NotRunning;
        if (opCut) {
            other.kill();
            other.waitForFinished();
        }
        const QList<QByteArray> told = other.readAllStandardOutput().trimmed().split('\n');
        const QList<QByteArray> figures = told.value(0).split(' ');
        const bool opOk = !opCut && other.exitCode() == 0 && figures.value(0) == "1";
        const double opMs = opCut ? double(opTime.elapsed()) : figures.value(1).toDouble();
        if (!opOk && !opCut)
            std::fprintf(stderr, "%s: %s\n", kOpNames[op], told.join(" / ").constData());

        // The events go on; how soon does the backlog go once the other
        // station's write is over?
        QElapsedTimer after;
        after.start();
        qint64 drainMs = -1;
        while (after.elapsed() < kAfterMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (drainMs < 0 && store.queuedRows() == 0)
                drainMs = after.elapsed();
        }
        const qint64 stillMaxMs = gaps.longest();
        panel.stop();
        settle(100);
        // The close, while the reader still reads: whatever was taken gets
        // its row or is counted.
        socket.closeLiveEventSocket();
        if (!events.isEmpty())
            store.takeArrival(std::exchange(events, {}));
        const int lost = store.shutdown(kClosingWriteWaitMs);
        const double seconds = run.elapsed() / 1000.0;
        const test::SteadyWriter::Outcome read = reader.stop();
        const test::SteadyWriter::Outcome saved = saver.stop();
        // How far a cut operation got: the records still in the file (read
        // once the other stations stopped, so the count costs them nothing).
        qint64 recordsLeft = -1;
        if (opCut) {
            auto left = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
            recordsLeft = left ? left->toLongLong() : -1;
            std::fprintf(stderr,
                         "%s CUT: still running after %d s and killed (op_cut=1, op_ok=0); %lld records left "
                         "in the file, which began with %d%s\n",
                         kOpNames[op], limitMs / 1000, static_cast<long long>(recordsLeft), kRecords,
                         op == DeleteAll ? " (the freed pages' zeroing is not counted here)" : "");
        }

        state.counters["rows_per_s"] = double(written) / seconds;
        state.counters["rows_written"] = double(written);
        state.counters["events_sent"] = panel.sent();
        state.counters["no_write_max_s"] = noWriteMaxMs / 1000.0;
        state.counters["backlog_max"] = double(backlogMax);
        state.counters["drain_s"] = drainMs < 0 ? -1.0 : drainMs / 1000.0;
        state.counters["still_max_ms"] = double(stillMaxMs);
        state.counters["arrival_max_ms"] = double(arrivalMaxMs);
        state.counters["refresh_max_ms"] = double(refreshMaxMs);
        state.counters["refresh_stayed"] = double(refreshFailures);
        state.counters["save_failures"] = double(saved.failures + (saved.ok ? 0 : 1));
        state.counters["save_wait_max_ms"] = saved.longestMs;
        state.counters["saves"] = double(saved.commits);
        state.counters["read_failures"] = double(read.failures + (read.ok ? 0 : 1));
        state.counters["read_wait_max_ms"] = read.longestMs;
        state.counters["reads"] = double(read.commits);
        state.counters["op_ok"] = opOk ? 1 : 0;
        state.counters["op_ms"] = opMs;
        state.counters["op_cut"] = opCut ? 1 : 0;
        state.counters["op_records_left"] = double(recordsLeft);
        state.counters["closing_lost"] = lost;
        state.counters["socket_dropped"] = socket.droppedCount();
        state.counters["busy_processes"] = busy.count();
        state.counters["load1"] = loadAverage();
    }
    QDir(folder).removeRecursively();
    for (const char *suffix : {"", "-journal"})
        QFile::remove(work + QLatin1String(suffix));
}

} // namespace

// Each operation with and without live intake, the two sides alternated.
BENCHMARK(BM_LiveBesideStations)
    ->ArgNames({"op", "live", "long_pieces"})
    ->Args({Backup, 0, 0})
    ->Args({Backup, 1, 0})
    ->Args({DeleteAll, 1, 0})
    ->Args({DeleteAll, 0, 0})
    ->Args({Backup, 1, 1})
    ->Args({Backup, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
