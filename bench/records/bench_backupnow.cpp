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
//     10 s, fails), at 1,000,000 and 2,000,000 records.

#include "busyprocesses.h"
#include "runtempdir.h"
#include "records/accessrecorddeletion.h"
#include "records/backup.h"
#include "database/schema.h"
#include "platform/clock.h"
#include "database/database.h"
#include "records/accessdataproc.h"
#include "startingfile.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "steadywriter.h"
#include "alternate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <optional>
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
