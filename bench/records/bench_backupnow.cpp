// "Backup now" (frmAccessDataProc's cmdBackup, both questions answered Yes)
// on an AccessDatas of 1,000,000 rows spread over the year before today
// plus today's first records, against a bare VACUUM INTO of the same file
// followed by a bare DELETE of the same records, in the same run. Each turn
// starts both from a fresh copy of one prepared file, in alternating order;
// the ratio of the two times is the measure. The bare pair is also the
// straightforward way (a DELETE with its WHERE through every index), so the
// ratio says what the backup's own deletion saves; the bare copy's and the
// bare delete's shares are counted apart.
//
// Beside it, on the same kind of file:
//   - the backup's copy (copyForBackup) while another station (the tests'
//     database peer, a process of its own) commits a record every 100 ms, as
//     live intake on a busy site does, and a third reads the day's records
//     every 100 ms, against a bare VACUUM INTO of the same file with nobody
//     writing: wall and CPU time of each (the copy's and the VACUUM's
//     thread; the copy runs on the calling thread and SQLite starts no
//     helper thread for it), how the copy was taken, and the longest the
//     other stations' commits and reads waited; at 1,000,000 records. Arg 1
//     is the copy as the program takes it, arg 0 the same copy made to go
//     table by table (its one read bounded at 0 ms), the way a file too
//     large for the one read is copied. VT_BUSY=n starts n processes that
//     each keep one core busy (sha256sum of /dev/zero) for the whole case:
//       VT_BUSY=6 build/bench/records/bench_backupnow --benchmark_filter=UnderLive
//     The case reports busy_processes and load1 (the 1-minute load average
//     at its end);
//   - deleting every access record ("Geçiş Verileri Tablosunu Sil",
//     deleteAllAccessRecords) against one DELETE FROM AccessDatas, both
//     zeroing the freed pages, while another station commits a record every
//     100 ms and a third reads the day's records every 100 ms: the longest
//     commit and read of each and their failures (a wait past the busy time,
//     10 s, fails), at 1,000,000 and 2,000,000 records;
//   - delete-all as the records window runs it, its pieces sized by time,
//     with the file cached and dropped from the OS cache, beside the same
//     statements in the same pieces through a bare connection
//     (DeleteAllPaced...), and "Yedekle"'s deletion one by one beside its
//     bare statements, on a quick and on a slow disk
//     (BackupDeletionOneByOne...): their pauses, their work's time and CPU
//     (user and kernel), another station's longest commit; and "Yedekle"'s
//     deletion on a disk whose syncs vary and stall, beside the same
//     statements in chunks sized by db::pacedPieceRows
//     (BackupDeletionOnAVaryingDisk...): the longest chunk of each and the
//     other station's longest commit beside it; the commands stand above
//     each.

#include "busyprocesses.h"
#include "runtempdir.h"
#include "records/accessrecorddeletion.h"
#include "records/backup.h"
#include "database/schema.h"
#include "platform/clock.h"
#include "database/database.h"
#include "database/readpace.h"
#include "records/accessdataproc.h"
#include "startingfile.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "slowdisk.h"
#include "steadywriter.h"
#include "alternate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <numeric>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace vt;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kToday = 2'000; // records of today, which stay
const QDateTime kNow(QDate(2025, 3, 17), QTime(14, 5, 9));

struct Prepared
{
    bench::RunTempDir dir;
    QString templatePath;
    QString error;
};

// rows records over the year before today and kToday of today, made once
// per size.
Prepared &prepared(int rows = kRows)
{
    static std::map<int, Prepared *> sizes;
    Prepared *&p = sizes[rows];
    if (p)
        return *p;
    p = new Prepared;
    p->templatePath = p->dir.filePath(QStringLiteral("template.db"));
    auto created = schema::createMainDatabase(p->templatePath);
    if (!created) {
        p->error = created.error();
        return *p;
    }
    db::Database &db = created.value();
    QSqlDatabase c = db.connection();
    QSqlQuery q(c);
    db.beginTransaction();
    q.prepare(bench::insertSampleRecordSql());
    const QDateTime start = QDateTime(kNow.date(), QTime(0, 0)).addDays(-365);
    const qint64 spacing = 365LL * 24 * 3600 / rows;
    bench::SampleSequence random;
    for (int i = 0; i < rows + kToday; ++i) {
        const QDateTime when = i < rows ? start.addSecs(i * spacing)
                                        : QDateTime(kNow.date(), QTime(6, 0)).addSecs(i - rows);
        const bench::SampleRecord r = bench::drawSampleRecord(random, 20000, db::dateTimeValue(when));
        if (!bench::insertSampleRecord(q, r)) {
            p->error = q.lastError().text();
            return *p;
        }
    }
    bench::commitStartingFile(db, p->error);
    return *p;
}

db::Database freshCopy(const QString &path, QString &error, int rows = kRows)
{
    return bench::freshCopyOf(prepared(rows).templatePath, path, error);
}

// The files of one turn beside the prepared file.
struct TurnFiles
{
    QString work, folder, bareCopy;
};

// The prepared file's turn files; nullopt (the benchmark skipped) when it
// could not be made.
std::optional<TurnFiles> turnFilesOrSkip(benchmark::State &state, int rows = kRows)
{
    Prepared &p = prepared(rows);
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toStdString().c_str());
        return std::nullopt;
    }
    return TurnFiles{p.dir.filePath(QStringLiteral("work.db")), p.dir.filePath(QStringLiteral("Yedek")),
                     p.dir.filePath(QStringLiteral("bare-copy.db"))};
}

qint64 rows(const db::Database &db)
{
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    return n ? n->toLongLong() : -1;
}

} // namespace

static void BM_BackupNowAgainstBareCopyAndDelete(benchmark::State &state)
{
    const std::optional<TurnFiles> files = turnFilesOrSkip(state);
    if (!files)
        return;
    const auto &[work, folder, bareCopy] = *files;
    ManualClock clock(kNow);
    OperatorSession session;
    session.loggedInAs(QStringLiteral("admin"), true);
    double backupSecs = 0, bareSecs = 0, bareCopySecs = 0;
    int failures = 0;
    std::int64_t turns = 0;
    QString error;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool bare = (k == 0) == (turns % 2 == 0);
            QDir(folder).removeRecursively();
            QFile::remove(bareCopy);
            db::Database db = freshCopy(work, error);
            if (!db.isOpen()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            QElapsedTimer t;
            if (bare) {
                t.start();
                const bool copied = db.exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), bareCopy}}).ok();
                bareCopySecs += t.nsecsElapsed() / 1e9;
                const bool deleted = db.exec(QStringLiteral("DELETE FROM AccessDatas WHERE [Tarih] < :today"),
                                             {{QStringLiteral(":today"), db::dateValue(kNow.date())}})
                                         .ok();
                bareSecs += t.nsecsElapsed() / 1e9;
                if (!copied || !deleted)
                    ++failures;
            } else {
                ScriptedMessages messages;
                messages.setDefaultAnswer(true);
                SupervisorGate gate(session, messages, [] {});
                records::AccessDataProcServices s;
                s.db = &db;
                s.messages = &messages;
                s.gate = &gate;
                s.clock = &clock;
                s.isServer = [] { return true; };
                s.backupFolder = folder;
                records::AccessDataProc proc(s);
                t.start();
                const auto outcome = proc.cmdBackup_Click();
                backupSecs += t.nsecsElapsed() / 1e9;
                if (outcome != records::AccessDataProc::Outcome::Done)
                    ++failures;
            }
            if (rows(db) != kToday)
                ++failures;
        }
        ++turns;
    }
    state.counters["backup_now_ms"] = 1000.0 * backupSecs / double(turns);
    state.counters["bare_copy_delete_ms"] = 1000.0 * bareSecs / double(turns);
    state.counters["bare_copy_ms"] = 1000.0 * bareCopySecs / double(turns);
    state.counters["bare_delete_ms"] = 1000.0 * (bareSecs - bareCopySecs) / double(turns);
    state.counters["backup_vs_bare"] = backupSecs / bareSecs;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_BackupNowAgainstBareCopyAndDelete)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

constexpr int kLiveEveryMs = 100;
const QString kLiveWrite = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                                          "VALUES (1, 1, 1, 3000000001, strftime('%Y-%m-%d %H:%M:%S', 'now'), 0)");
// Another station's page of today's records.
const QString kLiveRead = QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM AccessDatas WHERE Tarih >= '2025-03-17' "
                                         "ORDER BY Tarih DESC LIMIT 100)");

using bench::BusyProcesses;
using bench::busyWanted;
using bench::loadAverage;

} // namespace

// The copy of "backup now" while another station writes every 100 ms and a
// third reads, beside a bare VACUUM INTO of the same file with nobody
// writing.
static void BM_BackupCopyUnderLiveWritesAgainstQuietVacuumInto(benchmark::State &state)
{
    const std::optional<TurnFiles> files = turnFilesOrSkip(state);
    if (!files)
        return;
    const auto &[work, folder, bareCopy] = *files;
    records::CopyPace pace;
    if (state.range(0) == 0)
        pace.wholeStepMs = 0;
    const BusyProcesses busy(busyWanted());
    double ms[2] = {0, 0}, cpuMs[2] = {0, 0}, longestWriteMs = 0, longestReadMs = 0;
    long failedWrites = 0, failedReads = 0;
    int failures = 0, restarts = 0, inOneStep = 0, inPieces = 0;
    std::int64_t turns = 0;
    QString error;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int side = (k == 0) == (turns % 2 == 0) ? 1 : 0; // 1: VACUUM INTO
            QDir(folder).removeRecursively();
            QFile::remove(bareCopy);
            {
                db::Database fresh = freshCopy(work, error);
                if (!fresh.isOpen()) {
                    state.SkipWithError(error.toStdString().c_str());
                    return;
                }
            }
            std::optional<test::SteadyWriter> writer, reader;
            if (side == 0) {
                writer.emplace(QStringLiteral(VT_DBPEER), work, kLiveEveryMs, kLiveWrite);
                reader.emplace(QStringLiteral(VT_DBPEER), work, kLiveEveryMs, kLiveRead);
                if (!writer->waitWriting() || !reader->waitWriting()) {
                    state.SkipWithError("the other stations do not run");
                    return;
                }
            }
            QElapsedTimer t;
            const double cpu0 = bench::threadCpuSecs();
            t.start();
            bool ok = false;
            if (side == 1) {
                auto source = db::Database::openReadOnly(work, {QStringLiteral("AccessDatas")});
                ok = source && source->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), bareCopy}}).ok();
            } else {
                const records::BackupCopy copy = records::copyForBackup(work, folder, kNow, nullptr, pace);
                ok = copy.ok;
                restarts += copy.restarts;
                inOneStep += copy.way == records::BackupCopy::Way::StepsThenWhole ? 1 : 0;
                inPieces += copy.way == records::BackupCopy::Way::Pieces ? 1 : 0;
            }
            ms[side] += t.nsecsElapsed() / 1e6;
            cpuMs[side] += 1000.0 * (bench::threadCpuSecs() - cpu0);
            if (writer) {
                const test::SteadyWriter::Outcome wrote = writer->stop();
                const test::SteadyWriter::Outcome read = reader->stop();
                ok = ok && wrote.ok && read.ok;
                longestWriteMs = std::max(longestWriteMs, wrote.longestMs);
                longestReadMs = std::max(longestReadMs, read.longestMs);
                failedWrites += wrote.failures;
                failedReads += read.failures;
            }
            failures += ok ? 0 : 1;
        }
        ++turns;
    }
    state.counters["copy_ms"] = ms[0] / double(turns);
    state.counters["copy_cpu_ms"] = cpuMs[0] / double(turns);
    state.counters["vacuum_into_ms"] = ms[1] / double(turns);
    state.counters["vacuum_into_cpu_ms"] = cpuMs[1] / double(turns);
    state.counters["copy_vs_vacuum_into"] = ms[0] / ms[1];
    state.counters["copy_vs_vacuum_into_cpu"] = cpuMs[0] / cpuMs[1];
    state.counters["copy_restarts"] = double(restarts) / double(turns);
    state.counters["copy_ended_in_one_step"] = double(inOneStep) / double(turns);
    state.counters["copy_in_pieces"] = double(inPieces) / double(turns);
    state.counters["longest_write_ms"] = longestWriteMs;
    state.counters["longest_read_ms"] = longestReadMs;
    state.counters["failed_writes"] = double(failedWrites);
    state.counters["failed_reads"] = double(failedReads);
    state.counters["failures"] = failures;
    state.counters["busy_processes"] = busy.count();
    state.counters["load1"] = loadAverage();
    QDir(folder).removeRecursively();
    QFile::remove(bareCopy);
    QFile::remove(work);
}
BENCHMARK(BM_BackupCopyUnderLiveWritesAgainstQuietVacuumInto)
    ->ArgName("as_taken")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Deleting every access record while another station writes and a third
// reads, in pieces against one DELETE, both zeroing the freed pages.
static void BM_DeleteAllBesideLiveStations(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::optional<TurnFiles> files = turnFilesOrSkip(state, rows);
    if (!files)
        return;
    const QString &work = files->work;
    struct Side
    {
        double ms = 0, longestWriteMs = 0, longestReadMs = 0;
        long failedWrites = 0, failedReads = 0;
    } sides[2];
    int failures = 0, pieces = 0, largestPiece = 0;
    double longestPieceMs = 0;
    std::int64_t turns = 0;
    QString error;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int side = (k == 0) == (turns % 2 == 0) ? 1 : 0; // 1: one DELETE
            db::Database db = freshCopy(work, error, rows);
            if (!db.isOpen()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            test::SteadyWriter writer(QStringLiteral(VT_DBPEER), work, kLiveEveryMs, kLiveWrite);
            test::SteadyWriter reader(QStringLiteral(VT_DBPEER), work, kLiveEveryMs, kLiveRead);
            if (!writer.waitWriting() || !reader.waitWriting()) {
                state.SkipWithError("the other stations do not run");
                return;
            }
            QElapsedTimer t;
            t.start();
            bool ok = false;
            if (side == 1) {
                ok = db.exec(QStringLiteral("PRAGMA secure_delete = 1")).ok()
                     && db.exec(QStringLiteral("DELETE FROM AccessDatas")).ok();
            } else {
                const records::DeletionResult r = records::deleteAllAccessRecords(db);
                ok = r.ok;
                pieces += r.pieces;
                largestPiece = std::max(largestPiece, r.largestPiece);
                longestPieceMs = std::max(longestPieceMs, double(r.longestPieceMs));
            }
            sides[side].ms += t.nsecsElapsed() / 1e6;
            const test::SteadyWriter::Outcome wrote = writer.stop();
            const test::SteadyWriter::Outcome read = reader.stop();
            ok = ok && wrote.ok && read.ok;
            sides[side].longestWriteMs = std::max(sides[side].longestWriteMs, wrote.longestMs);
            sides[side].longestReadMs = std::max(sides[side].longestReadMs, read.longestMs);
            sides[side].failedWrites += wrote.failures;
            sides[side].failedReads += read.failures;
            failures += ok ? 0 : 1;
        }
        ++turns;
    }
    const std::string names[2] = {"pieces", "one_delete"};
    for (int side = 0; side < 2; ++side) {
        state.counters[names[side] + "_ms"] = sides[side].ms / double(turns);
        state.counters[names[side] + "_longest_write_ms"] = sides[side].longestWriteMs;
        state.counters[names[side] + "_longest_read_ms"] = sides[side].longestReadMs;
        state.counters[names[side] + "_failed_writes"] = double(sides[side].failedWrites);
        state.counters[names[side] + "_failed_reads"] = double(sides[side].failedReads);
    }
    state.counters["pieces"] = double(pieces) / double(turns);
    state.counters["largest_piece_rows"] = largestPiece;
    state.counters["longest_piece_ms"] = longestPieceMs;
    state.counters["failures"] = failures;
    QFile::remove(work);
}
BENCHMARK(BM_DeleteAllBesideLiveStations)->Arg(1'000'000)->Arg(2'000'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Paced deletions against their bare statements ----

namespace {

struct CpuTimes
{
    double userMs = 0, systemMs = 0;
    CpuTimes operator-(const CpuTimes &o) const { return {userMs - o.userMs, systemMs - o.systemMs}; }
    CpuTimes &operator+=(const CpuTimes &o)
    {
        userMs += o.userMs;
        systemMs += o.systemMs;
        return *this;
    }
};

// This thread's CPU time so far, in user space and in the kernel.
CpuTimes threadCpu()
{
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(r.ru_utime), ms(r.ru_stime)};
}

// The process's resident memory, in MB; -1 when it cannot be read.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = f.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : -1;
}

// The file's pages (and its journal's) out of the OS cache, dropped by
// another process: this one holds the file open through SQLite.
void uncache(const QString &path)
{
    QProcess::execute(QStringLiteral(VT_DBPEER), {QStringLiteral("uncache"), path, path + QStringLiteral("-journal")});
}

// A connection of SQLite's own, as a program that runs the statements
// alone opens one: no setting of the program's but the busy time.
class BareConnection
{
public:
    explicit BareConnection(const QString &path)
    {
        if (sqlite3_open_v2(path.toLocal8Bit().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            m_ok = false;
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~BareConnection() { sqlite3_close(m_db); }
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;

    bool exec(const QString &sql)
    {
        char *error = nullptr;
        const bool done = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
        if (!done && m_error.isEmpty())
            m_error = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        m_ok = m_ok && done;
        return done;
    }
    qint64 number(const QString &sql)
    {
        sqlite3_stmt *s = nullptr;
        qint64 v = -1;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        else
            m_ok = false;
        sqlite3_finalize(s);
        return v;
    }
    sqlite3 *handle() const { return m_db; }
    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = true;
    QString m_error;
};

// Where a paced deletion stands at a pause between two pieces.
struct PieceMark
{
    bool emptying = false;  // the scratch table is being emptied
    qint64 freePages = 0;   // the free list
    qint64 scratchRows = 0; // the rows of zeros left, -1 before the scratch table is made
    double pausesMs = 0;    // the pauses so far
    CpuTimes pausesCpu;     // their CPU time so far (the marks and the cache drops among it)
};

// What one side of a turn did.
struct SideFigures
{
    double wholeMs = 0, pausesMs = 0, longestPieceMs = 0;
    CpuTimes cpu, pausesCpu;
    int pauses = 0;
    double commitMaxMs = 0;
    long commitFailures = 0, commits = 0;
    bool ok = false;
    QString error;
    double rssBeforeMb = -1, rssAfterMb = -1;
    QList<double> piecesMs; // each piece's time, in order
};

// The pieces of delete-all's zeroing as its pauses saw them: the pages
// each piece of the filling took up, the rows each of the emptying freed.
struct ZeroingPieces
{
    QList<qint64> fillPages, emptyRows;
};

ZeroingPieces piecesOf(const QList<PieceMark> &marks)
{
    ZeroingPieces p;
    for (int i = 1; i < marks.size(); ++i) {
        const PieceMark &a = marks[i - 1], &b = marks[i];
        if (!a.emptying)
            p.fillPages << a.freePages - (b.emptying ? 0 : b.freePages);
        else
            p.emptyRows << a.scratchRows - qMax<qint64>(0, b.scratchRows);
    }
    return p;
}

const char *const kScratchTable = "[AccessDatas Zeroing]";

// The rows of zeros left, -1 when there is no scratch table.
qint64 scratchRowsOf(const db::Database &db)
{
    if (!db.hasTable(QString::fromLatin1(records::kZeroingTable)))
        return -1;
    auto n = db.scalar(QStringLiteral("SELECT COALESCE(MAX(rowid) - MIN(rowid) + 1, 0) FROM %1 WHERE rowid > 0")
                           .arg(QLatin1String(kScratchTable)));
    return n ? n->toLongLong() : -1;
}

// The size of a zero blob whose row fills `pages` overflow pages of a
// file of pageSize, as the program's zeroing writes it.
qint64 zeroBlobBytes(qint64 pageSize, qint64 pages)
{
    const qint64 minLocal = (pageSize - 12) * 32 / 255 - 23;
    return minLocal + pages * (pageSize - 4) - 4;
}

// The pauses of a paced side: the time and CPU they take are kept apart
// (with the cache drop of a cold turn), and so is whatever the side notes
// in them. A pause between two pieces (not one between two tries for
// another station's lock) ends a piece: its time, from the end of the last
// such pause, the pauses between excepted, is kept.
class Pauses
{
public:
    Pauses(const QString &path, bool cold) : m_path(path), m_cold(cold) { m_sincePiece.start(); }
    template<typename Note>
    bool pause(int ms, bool betweenPieces, Note note)
    {
        if (betweenPieces)
            pieceEnds();
        QElapsedTimer t;
        t.start();
        const CpuTimes cpu0 = threadCpu();
        note();
        if (m_cold)
            uncache(m_path);
        QThread::msleep(ulong(qMax(0, ms)));
        m_cpu += threadCpu() - cpu0;
        m_ms += t.nsecsElapsed() / 1e6;
        ++m_count;
        if (betweenPieces) {
            m_sincePiece.start();
            m_msAtPiece = m_ms;
        }
        return true;
    }
    // The last piece ends with the run.
    void pieceEnds() { m_pieces << m_sincePiece.nsecsElapsed() / 1e6 - (m_ms - m_msAtPiece); }
    double ms() const { return m_ms; }
    const CpuTimes &cpu() const { return m_cpu; }
    int count() const { return m_count; }
    // How long each piece took, in order.
    const QList<double> &pieces() const { return m_pieces; }

private:
    QString m_path;
    bool m_cold;
    double m_ms = 0;
    CpuTimes m_cpu;
    int m_count = 0;
    QElapsedTimer m_sincePiece;
    double m_msAtPiece = 0;
    QList<double> m_pieces;
};

// A side's time, CPU and memory at its end, and its pauses'.
void measured(SideFigures &f, const QElapsedTimer &t, const CpuTimes &cpu0, const Pauses &pauses)
{
    f.wholeMs = t.nsecsElapsed() / 1e6;
    f.cpu = threadCpu() - cpu0;
    f.rssAfterMb = residentMb();
    f.pausesMs = pauses.ms();
    f.pausesCpu = pauses.cpu();
    f.pauses = pauses.count();
}

double largestOf(const QList<double> &values, int from = 0)
{
    double most = 0;
    for (int i = from; i < values.size(); ++i)
        most = qMax(most, values[i]);
    return most;
}

// The program's delete-all as the records window runs it (its pace), with
// its pauses; marks notes where each piece left the file.
SideFigures programDeleteAll(db::Database &db, const QString &path, bool cold, QList<PieceMark> &marks)
{
    SideFigures f;
    const records::DeletionPace pace = records::AccessDataProcServices().deletionPace;
    Pauses pauses(path, cold);
    const auto note = [&] {
        auto free = db.scalar(QStringLiteral("PRAGMA freelist_count"));
        auto mark = db.scalar(QStringLiteral("PRAGMA user_version"));
        marks << PieceMark{mark && mark->toLongLong() == records::kZeroingEmptying, free ? free->toLongLong() : -1,
                           scratchRowsOf(db), pauses.ms(), pauses.cpu()};
    };
    f.rssBeforeMb = residentMb();
    QElapsedTimer t;
    const CpuTimes cpu0 = threadCpu();
    t.start();
    const records::DeletionResult r = records::deleteAllAccessRecords(db, [&](int ms) {
        return pauses.pause(ms, ms == pace.pauseMs, [&] {
            if (ms == pace.pauseMs)
                note();
        });
    }, pace);
    pauses.pieceEnds();
    f.wholeMs = t.nsecsElapsed() / 1e6;
    f.cpu = threadCpu() - cpu0;
    marks << PieceMark{true, 0, r.ok ? -1 : scratchRowsOf(db), pauses.ms(), pauses.cpu()};
    f.rssAfterMb = residentMb();
    f.pausesMs = pauses.ms();
    f.pausesCpu = pauses.cpu();
    f.pauses = pauses.count();
    f.longestPieceMs = double(r.longestPieceMs);
    f.piecesMs = pauses.pieces();
    f.ok = r.ok;
    f.error = r.error;
    return f;
}

// The same work in the same pieces through a bare connection: the table
// emptied in one DELETE (its freed pages left), then the free pages taken
// up by rows of zero blobs with secure_delete on, piece by piece, then the
// rows freed with it off, piece by piece, then the table dropped; the same
// pauses between them.
SideFigures bareDeleteAll(const QString &path, bool cold, const ZeroingPieces &pieces)
{
    SideFigures f;
    Pauses pauses(path, cold);
    const auto nothing = [] {};
    f.rssBeforeMb = residentMb();
    QElapsedTimer t;
    const CpuTimes cpu0 = threadCpu();
    t.start();
    {
        BareConnection bare(path);
        const qint64 pageSize = bare.number(QStringLiteral("PRAGMA page_size"));
        bare.exec(QStringLiteral("PRAGMA secure_delete = FAST"));
        bare.exec(QStringLiteral("BEGIN IMMEDIATE"));
        bare.exec(QStringLiteral("DELETE FROM AccessDatas"));
        bare.exec(QStringLiteral("CREATE TABLE %1 (z BLOB)").arg(QLatin1String(kScratchTable)));
        bare.exec(QStringLiteral("COMMIT"));
        bare.exec(QStringLiteral("PRAGMA secure_delete = 1"));
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(bare.handle(),
                           QStringLiteral("INSERT INTO %1 (z) VALUES (zeroblob(?))").arg(QLatin1String(kScratchTable))
                               .toUtf8()
                               .constData(),
                           -1, &insert, nullptr);
        for (const qint64 piece : pieces.fillPages) {
            pauses.pause(400, true, nothing);
            bare.exec(QStringLiteral("BEGIN IMMEDIATE"));
            qint64 left = qMin(piece, bare.number(QStringLiteral("PRAGMA freelist_count")));
            while (left > 0) {
                const qint64 pages = qMin<qint64>(16, left);
                sqlite3_bind_int64(insert, 1, zeroBlobBytes(pageSize, pages));
                if (sqlite3_step(insert) != SQLITE_DONE)
                    bare.exec(QStringLiteral("SELECT RAISE(ABORT, 'the insert failed')"));
                sqlite3_reset(insert);
                left -= pages;
            }
            bare.exec(QStringLiteral("COMMIT"));
        }
        sqlite3_finalize(insert);
        bare.exec(QStringLiteral("PRAGMA secure_delete = 0"));
        for (const qint64 rows : pieces.emptyRows) {
            pauses.pause(400, true, nothing);
            bare.exec(QStringLiteral("DELETE FROM %1 WHERE rowid BETWEEN (SELECT MIN(rowid) FROM %1) "
                                     "AND (SELECT MIN(rowid) FROM %1) + %2 - 1")
                          .arg(QLatin1String(kScratchTable))
                          .arg(rows));
        }
        pauses.pause(400, true, nothing);
        bare.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(kScratchTable)));
        f.ok = bare.ok();
        f.error = bare.error();
    }
    measured(f, t, cpu0, pauses);
    return f;
}

// The same pages and rows in pieces at the program's ceilings: the
// filling's most pages, the emptying's most rows (those pages' rows).
ZeroingPieces fixedPieces(const ZeroingPieces &seen)
{
    const records::DeletionPace pace;
    const qint64 mostPages = pace.mostZeroPages, mostRows = pace.mostZeroPages / 16;
    ZeroingPieces fixed;
    const auto cut = [](qint64 all, qint64 most, QList<qint64> &into) {
        for (; all > 0; all -= most)
            into << qMin(most, all);
    };
    cut(std::accumulate(seen.fillPages.begin(), seen.fillPages.end(), qint64(0)), mostPages, fixed.fillPages);
    cut(std::accumulate(seen.emptyRows.begin(), seen.emptyRows.end(), qint64(0)), mostRows, fixed.emptyRows);
    return fixed;
}

const QString kStationCommit = QStringLiteral(
    "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
    "VALUES (1, 1, 1, 3000000001, strftime('%Y-%m-%d %H:%M:%S', 'now'), 0)");

void noteStation(SideFigures &f, const test::SteadyWriter::Outcome &wrote)
{
    f.commitMaxMs = wrote.longestMs;
    f.commitFailures = wrote.failures;
    f.commits = wrote.commits;
    if (!wrote.ok)
        f.ok = false;
}

void reportSides(benchmark::State &state, const SideFigures (&sides)[2], int turns, double units,
                 const char *unit)
{
    const std::string names[2] = {"program", "bare"};
    for (int s = 0; s < 2; ++s) {
        const SideFigures &f = sides[s];
        const std::string n = names[s];
        const double workMs = (f.wholeMs - f.pausesMs) / turns;
        const CpuTimes work = f.cpu - f.pausesCpu;
        state.counters[n + "_whole_ms"] = f.wholeMs / turns;
        state.counters[n + "_pauses_ms"] = f.pausesMs / turns;
        state.counters[n + "_pauses"] = double(f.pauses) / turns;
        state.counters[n + "_work_ms"] = workMs;
        state.counters[n + "_cpu_user_ms"] = work.userMs / turns;
        state.counters[n + "_cpu_system_ms"] = work.systemMs / turns;
        if (units > 0)
            state.counters[n + "_cpu_us_per_" + unit] = 1000.0 * (work.userMs + work.systemMs) / (turns * units);
        state.counters[n + "_station_commit_max_ms"] = f.commitMaxMs;
        state.counters[n + "_station_commit_failures"] = double(f.commitFailures);
        state.counters[n + "_rss_before_mb"] = f.rssBeforeMb;
        state.counters[n + "_rss_after_mb"] = f.rssAfterMb;
    }
    const CpuTimes program = sides[0].cpu - sides[0].pausesCpu, bare = sides[1].cpu - sides[1].pausesCpu;
    state.counters["program_vs_bare_cpu"] =
        (program.userMs + program.systemMs) / qMax(1e-9, bare.userMs + bare.systemMs);
    state.counters["program_vs_bare_work"] =
        (sides[0].wholeMs - sides[0].pausesMs) / qMax(1e-9, sides[1].wholeMs - sides[1].pausesMs);
}

// "Yedekle"'s day in the deletion cases: the records of the first week of
// the year go, and the condition that selects them.
const QDate kFirstWeekGoes = kNow.date().addDays(-365 + 7);
QString olderThan(const QDate &today)
{
    return QStringLiteral("[Tarih] < '%1'").arg(today.toString(Qt::ISODate));
}

// Adds one side's figures of a turn to the sums of its turns.
void addSide(SideFigures &sum, const SideFigures &f)
{
    sum.wholeMs += f.wholeMs;
    sum.pausesMs += f.pausesMs;
    sum.pauses += f.pauses;
    sum.cpu += f.cpu;
    sum.pausesCpu += f.pausesCpu;
    sum.longestPieceMs = qMax(sum.longestPieceMs, f.longestPieceMs);
    sum.commitMaxMs = qMax(sum.commitMaxMs, f.commitMaxMs);
    sum.commitFailures += f.commitFailures;
    sum.rssBeforeMb = f.rssBeforeMb;
    sum.rssAfterMb = f.rssAfterMb;
}

// The counters every paced case closes with, and its work file gone.
void closeCase(benchmark::State &state, int failures, const BusyProcesses &busy, const QString &work)
{
    state.counters["failures"] = failures;
    state.counters["busy_processes"] = busy.count();
    state.counters["load1"] = loadAverage();
    for (const char *suffix : {"", "-journal"})
        QFile::remove(work + QLatin1String(suffix));
}

} // namespace

// Delete-all as the records window runs it (deleteAllAccessRecords with the
// window's pace and real pauses), at 1,000,000 and 2,000,000 records, with
// the file in the OS cache (cold 0) or dropped from it before the deletion
// and at every pause (cold 1), another station committing a record every
// 100 ms; against the same statements in the same pieces through a bare
// SQLite connection with the same pauses, sides alternated (the program
// first in the first turn: its pieces size the bare side's; fixed 1: the
// bare side's pieces are fixed at the program's ceilings instead, 4,000
// pages of the filling and 250 rows of the emptying, the pieces a quiet
// machine's pacing comes to). Reported for
// each side: the whole time, the pauses (time, count), the work between
// them (time, CPU in user space and in the kernel, CPU per record), the
// other station's longest commit and its failures, the resident memory
// before and after; for the program its pieces (the filling's and the
// emptying's, the largest of each) and its longest transaction.
//   build/bench/records/bench_backupnow --benchmark_filter=DeleteAllPaced
//   build/bench/records/bench_backupnow --benchmark_filter='DeleteAllPaced.*rows:2000000/cold:0'
// Beside six busy processes (a busy station), against fixed pieces:
//   VT_BUSY=6 build/bench/records/bench_backupnow --benchmark_filter='DeleteAllPaced.*rows:1000000/cold:0/fixed:1'
static void BM_DeleteAllPacedAgainstBareStatements(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const bool cold = state.range(1) != 0;
    const bool fixed = state.range(2) != 0;
    const std::optional<TurnFiles> files = turnFilesOrSkip(state, rows);
    if (!files)
        return;
    const QString &work = files->work;
    const BusyProcesses busy(busyWanted());
    SideFigures sides[2];
    ZeroingPieces pieces;
    bool sized = false;
    int turns = 0, failures = 0;
    QString error;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            // The program goes first in the first turn: its pieces size the
            // bare side's.
            const int side = (k == 0) == (turns % 2 == 0) ? 0 : 1;
            SideFigures f;
            {
                db::Database db = bench::freshCopyOf(prepared(rows).templatePath, work, error, bench::rollbackJournal());
                if (!db.isOpen()) {
                    state.SkipWithError(error.toStdString().c_str());
                    return;
                }
                test::SteadyWriter station(QStringLiteral(VT_DBPEER), work, kLiveEveryMs, kStationCommit);
                if (!station.waitWriting()) {
                    state.SkipWithError("the other station does not run");
                    return;
                }
                if (cold)
                    uncache(work);
                if (side == 0) {
                    QList<PieceMark> marks;
                    f = programDeleteAll(db, work, cold, marks);
                    const ZeroingPieces seen = piecesOf(marks);
                    if (!sized) {
                        pieces = fixed ? fixedPieces(seen) : seen;
                        sized = true;
                    }
                    state.counters["program_fill_pieces"] = double(seen.fillPages.size());
                    state.counters["program_emptying_pieces"] = double(seen.emptyRows.size());
                    state.counters["program_largest_fill_pages"] =
                        seen.fillPages.isEmpty() ? 0 : double(*std::max_element(seen.fillPages.begin(), seen.fillPages.end()));
                    state.counters["program_largest_emptying_rows"] =
                        seen.emptyRows.isEmpty() ? 0 : double(*std::max_element(seen.emptyRows.begin(), seen.emptyRows.end()));
                    // The first piece empties the table; each mark ends the
                    // next (the filling's, then the emptying's).
                    const QList<double> &ms = f.piecesMs;
                    const int fills = int(seen.fillPages.size());
                    state.counters["program_table_emptying_ms"] = ms.value(0);
                    state.counters["program_longest_fill_piece_ms"] = largestOf(ms.mid(1, fills));
                    state.counters["program_longest_emptying_piece_ms"] = largestOf(ms.mid(1 + fills));
                } else {
                    db = db::Database(); // the bare connection is the only one
                    f = bareDeleteAll(work, cold, pieces);
                }
                noteStation(f, station.stop());
            }
            if (!f.ok) {
                ++failures;
                std::fprintf(stderr, "%s side failed: %s\n", side == 0 ? "program" : "bare", qPrintable(f.error));
            }
            addSide(sides[side], f);
        }
        ++turns;
    }
    reportSides(state, sides, turns, rows, "record");
    for (int side = 0; side < 2; ++side)
        state.counters[side == 0 ? "program_records_per_s" : "bare_records_per_s"] =
            double(rows) * turns / qMax(1e-9, sides[side].wholeMs / 1000.0);
    state.counters["bare_emptying_pieces"] = double(pieces.emptyRows.size());
    state.counters["program_longest_piece_ms"] = sides[0].longestPieceMs;
    closeCase(state, failures, busy, work);
}
BENCHMARK(BM_DeleteAllPacedAgainstBareStatements)
    ->ArgNames({"rows", "cold", "fixed"})
    ->ArgsProduct({{1'000'000, 2'000'000}, {0, 1}, {0, 1}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

namespace {

// "Yedekle"'s one-by-one deletion's statements through a bare connection,
// each chunk after its pause as the program's: chunkSize(i, rows, heldMs)
// gives chunk i's size from the last chunk's records and how long it held
// the file (0: no more chunks). Ends after a chunk that found fewer
// records than it asked for. Returns the chunks.
int bareDeletionInChunks(BareConnection &bare, const QString &older, qint64 last, Pauses &pauses,
                         const std::function<qint64(int, qint64, double)> &chunkSize)
{
    bare.exec(QStringLiteral("PRAGMA secure_delete = 0"));
    qint64 after = 0, rows = 0;
    double heldMs = 0;
    int i = 0;
    for (;; ++i) {
        const qint64 size = chunkSize(i, rows, heldMs);
        if (size <= 0)
            break;
        pauses.pause(600, true, [] {});
        const QString these =
            QStringLiteral("%1 AND [Kayit No] <= %2 AND [Kayit No] > %3").arg(older).arg(last).arg(after);
        bare.exec(QStringLiteral("BEGIN IMMEDIATE"));
        QElapsedTimer held;
        held.start();
        const qint64 upTo = bare.number(QStringLiteral("SELECT MAX(k) FROM (SELECT [Kayit No] AS k FROM AccessDatas "
                                                       "WHERE %1 ORDER BY [Kayit No] LIMIT %2)")
                                            .arg(these)
                                            .arg(size));
        bare.exec(QStringLiteral("DELETE FROM AccessDatas WHERE %1 AND [Kayit No] <= %2").arg(these).arg(upTo));
        rows = sqlite3_changes(bare.handle());
        bare.exec(QStringLiteral("COMMIT"));
        heldMs = held.nsecsElapsed() / 1e6;
        after = qMax(after, upTo);
        if (rows < size || !bare.ok())
            return i + 1;
    }
    return i;
}

// One side of a turn of "Yedekle"'s deletion of the records `older`
// selects: a fresh copy of the prepared file, another station committing a
// record every 100 ms, the disk slowDown sets up (none where it sets none),
// and `deletion` (given the file, its last record and the pauses) timed
// with its pauses and CPU. going: the records that go. False: the
// benchmark was skipped.
bool deletionSide(benchmark::State &state, const QString &work, const QString &older, qint64 &going,
                  const std::function<void(std::optional<test::SlowDisk> &)> &slowDown,
                  const std::function<void(db::Database &, qint64, Pauses &, SideFigures &)> &deletion, SideFigures &f)
{
    QString error;
    db::Database db = bench::freshCopyOf(prepared().templatePath, work, error, bench::rollbackJournal());
    if (!db.isOpen()) {
        state.SkipWithError(error.toStdString().c_str());
        return false;
    }
    const qint64 last = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"))->toLongLong();
    going = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE ") + older)->toLongLong();
    test::SteadyWriter station(QStringLiteral(VT_DBPEER), work, kLiveEveryMs, kStationCommit);
    if (!station.waitWriting()) {
        state.SkipWithError("the other station does not run");
        return false;
    }
    std::optional<test::SlowDisk> disk;
    slowDown(disk);
    Pauses pauses(work, false);
    f.rssBeforeMb = residentMb();
    QElapsedTimer t;
    const CpuTimes cpu0 = threadCpu();
    t.start();
    deletion(db, last, pauses, f);
    pauses.pieceEnds();
    measured(f, t, cpu0, pauses);
    f.piecesMs = pauses.pieces();
    disk.reset();
    noteStation(f, station.stop());
    return true;
}

// The program's side: finishBackup after a checked copy up to `last`, with
// the pauses; count is told the records deleted at each pause.
void programBackupDeletion(db::Database &db, const QString &copyFile, qint64 last, const QDate &today, qint64 going,
                           Pauses &pauses, const std::function<void(qint64, qint64)> &count, SideFigures &f)
{
    records::BackupCopy copy;
    copy.ok = true;
    copy.file = copyFile;
    copy.lastCopied = last;
    const records::BackupResult r = records::finishBackup(
        db, copy, today, records::BackupStamp::KeepLastBackupDate,
        [&](int ms) { return pauses.pause(ms, true, [] {}); }, count);
    f.ok = r.ok() && r.deletedRecords == going;
    f.error = r.error;
}

// The bare side's verdict: every record that goes went.
void bareDeletionChecked(BareConnection &bare, const QString &older, SideFigures &f)
{
    f.ok = bare.ok() && bare.number(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE ") + older) == 0;
    f.error = bare.error();
}

} // namespace

// "Yedekle"'s deletion one by one (more records stay than go: the first
// week of the year's 1,000,000, some 19,000 records, go), as the records
// window runs it (finishBackup after a checked copy, with its pauses),
// another station committing a record every 100 ms; against the same
// statements in the same chunks through a bare SQLite connection with the
// same pauses, sides alternated (the program first in the first turn: its
// chunks size the bare side's; fixed 1: the bare side's chunks are a fixed
// 1,000 records each instead, the way the deletion went before its chunks
// were sized by time). slow 1: a disk that takes 150 ms to sync each MiB
// written, for both sides (the benchmark's own pwrite64 and fdatasync).
// Reported as for delete-all, with the chunks (how many, the largest), the
// longest chunk of each side (from a pause's end to the next pause) and
// the records each side deleted a second, its pauses included. Beside six
// busy processes (a busy station):
//   build/bench/records/bench_backupnow --benchmark_filter=BackupDeletionOneByOne
//   VT_BUSY=6 build/bench/records/bench_backupnow --benchmark_filter='BackupDeletionOneByOne.*slow:0/fixed:1'

static void BM_BackupDeletionOneByOneAgainstBareStatements(benchmark::State &state)
{
    const bool slow = state.range(0) != 0;
    const bool fixed = state.range(1) != 0;
    const std::optional<TurnFiles> files = turnFilesOrSkip(state);
    if (!files)
        return;
    const QString &work = files->work;
    const QDate today = kFirstWeekGoes;
    const QString older = olderThan(today);
    const BusyProcesses busy(busyWanted());
    SideFigures sides[2];
    double longestChunkMs[2] = {0, 0}, longestLaterChunkMs[2] = {0, 0}, meanChunkMs = 0;
    QList<qint64> chunks;
    int turns = 0, failures = 0;
    qint64 going = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int side = (k == 0) == (turns % 2 == 0) ? 0 : 1;
            SideFigures f;
            const auto slowDown = [&](std::optional<test::SlowDisk> &disk) {
                if (slow)
                    disk.emplace(work, 150, 1'000'000);
            };
            const bool ran = deletionSide(state, work, older, going, slowDown,
                                          [&](db::Database &db, qint64 last, Pauses &pauses, SideFigures &f) {
                if (side == 0) {
                    QList<qint64> counts{0};
                    programBackupDeletion(db, files->bareCopy, last, today, going, pauses,
                                          [&](qint64 deleted, qint64) { counts << deleted; }, f);
                    if (chunks.isEmpty())
                        for (int i = 1; i < counts.size(); ++i)
                            if (counts[i] > counts[i - 1])
                                chunks << counts[i] - counts[i - 1];
                    state.counters["program_chunks"] = double(counts.size() - 1);
                    return;
                }
                db = db::Database(); // the bare connection is the only one
                BareConnection bare(work);
                QList<qint64> bareChunks = chunks;
                if (fixed) {
                    bareChunks.clear();
                    for (qint64 left = going; left > 0; left -= 1000)
                        bareChunks << qMin<qint64>(1000, left);
                }
                state.counters["bare_chunks"] = double(bareChunks.size());
                bareDeletionInChunks(bare, older, last, pauses,
                                     [&](int i, qint64, double) { return bareChunks.value(i, 0); });
                bareDeletionChecked(bare, older, f);
            }, f);
            if (!ran)
                return;
            if (!f.ok)
                ++failures;
            addSide(sides[side], f);
            // Before the first pause the program counts the records that
            // go; the chunks come after it.
            longestChunkMs[side] = qMax(longestChunkMs[side], largestOf(f.piecesMs));
            longestLaterChunkMs[side] = qMax(longestLaterChunkMs[side], largestOf(f.piecesMs, 1));
            if (side == 0 && !f.piecesMs.isEmpty())
                meanChunkMs = std::accumulate(f.piecesMs.begin(), f.piecesMs.end(), 0.0) / f.piecesMs.size();
            if (!f.ok)
                std::fprintf(stderr, "%s side failed: %s\n", side == 0 ? "program" : "bare", qPrintable(f.error));
        }
        ++turns;
    }
    reportSides(state, sides, turns, double(going), "record");
    state.counters["records"] = double(going);
    state.counters["program_largest_chunk"] = chunks.isEmpty() ? 0 : double(*std::max_element(chunks.begin(), chunks.end()));
    state.counters["program_longest_chunk_ms"] = longestChunkMs[0];
    state.counters["program_longest_later_chunk_ms"] = longestLaterChunkMs[0];
    state.counters["program_mean_chunk_ms"] = meanChunkMs;
    state.counters["bare_longest_chunk_ms"] = longestChunkMs[1];
    state.counters["bare_longest_later_chunk_ms"] = longestLaterChunkMs[1];
    for (int side = 0; side < 2; ++side)
        state.counters[side == 0 ? "program_records_per_s" : "bare_records_per_s"] =
            double(going) * turns / qMax(1e-9, sides[side].wholeMs / 1000.0);
    state.counters["bare_vs_program_records_per_s"] =
        sides[0].wholeMs > 0 ? sides[0].wholeMs / qMax(1e-9, sides[1].wholeMs) : 0;
    closeCase(state, failures, busy, work);
}
BENCHMARK(BM_BackupDeletionOneByOneAgainstBareStatements)
    ->ArgNames({"slow", "fixed"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "Yedekle"'s deletion one by one, as above, on a disk whose syncs vary:
// each sync waits 800 ms a MiB written times a factor drawn from the seed
// (log-normal, sigma 0.4; one sync in ten 8x as long besides), while
// another station commits a record every 100 ms. The program's chunks,
// sized over the last chunks' holds, against the same statements through
// a bare connection in chunks sized by db::pacedPieceRows from the last
// chunk's hold alone (the same floor, ceiling, target and pauses), each
// side's disk drawing from the same seed. Reported: the longest chunk of
// each side (from a pause's end to the next pause) and the other
// station's longest commit beside it (a commit that waits past its busy
// time, 10 s, fails), the records each side deleted a second, its chunks.
// Beside six busy processes too:
//   build/bench/records/bench_backupnow --benchmark_filter='VaryingDisk.*/seed:1/'
//   VT_BUSY=6 build/bench/records/bench_backupnow --benchmark_filter='VaryingDisk'
static void BM_BackupDeletionOnAVaryingDiskAgainstPacedChunks(benchmark::State &state)
{
    const auto seed = static_cast<unsigned long long>(state.range(0));
    const records::DeletionPace pace;
    constexpr qint64 kFloor = 100, kCeiling = 1000; // as "Yedekle"'s chunks
    const QString older = olderThan(kFirstWeekGoes);
    const std::optional<TurnFiles> files = turnFilesOrSkip(state);
    if (!files)
        return;
    const QString &work = files->work;
    const BusyProcesses busy(busyWanted());
    SideFigures sides[2];
    double longestChunkMs[2] = {0, 0};
    int chunks[2] = {0, 0};
    int turns = 0, failures = 0;
    qint64 going = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            SideFigures f;
            const auto slowDown = [&](std::optional<test::SlowDisk> &disk) {
                disk.emplace(work, 800, 1'000'000);
                disk->varySyncs(seed, 0.4, 10, 8);
            };
            const bool ran = deletionSide(state, work, older, going, slowDown,
                                          [&](db::Database &db, qint64 last, Pauses &pauses, SideFigures &f) {
                if (side == 0) {
                    programBackupDeletion(db, files->bareCopy, last, kFirstWeekGoes, going, pauses, {}, f);
                    chunks[0] = pauses.count(); // each chunk after its pause
                    return;
                }
                db = db::Database(); // the bare connection is the only one
                BareConnection bare(work);
                chunks[1] = bareDeletionInChunks(bare, older, last, pauses, [&](int i, qint64 rows, double heldMs) {
                    return i == 0 ? kFloor
                                  : qint64(db::pacedPieceRows(rows, qint64(heldMs), pace.holdMs, kFloor, kCeiling));
                });
                bareDeletionChecked(bare, older, f);
            }, f);
            if (!ran)
                return;
            if (!f.ok) {
                ++failures;
                std::fprintf(stderr, "%s side failed: %s\n", side == 0 ? "program" : "paced", qPrintable(f.error));
            }
            addSide(sides[side], f);
            // The first piece is what came before the first pause.
            longestChunkMs[side] = qMax(longestChunkMs[side], largestOf(f.piecesMs, 1));
        }
        ++turns;
    }
    const char *names[2] = {"program", "paced"};
    for (int side = 0; side < 2; ++side) {
        const std::string n = names[side];
        state.counters[n + "_longest_chunk_ms"] = longestChunkMs[side];
        state.counters[n + "_station_commit_max_ms"] = sides[side].commitMaxMs;
        state.counters[n + "_station_commit_failures"] = double(sides[side].commitFailures);
        state.counters[n + "_records_per_s"] = double(going) * turns / qMax(1e-9, sides[side].wholeMs / 1000.0);
        state.counters[n + "_chunks"] = double(chunks[side]);
    }
    state.counters["program_vs_paced_longest_chunk"] = longestChunkMs[0] / qMax(1e-9, longestChunkMs[1]);
    state.counters["records"] = double(going);
    closeCase(state, failures, busy, work);
}
BENCHMARK(BM_BackupDeletionOnAVaryingDiskAgainstPacedChunks)
    ->ArgName("seed")
    ->DenseRange(1, 4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
