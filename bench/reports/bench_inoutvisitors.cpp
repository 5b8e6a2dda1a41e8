// Who of the visitors is inside zone 1, read as the window reads it
// (readInOutReport: pieces), while other stations use the file in the
// rollback journal: another process (the test helper vt_test_dbpeer)
// commits one access record every 100 ms, as live intake on another
// station does, and a third reads the count of a day's records every
// 100 ms, as a counter does; each reports the longest its statements took,
// waits for the file's lock included, and how many failed (SQLite's busy
// time is 10 s). Beside it, in the same run, on the same file and under the
// same writes, each in turn (the order alternates every iteration):
//   one_read     the report's statement read whole in one read, as the
//                report was read before it went in pieces;
//   floor        the same work's floor: a bare forward-only scan, in one
//                read on a connection of its own, of the rows the report
//                has to read, the zone's approved visitor records with
//                their visit numbers and moments (without the look-up of
//                each visit's rows, which the report does besides);
//   vacuum_into  VACUUM INTO of the whole file, on a read-only connection.
//
// The file: 1,000,000 or 2,000,000 access records over 2024, all in zone
// 1, of 20,000 card holders; every tenth holder is a visitor card (a tenth
// of the records), with a visit of its own every four weeks (28,000 visits
// of about four records each).
//
// Counters per side: <side>_ms (the mean time), <side>_longest_commit_ms,
// <side>_commit_failures, <side>_longest_read_ms, <side>_read_failures;
// report_longest_piece_ms (the longest from the end of one piece of the
// report to the end of the next: the piece's own read and the program's
// work on the last one's rows) and report_longest_piece_rows (its size:
// records of the walk, or visits of a piece of rows), report_pieces,
// report_rows and floor_rows; busy_processes and load1 (the 1-minute load
// average at the end).
//
// VT_BUSY=n starts n processes that each keep one core busy for the run.
//
//   build/bench/reports/bench_inoutvisitors
//   VT_BUSY=6 build/bench/reports/bench_inoutvisitors

#include "busyprocesses.h"
#include "database/database.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "reports/inoutreport.h"
#include "runtempdir.h"
#include "startingfile.h"
#include "steadywriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>

using namespace vt;

namespace {

constexpr int kHolders = 20'000;
constexpr int kVisitorEvery = 10;   // every tenth holder is a visitor card
constexpr int kPeriods = 14;   // of four weeks, in a year
constexpr int kEveryMs = 100;

const QString kCommit = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                                       "VALUES (1, 1, 1, 3000000001, strftime('%Y-%m-%d %H:%M:%S', 'now'), 0)");
const QString kRead = QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE Tarih >= '2024-06-10' AND Tarih < '2024-06-11'");

struct Sized
{
    bench::RunTempDir dir;
    QString path;
    db::Database db;     // the station's main connection
    db::Database bare;   // a connection of its own, for the floor
    QString error;
};

// The records drawn by arithmetic on their number inside SQLite: the same
// file every run, made in a few statements.
bool fill(db::Database &db, int rows, QString &error)
{
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA cache_size = -262144"));
    db::Transaction t(db);
    const QString recursive = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const qint64 spacing = 365LL * 24 * 3600 / rows;
    for (const db::Status &filled : {
             db.exec(recursive.arg(kHolders)
                     + QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Kullanici Tipi]) "
                                      "SELECT i, 3000000000 + i, 'Ad ' || i, 'Soyad ' || i, 1, "
                                      "CASE WHEN i % %1 = 0 THEN 1 ELSE 0 END FROM n WHERE i > 0")
                         .arg(kVisitorEvery)),
             // Visit (c - 1) * 14 + p + 1: visitor card c in period p.
             db.exec(recursive.arg(kHolders / kVisitorEvery * kPeriods)
                     + QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, Tarih, [Ziyaret Sebebi]) "
                                      "SELECT i, 3000000000 + %1 * ((i - 1) / %2 + 1), 'Ziyaretci ' || i, 'Soyad', "
                                      "'2024-01-01', 'Toplanti' FROM n WHERE i > 0")
                         .arg(kVisitorEvery)
                         .arg(kPeriods)),
             db.exec(recursive.arg(rows - 1)
                     + QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                      "Kod, [Kullanici Tipi], [Visitor No], [Lokal Bolge No], [Global Bolge No]) "
                                      "SELECT 1 + (i * 7919) % 8, 1 + (i * 104729) % 4, h, 3000000000 + h, "
                                      "datetime('2024-01-01 00:00:00', '+' || (i * %1) || ' seconds'), (i / 3) % 2, "
                                      "CASE WHEN (i / 7) % 10 = 0 THEN 0 ELSE 1 END, "
                                      "CASE WHEN h % %2 = 0 THEN 1 ELSE 0 END, "
                                      "CASE WHEN h % %2 = 0 THEN (h / %2 - 1) * %3 + (i * %1) / (28 * 86400) + 1 ELSE 0 END, "
                                      "1, 1 FROM (SELECT i, 1 + (i * 2654435761) % %4 AS h FROM n)")
                         .arg(spacing)
                         .arg(kVisitorEvery)
                         .arg(kPeriods)
                         .arg(kHolders)),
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
    auto second = db::Database::open(s->path, bench::rollbackJournal());
    if (!opened || !second) {
        s->error = !opened ? opened.error() : second.error();
        return *s;
    }
    s->db = std::move(opened.value());
    s->bare = std::move(second.value());
    if (s->db.journalMode() != QStringLiteral("delete"))
        s->error = QStringLiteral("the file is not in the rollback journal");
    return *s;
}

struct Waited
{
    bool ok = false;
    double ms = 0;
    double longestCommitMs = 0;
    long commitFailures = 0;
    double longestReadMs = 0;
    long readFailures = 0;
};

// work, while the other stations commit and read every kEveryMs.
Waited besideOtherStations(const QString &path, const std::function<bool()> &work)
{
    Waited w;
    test::SteadyWriter committer(QStringLiteral(VT_DBPEER), path, kEveryMs, kCommit);
    test::SteadyWriter reader(QStringLiteral(VT_DBPEER), path, kEveryMs, kRead);
    if (!committer.waitWriting() || !reader.waitWriting())
        return w;
    QElapsedTimer t;
    t.start();
    const bool done = work();
    w.ms = t.nsecsElapsed() / 1e6;
    const test::SteadyWriter::Outcome wrote = committer.stop();
    const test::SteadyWriter::Outcome read = reader.stop();
    w.ok = done && wrote.ok && read.ok;
    w.longestCommitMs = wrote.longestMs;
    w.commitFailures = wrote.failures;
    w.longestReadMs = read.longestMs;
    w.readFailures = read.failures;
    return w;
}

reports::InOutFilters visitorsInside()
{
    reports::InOutFilters f;
    f.userType = reports::InOutUserType::Visitors;
    f.direction = reports::InOutDirection::Inside;
    f.zone = 1;
    return f;
}

// The zone's approved visitor records with their visits and moments,
// walked bare in one read; rows tells how many.
bool floorScan(const db::Database &db, qint64 &rows)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT [Visitor No], Tarih FROM AccessDatas WHERE [Global Bolge No] = 1 "
                               "AND [Kullanici Tipi] = 1 AND Kod = 1")))
        return false;
    qint64 n = 0, sink = 0;
    while (q.next()) {
        sink += q.value(0).toLongLong() + q.value(1).toString().size();
        ++n;
    }
    benchmark::DoNotOptimize(sink);
    rows = n;
    return !q.lastError().isValid();
}

enum Side { Report, OneRead, Floor, VacuumInto, Sides };
const char *const kSideNames[Sides] = {"report", "one_read", "floor", "vacuum_into"};

void BM_VisitorsInsideBesideStations(benchmark::State &state)
{
    Sized &s = sized(int(state.range(0)));
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    const bench::BusyProcesses busy(bench::busyWanted());
    const reports::InOutFilters filters = visitorsInside();
    const db::Statement whole = reports::inOutStatement(filters).statement();
    const QString vacuumed = s.dir.filePath(QStringLiteral("vacuumed.db"));
    double longestPieceMs = 0;
    int longestPieceRows = 0;
    int pieces = 0, reportRows = 0, oneReadRows = 0;
    qint64 floorRows = 0;
    const std::function<bool()> work[Sides] = {
        [&] {
            db::RowSet rows;
            reports::ReportPieces sizes = reports::visitorMomentPieces();
            QElapsedTimer piece;
            piece.start();
            pieces = 0;
            sizes.pieceRead = [&](int size) {
                const double ms = piece.nsecsElapsed() / 1e6;
                if (ms > longestPieceMs) {
                    longestPieceMs = ms;
                    longestPieceRows = size;
                }
                ++pieces;
                piece.restart();
            };
            const bool ok = reports::readInOutReport(s.db, filters, rows, sizes).ok();
            reportRows = rows.rowCount();
            return ok;
        },
        [&] {
            db::RowSet rows;
            const bool ok = rows.query(s.db, whole).ok();
            oneReadRows = rows.rowCount();
            return ok;
        },
        [&] { return floorScan(s.bare, floorRows); },
        [&] {
            QFile::remove(vacuumed);
            auto source = db::Database::openReadOnly(s.path, {QStringLiteral("AccessDatas")});
            return source && source->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), vacuumed}}).ok();
        },
    };
    double ms[Sides] = {}, commit[Sides] = {}, read[Sides] = {};
    long commitFailures[Sides] = {}, readFailures[Sides] = {};
    int failures = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        for (int k = 0; k < Sides; ++k) {
            // Every other iteration the other way round.
            const int side = turns % 2 == 0 ? k : Sides - 1 - k;
            const Waited w = besideOtherStations(s.path, work[side]);
            failures += w.ok ? 0 : 1;
            ms[side] += w.ms;
            commit[side] = std::max(commit[side], w.longestCommitMs);
            read[side] = std::max(read[side], w.longestReadMs);
            commitFailures[side] += w.commitFailures;
            readFailures[side] += w.readFailures;
        }
        ++turns;
    }
    QFile::remove(vacuumed);
    for (int side = 0; side < Sides; ++side) {
        const std::string name = kSideNames[side];
        state.counters[name + "_ms"] = ms[side] / double(std::max<std::int64_t>(1, turns));
        state.counters[name + "_longest_commit_ms"] = commit[side];
        state.counters[name + "_commit_failures"] = double(commitFailures[side]);
        state.counters[name + "_longest_read_ms"] = read[side];
        state.counters[name + "_read_failures"] = double(readFailures[side]);
    }
    state.counters["report_longest_piece_ms"] = longestPieceMs;
    state.counters["report_longest_piece_rows"] = longestPieceRows;
    state.counters["report_pieces"] = pieces;
    state.counters["report_rows"] = reportRows;
    state.counters["one_read_rows"] = oneReadRows;
    state.counters["floor_rows"] = double(floorRows);
    state.counters["failures"] = failures;
    state.counters["busy_processes"] = busy.count();
    state.counters["load1"] = bench::loadAverage();
}

} // namespace

BENCHMARK(BM_VisitorsInsideBesideStations)
    ->Arg(1'000'000)
    ->Arg(2'000'000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
