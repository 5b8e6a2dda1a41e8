// How long another station's write and read wait while this station reads
// the main database in the rollback journal: another process (the test
// helper vt_test_dbpeer) commits one access record every 100 ms, as live
// intake on another station does, and a third reads one card holder every
// 100 ms, as another station's windows do; each reports the longest any of
// its statements took, its waits for the file's lock included, and how
// many failed. (A reader waits too: a commit that waits for this station's
// read holds every new read back until it is done.) Measured during
//   - the backup copy (copyForBackup, stepped online backup) beside a bare
//     VACUUM INTO of the same file, the one read that held the file for the
//     whole copy, and
//   - the largest report, the card-holder report as its window opens
//     (readReport, in pieces) beside a bare walk of the same statement in
//     one read on a connection of its own (with the temporary tables in
//     memory, as the report has them), and
//   - the attendance reports (who came on a day, who did not, first in /
//     last out of the day, no passage for 45 days) and the inside/outside
//     report of the staff (readReport, as their windows read them) beside
//     the same bare walk of each statement,
// on a file of 1,000,000 and of 2,000,000 access records (every tenth of
// them denied) and 20,000 card holders, each pair in alternating order.
// The other station's busy time is 10 s: a wait beyond it is a failed write.

#include "database/database.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "records/backup.h"
#include "panels/paneltable.h"
#include "reports/attendancequery.h"
#include "reports/inoutreport.h"
#include "reports/reportstatement.h"
#include "runtempdir.h"
#include "sampledatabase.h"
#include "settings/configrecord.h"
#include "startingfile.h"
#include "steadywriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>

using namespace vt;

namespace {

constexpr int kHolders = 20'000;
constexpr int kWriteEveryMs = 100;
const QString kWrite = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                                      "VALUES (1, 1, 1, 3000000001, strftime('%Y-%m-%d %H:%M:%S', 'now'), 0)");
const QString kRead = QStringLiteral("SELECT Adi, Soyadi FROM Users WHERE ID = 1 + abs(random() % 20000)");

struct Sized
{
    bench::RunTempDir dir;
    QString path;
    db::Database db;   // the station's main connection, rollback journal
    QString error;
};

// The card holders and rows records spread over 2024 (panels 1..8, doors
// 1..4, every tenth record denied), drawn by arithmetic on the record's
// number inside SQLite: the same file every run, made in one statement.
bool fill(db::Database &db, int rows, QString &error)
{
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA cache_size = -262144"));
    db::Transaction t(db);
    bench::insertSampleMasterData(db);
    const QString recursive = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    for (const db::Status &filled : {
             db.exec(recursive.arg(kHolders)
                     + QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], "
                                      "[Departman No], [Blok No], Plaka, Daire, TCKimlik) SELECT i, 3000000000 + i, "
                                      "'Ad ' || i, 'Soyad ' || i, 1 + i % 2, 1 + i % 2, 1 + i % 2, 1 + i % 2, "
                                      "'34 AB ' || i, i % 80, CAST(10000000000 + i AS TEXT) FROM n WHERE i > 0")),
             db.exec(recursive.arg(rows - 1)
                     + QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                      "Kod, [Kullanici Tipi], [Visitor No], [Lokal Bolge No], [Global Bolge No]) "
                                      "SELECT 1 + (i * 7919) % 8, 1 + (i * 104729) % 4, 1 + (i * 2654435761) % %1, "
                                      "3000000001 + (i * 2654435761) % %1, "
                                      "datetime('2024-01-01 00:00:00', '+' || (i * %2) || ' seconds'), (i / 3) % 2, "
                                      "CASE WHEN (i * 40503) % 10 = 0 THEN 0 ELSE 1 END, 0, 0, 1, 1 FROM n")
                         .arg(kHolders)
                         .arg(365LL * 24 * 3600 / rows)),
         }) {
        if (!filled) {
            error = filled.error();
            return false;
        }
    }
    const db::Status committed = t.commit();
    error = committed.error();
    return committed.ok();
}

Sized &sized(int rows)
{
    static std::map<int, Sized *> files;
    Sized *&s = files[rows];
    if (s)
        return *s;
    s = new Sized;
    s->path = s->dir.filePath(QStringLiteral("main.db"));
    {
        auto created = schema::createMainDatabase(s->path, bench::rollbackJournal());
        if (!created) {
            s->error = created.error();
            return *s;
        }
        if (!fill(created.value(), rows, s->error))
            return *s;
    }
    auto opened = db::Database::open(s->path, bench::rollbackJournal());
    if (!opened)
        s->error = opened.error();
    else if (opened->journalMode() != QStringLiteral("delete"))
        s->error = QStringLiteral("the file is not in the rollback journal");
    else
        s->db = std::move(opened.value());
    return *s;
}

struct Waited
{
    bool ok = false;
    double ms = 0;              // the work's own time
    double longestWriteMs = 0;  // the other station's longest commit meanwhile
    long failedWrites = 0;
    double longestReadMs = 0;   // and its longest read
    long failedReads = 0;
};

// work, while the other station commits and reads every kWriteEveryMs.
Waited whileAnotherStationWrites(const QString &path, const std::function<bool()> &work)
{
    Waited w;
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), path, kWriteEveryMs, kWrite);
    test::SteadyWriter reader(QStringLiteral(VT_DBPEER), path, kWriteEveryMs, kRead);
    if (!writer.waitWriting() || !reader.waitWriting())
        return w;
    QElapsedTimer t;
    t.start();
    const bool done = work();
    w.ms = t.nsecsElapsed() / 1e6;
    const test::SteadyWriter::Outcome wrote = writer.stop();
    const test::SteadyWriter::Outcome read = reader.stop();
    w.ok = done && wrote.ok && read.ok;
    w.longestWriteMs = wrote.longestMs;
    w.failedWrites = wrote.failures;
    w.longestReadMs = read.longestMs;
    w.failedReads = read.failures;
    return w;
}

// Runs ours and the floor in alternating order each iteration and reports
// the mean time and the longest write of each under name and floorName.
void alternate(benchmark::State &state, const char *name, const std::function<Waited()> &ours,
               const char *floorName, const std::function<Waited()> &floor)
{
    double ms[2] = {0, 0}, longest[2] = {0, 0}, longestRead[2] = {0, 0};
    long failed[2] = {0, 0}, failedReads[2] = {0, 0};
    int failures = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int side = (k == 0) == (turns % 2 == 0) ? 1 : 0;   // 1: the floor
            const Waited w = side ? floor() : ours();
            failures += w.ok ? 0 : 1;
            ms[side] += w.ms;
            longest[side] = std::max(longest[side], w.longestWriteMs);
            failed[side] += w.failedWrites;
            longestRead[side] = std::max(longestRead[side], w.longestReadMs);
            failedReads[side] += w.failedReads;
        }
        ++turns;
    }
    const std::string names[2] = {name, floorName};
    for (int side = 0; side < 2; ++side) {
        state.counters[names[side] + "_ms"] = ms[side] / double(turns);
        state.counters[names[side] + "_longest_write_ms"] = longest[side];
        state.counters[names[side] + "_failed_writes"] = double(failed[side]);
        state.counters[names[side] + "_longest_read_ms"] = longestRead[side];
        state.counters[names[side] + "_failed_reads"] = double(failedReads[side]);
    }
    state.counters["failures"] = failures;
}

void BM_WriteWaitDuringBackupCopy(benchmark::State &state)
{
    Sized &s = sized(int(state.range(0)));
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    const QString folder = s.dir.filePath(QStringLiteral("Yedek"));
    const QString bare = s.dir.filePath(QStringLiteral("bare-copy.db"));
    int restarts = 0, whole = 0, pieces = 0, copies = 0;
    alternate(
        state, "copy",
        [&] {
            QDir(folder).removeRecursively();
            return whileAnotherStationWrites(s.path, [&] {
                const records::BackupCopy copy =
                    records::copyForBackup(s.path, folder, QDateTime(QDate(2025, 3, 17), QTime(14, 5, 9)));
                restarts += copy.restarts;
                whole += copy.way == records::BackupCopy::Way::StepsThenWhole ? 1 : 0;
                pieces += copy.way == records::BackupCopy::Way::Pieces ? 1 : 0;
                ++copies;
                return copy.ok;
            });
        },
        "vacuum_into",
        [&] {
            QFile::remove(bare);
            return whileAnotherStationWrites(s.path, [&] {
                auto source = db::Database::openReadOnly(s.path, {QStringLiteral("AccessDatas")});
                return source && source->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), bare}}).ok();
            });
        });
    state.counters["copy_restarts"] = double(restarts) / std::max(1, copies);
    state.counters["copy_ended_in_one_step"] = double(whole) / std::max(1, copies);
    state.counters["copy_in_pieces"] = double(pieces) / std::max(1, copies);
    QDir(folder).removeRecursively();
    QFile::remove(bare);
}

// A report read as its window reads it, beside a bare walk of its
// statement in one read on a connection of its own.
void reportBesideBareRead(benchmark::State &state, const std::function<bool(const db::Database &, db::RowSet &)> &read,
                          const db::Statement &statement, int columns)
{
    Sized &s = sized(int(state.range(0)));
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    auto second = db::Database::open(s.path, bench::rollbackJournal());
    if (!second) {
        state.SkipWithError(second.error().toUtf8().constData());
        return;
    }
    // The report keeps SQLite's temporary tables (DISTINCT, ORDER BY) in
    // memory; so does its floor, or it would do more work than the report.
    QSqlQuery(second->connection()).exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    int reportRows = 0, walkedRows = 0;
    alternate(
        state, "report",
        [&] {
            return whileAnotherStationWrites(s.path, [&] {
                db::RowSet rows;
                const bool done = read(s.db, rows);
                reportRows = rows.rowCount();
                return done;
            });
        },
        "bare_read",
        [&] {
            return whileAnotherStationWrites(s.path, [&] {
                benchmark::DoNotOptimize(bench::bareWalk(second.value(), statement, columns, &walkedRows));
                return walkedRows > 0;
            });
        });
    state.counters["report_rows"] = reportRows;
    state.counters["bare_rows"] = walkedRows;
}

void BM_WriteWaitDuringLargestReport(benchmark::State &state)
{
    ConfigRecord server;
    server.StationMode = 1;
    const db::Statement st = reports::initialCardHolderReport(server).statement();
    reportBesideBareRead(
        state, [&](const db::Database &db, db::RowSet &rows) { return reports::readReport(db, st, rows).ok(); }, st, 17);
}

// The attendance reports of 2024-06-10 over every card holder, and who of
// the staff is inside zone 1 now.
enum PeopleReport { Present, Absent, FirstInLastOut, Passive, InsideZone };
const char *const kPeopleReportNames[] = {"present", "absent", "first_last", "passive_45_days", "inside_zone"};

reports::ReportStatement peopleReport(int kind)
{
    if (kind == InsideZone) {
        reports::InOutFilters f;
        f.zone = 1;
        return reports::inOutStatement(f);
    }
    reports::AttendanceChoices c;
    c.type = reports::AttendanceReportType(kind);
    c.day = QDate(2024, 6, 10);
    ConfigRecord server;
    server.StationMode = 1;
    return reports::attendanceStatement(c, server, PanelTable(), [](const QString &t) { return t; }).statement;
}

void BM_WaitsDuringPeopleReports(benchmark::State &state)
{
    const int kind = int(state.range(1));
    state.SetLabel(kPeopleReportNames[kind]);
    const reports::ReportStatement report = peopleReport(kind);
    reportBesideBareRead(
        state, [&](const db::Database &db, db::RowSet &rows) { return reports::readReport(db, report, rows).ok(); },
        report.statement(), 8);
}

} // namespace

BENCHMARK(BM_WriteWaitDuringBackupCopy)->Arg(1'000'000)->Arg(2'000'000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteWaitDuringLargestReport)->Arg(1'000'000)->Arg(2'000'000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WaitsDuringPeopleReports)
    ->ArgsProduct({{1'000'000, 2'000'000}, {Present, Absent, FirstInLastOut, Passive, InsideZone}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
