// The largest writes of the program on a main database in the rollback
// journal, with another station reading and taking live events beside each:
// how long does the other station wait?
//
// A writer in the rollback journal shuts every reader out from the moment
// its changes outgrow SQLite's page cache (or from its commit) to its end,
// so the longest a read or a live event waits meanwhile is the measure; a
// wait near the busy timeout (10 s) would fail the other station's read.
//
// Writes (first argument), each on a fresh copy of one starting file of
// `rows` access records (second argument: 1,000,000 and 2,000,000) spread
// over the year before today plus today's first records, 20,000 card
// holders and 20,000 staged card holders:
//   0  the backup's deletion of the records before today (the copy is not
//      made here: it is a read, measured apart)
//   1  a 10,000-record download stored into AccessDatas
//   2  the import's transfer of 20,000 staged card holders, the live table
//      emptied first
//   3  the rebuild of PanelSettings from 16 found panels
//   4  the backup's deletion when more records stay than go (the records of
//      about the first week of the year go, some 20,000, one by one)
//
// Beside the write, each on a thread and connection of its own, as another
// station: a grid's read (the card-holder list read whole into a row set)
// and a CLIENT's page read (its newest access records of three panels), one
// after the other every 50 ms; and a live intake (the program's
// LiveEventStore with its short lock wait) taking one event every 20 ms.
// Reported: the write's time; each read's time alone (before the write) and
// its longest during the write; the longest an event waited to be stored
// and the longest the intake's thread stood still in one arrival.

#include "database/database.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "database/views.h"
#include "masterdata/importer.h"
#include "monitoring/liveevents.h"
#include "panels/panelrebuild.h"
#include "panels/paneltable.h"
#include "protocol/offlinerecords.h"
#include "records/backup.h"
#include "records/recordstore.h"
#include "settings/messageservice.h"
#include "stationfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <deque>
#include <map>
#include <memory>
#include <vector>

using namespace vt;

namespace {

using namespace bench::station;

constexpr int kFoundPanels = 16;

enum Write { BackupDeletion = 0, Download = 1, ImportTransfer = 2, PanelRebuild = 3, FewOldRecordsGo = 4 };
constexpr int kFewOld = 20'000;

// The longest and the usual time of something done again and again.
struct Times
{
    double aloneMs = 1e9;  // before the write began (the least of those)
    double longestMs = 0;  // while it ran
    int during = 0;        // how many ran while it ran
    int failures = 0;

    void note(double ms, bool writing)
    {
        if (writing) {
            longestMs = std::max(longestMs, ms);
            ++during;
        } else {
            aloneMs = std::min(aloneMs, ms);
        }
    }
};

// Another station's work beside the write, on a thread and a connection of
// its own, started by start() and ended by stop().
class OtherStation
{
public:
    virtual ~OtherStation() = default;
    void start()
    {
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    // A few rounds have been timed before the write.
    bool ready() const { return m_rounds.load() >= 3; }
    void writeBegins() { m_writing = true; }
    void stop()
    {
        m_stop = true;
        if (m_thread)
            m_thread->wait();
    }

protected:
    explicit OtherStation(const QString &path) : m_path(path) {}
    virtual void run() = 0;

    QString m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_writing{false};
    std::atomic<int> m_rounds{0};

private:
    std::unique_ptr<QThread> m_thread;
};

// A station's reads: the card-holder grid and a CLIENT's newest records,
// in turn.
class OtherStationReads final : public OtherStation
{
public:
    explicit OtherStationReads(const QString &path) : OtherStation(path) { start(); }
    ~OtherStationReads() override { stop(); }
    Times grid, page;

private:
    void run() override
    {
        auto db = db::Database::open(m_path, bench::rollbackJournal());
        if (!db) {
            ++grid.failures;
            ++page.failures;
            m_rounds = 1000;
            return;
        }
        const db::Statement list = schema::views::cardHolderList();
        const db::Statement newest = schema::views::lastAccessRecords(schema::StationMode::Client, {1, 2, 3});
        while (!m_stop) {
            const bool writing = m_writing;
            timeRead(db.value(), list, grid, writing);
            timeRead(db.value(), newest, page, writing);
            ++m_rounds;
            QThread::msleep(50);
        }
    }
    static void timeRead(const db::Database &db, const db::Statement &st, Times &t, bool writing)
    {
        db::RowSet set;
        QElapsedTimer clock;
        clock.start();
        if (!set.query(db, st))
            ++t.failures;
        t.note(clock.nsecsElapsed() / 1e6, writing);
    }
};

// A SERVER's live intake: one granted event every 20 ms through the
// program's LiveEventStore; stop() waits until every event taken is stored
// (or counted as lost).
class OtherStationIntake final : public OtherStation
{
public:
    explicit OtherStationIntake(const QString &path) : OtherStation(path) { start(); }
    ~OtherStationIntake() override { stop(); }
    Times stored;     // an event's wait from its arrival to its row
    Times standStill; // the longest one arrival kept the thread
    int lost = 0;

private:
    void run() override
    {
        auto db = db::Database::open(m_path, bench::rollbackJournal());
        if (!db) {
            ++stored.failures;
            m_rounds = 1000;
            return;
        }
        PanelTable panels;
        PanelRecord &slot = panels.slot(1);
        slot.ipText = QStringLiteral("127.0.0.1").leftJustified(PanelRecord::kIpTextWidth);
        slot.connectPort = 5600;
        slot.panelId = 1;
        slot.kapiLokalBolge = {1, 1, 2, 2};
        slot.panelGlobalBolge = {1, 2};
        monitoring::LiveEventStore store(monitoring::LiveEventStore::Setup{
            db.value(), panels, QString(), nullptr, {}, monitoring::kSnapshotDeadlineMs, monitoring::kLiveBusyWaitMs});
        std::deque<std::pair<qint64, bool>> arrivals; // when, during the write
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&store, &monitoring::LiveEventStore::rowsWritten, [&](int n) {
            for (int i = 0; i < n && !arrivals.empty(); ++i) {
                const auto [at, writing] = arrivals.front();
                arrivals.pop_front();
                stored.note(double(clock.elapsed() - at), writing);
            }
            m_rounds += n;
        });
        QEventLoop loop;
        QTimer tick;
        int sent = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (m_stop) {
                tick.stop();
                store.shutdown(20'000);
                loop.quit();
                return;
            }
            monitoring::LiveAccessEvent e;
            e.panel = 1;
            e.door = 1 + sent % 4;
            e.code = 1;
            e.direction = 1 + sent % 2;
            e.userId = 1 + (sent * 7) % kHolders;
            e.card = cardOf(e.userId);
            e.when = QDateTime(kNow.date(), QTime(15, 0)).addSecs(sent);
            ++sent;
            const bool writing = m_writing;
            arrivals.emplace_back(clock.elapsed(), writing);
            QElapsedTimer arrival;
            arrival.start();
            store.takeArrival({e});
            standStill.note(arrival.nsecsElapsed() / 1e6, writing);
        });
        tick.start(20);
        loop.exec();
        lost = int(arrivals.size());
    }
};

std::vector<PanelRecord> foundPanels()
{
    std::vector<PanelRecord> found;
    for (int i = 1; i <= kFoundPanels; ++i) {
        PanelRecord r;
        r.panelId = i;
        r.serialHigh = 0x10;
        r.serialLow = i;
        r.panelIp = {127, 0, 0, 1};
        r.panelTcpPort = 5600;
        found.push_back(r);
    }
    return found;
}

// Runs the write on db; false when it did not do all its work.
bool runWrite(Write write, db::Database &db, const QString &folder, int rows)
{
    switch (write) {
    case BackupDeletion:
        return deleteBefore(db, kNow.date(), folder);
    case FewOldRecordsGo:
        return deleteBefore(db, kNow.date().addDays(-365 + int(qint64(kFewOld) * 365 / rows)), folder);
    case Download: {
        PanelRecord slot;
        slot.panelId = 1;
        slot.kapiLokalBolge = {1, 1, 2, 2};
        slot.panelGlobalBolge = {3, 4};
        const records::StoreResult r = records::OfflineRecordStore(db).storeDownload(downloaded(), kDownload, slot);
        return r.ok() && r.stored == kDownload;
    }
    case ImportTransfer: {
        ScriptedMessages messages;
        messages.setDefaultAnswer(true);
        masterdata::Importer importer({db, messages, folder});
        const masterdata::TransferOutcome r = importer.transfer(masterdata::ImportKind::Users, true);
        return r.done && r.added == kHolders;
    }
    case PanelRebuild:
        return panels::rebuildPanelSettings(db, foundPanels()).ok;
    }
    return false;
}

// Waits until done() or 60 s have passed.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60'000)
        QThread::msleep(10);
    return done();
}

void BM_OtherStationDuringBigWrite(benchmark::State &state)
{
    const auto write = Write(state.range(0));
    const int rows = int(state.range(1));
    Prepared &p = prepared(rows);
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toStdString().c_str());
        return;
    }
    const QString work = p.dir.filePath(QStringLiteral("work.db"));
    double writeSecs = 0;
    Times grid, page, stored, standStill;
    int failures = 0, lost = 0;
    QString error;
    for (auto _ : state) {
        db::Database db = bench::freshCopyOf(p.templatePath, work, error, bench::rollbackJournal());
        if (!db.isOpen()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        if (db.journalMode() != QLatin1String("delete")) {
            state.SkipWithError("the copy is not in the rollback journal");
            return;
        }
        OtherStationReads reads(work);
        OtherStationIntake intake(work);
        if (!waitUntil([&] { return reads.ready() && intake.ready(); })) {
            state.SkipWithError("the other station did not start");
            return;
        }
        reads.writeBegins();
        intake.writeBegins();
        QElapsedTimer t;
        t.start();
        if (!runWrite(write, db, p.dir.path(), rows))
            ++failures;
        writeSecs += t.nsecsElapsed() / 1e9;
        // One more round of each after the write: the reads and events it
        // held back are counted.
        QThread::msleep(300);
        reads.stop();
        intake.stop();
        for (auto [into, from] : {std::pair{&grid, &reads.grid}, std::pair{&page, &reads.page},
                                  std::pair{&stored, &intake.stored}, std::pair{&standStill, &intake.standStill}}) {
            into->aloneMs = std::min(into->aloneMs, from->aloneMs);
            into->longestMs = std::max(into->longestMs, from->longestMs);
            into->during += from->during;
            into->failures += from->failures;
        }
        lost += intake.lost;
    }
    const double turns = double(state.iterations());
    state.counters["write_ms"] = 1000.0 * writeSecs / turns;
    state.counters["grid_read_alone_ms"] = grid.aloneMs;
    state.counters["grid_read_longest_ms"] = grid.longestMs;
    state.counters["page_read_alone_ms"] = page.aloneMs;
    state.counters["page_read_longest_ms"] = page.longestMs;
    state.counters["live_stored_alone_ms"] = stored.aloneMs;
    state.counters["live_stored_longest_ms"] = stored.longestMs;
    state.counters["live_stand_still_longest_ms"] = standStill.longestMs;
    state.counters["reads_during"] = grid.during + page.during;
    state.counters["write_failures"] = failures;
    state.counters["read_failures"] = grid.failures + page.failures;
    state.counters["live_failures"] = stored.failures;
    state.counters["live_lost"] = lost;
}

} // namespace

BENCHMARK(BM_OtherStationDuringBigWrite)
    ->ArgNames({"write", "rows"})
    ->ArgsProduct({{BackupDeletion, Download, ImportTransfer, PanelRebuild, FewOldRecordsGo}, {1'000'000, 2'000'000}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
