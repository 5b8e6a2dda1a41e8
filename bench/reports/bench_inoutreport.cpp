// Who is inside one global zone, on a table of a million access records of
// 20,000 card holders spread over four zones (two panels each), read whole
// into the report's row set as the window reads it: the latest approved
// staff passage of each holder in the zone, then that second's records of
// the holder whose direction is an entry. Beside it, in the same run and on
// the same file, the ceiling it is held to: a bare forward-only walk of
// "SELECT ID, MAX(Tarih) ... GROUP BY ID" over the zone's approved staff
// records on a second connection. "x_ceiling" is the report's best time
// over the ceiling's best; the goal is at most 2.
//
// BM_InOutWithoutIndexes: the staff's and the visitors' report of one zone
// read as the window reads them (readInOutReport) on a file without the
// program's indexes on AccessDatas (a copy made by other means, a main file
// whose upgrade did not commit), at 200,000 and 1,000,000 records of
// 20,000 card holders, every tenth a visitor card with a visit of its own
// every four weeks, over four zones. Beside it, in the same run and on the
// same file, each in turn (the order alternates every iteration), its
// floor: the grouping the report cannot do without there, the latest
// approved moment of each holder (or visit) in the zone in one walk of the
// table (inOutLatestPassagesWithoutIndexes), walked bare forward-only on a
// connection of its own. Counters: report_s, floor_s (best), x_floor
// (report over floor), rows, floor_rows (the holders or visits grouped).
//
//   build/bench/reports/bench_inoutreport --benchmark_filter=WithoutIndexes

#include "database/rowset.h"
#include "database/schema.h"
#include "database/upgrade.h"
#include "reports/inoutreport.h"
#include "sampledatabase.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace vt;
using namespace vt::reports;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kBatch = 20'000;
constexpr int kHolders = 20'000;
constexpr int kZone = 1;

int zoneOfPanel(int panel)
{
    return 1 + (panel - 1) / 2;
}

bool fill(db::Database &db, QString &error)
{
    {
        db::Transaction t(db);
        bench::insertSampleMasterData(db);
        QSqlQuery users(db.connection());
        users.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], "
                                     "[Departman No]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int id = 1; id <= kHolders; ++id) {
            for (const QVariant &v : {QVariant(id), QVariant(3'000'000'000LL + id),
                                      QVariant(QStringLiteral("Ad %1").arg(id)),
                                      QVariant(QStringLiteral("Soyad %1").arg(id)), QVariant(1 + id % 2),
                                      QVariant(1 + id % 2), QVariant(1 + id % 2)})
                users.addBindValue(v);
            if (!users.exec()) {
                error = users.lastError().text();
                return false;
            }
        }
        t.commit();
    }
    // A year of records, each in the zone of its panel.
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    const qint64 spacing = 365LL * 24 * 3600 / kRows;
    QSqlQuery insert(db.connection());
    insert.prepare(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                  "[Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No], [Lokal Bolge No], "
                                  "[Global Bolge No]) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 1, ?)"));
    bench::SampleSequence random;
    for (int done = 0; done < kRows;) {
        db::Transaction t(db);
        for (int i = 0; i < kBatch && done < kRows; ++i, ++done) {
            const bench::SampleRecord r =
                bench::drawSampleRecord(random, kHolders, db::dateTimeValue(start.addSecs(done * spacing)));
            for (const QVariant &v : {QVariant(r.panel), QVariant(r.door), QVariant(r.id), QVariant(r.card), r.when,
                                      QVariant(r.direction), QVariant(r.kod), QVariant(zoneOfPanel(r.panel))})
                insert.addBindValue(v);
            if (!insert.exec()) {
                error = insert.lastError().text();
                return false;
            }
        }
        t.commit();
    }
    return true;
}

// Kept in a static owner so the temporary folder goes with the program.
bench::SampleDatabase &filled()
{
    static std::unique_ptr<bench::SampleDatabase> f(bench::makeSampleDatabase(fill));
    return *f;
}

// The report's own statement walked forward-only, without the row set:
// what the statement costs apart from keeping its rows.
qint64 statementWalk(const db::Database &db, const db::Statement &st)
{
    auto q = db.prepare(st);
    if (!q)
        return 0;
    q.value().exec();
    qint64 sink = 0;
    while (q.value().next())
        sink += q.value().value(0).toLongLong() + q.value().value(6).toString().size();
    return sink;
}

qint64 latestWalk(const db::Database &db)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID, MAX(Tarih) FROM AccessDatas WHERE [Global Bolge No] = :zone "
                             "AND [Kullanici Tipi] = 0 AND ID > 0 AND Kod = 1 GROUP BY ID"));
    q.bindValue(QStringLiteral(":zone"), kZone);
    q.exec();
    qint64 sink = 0;
    while (q.next())
        sink += q.value(0).toLongLong() + q.value(1).toString().size();
    return sink;
}

void BM_InsideStaffOfOneZone(benchmark::State &state)
{
    bench::SampleDatabase *ready = bench::readyOrSkip(state, filled());
    if (!ready)
        return;
    bench::SampleDatabase &f = *ready;
    InOutFilters filters;
    filters.zone = kZone;
    const db::Statement st = inOutStatement(filters).statement();
    const bench::ReadBesideWalks best =
        bench::readBesideWalks(state, f, st,
                               {[&] { benchmark::DoNotOptimize(latestWalk(f.bare)); },
                                [&] { benchmark::DoNotOptimize(statementWalk(f.bare, st)); }});
    if (!best.read)
        return;
    state.counters["rows"] = best.rows;
    state.counters["best_ms"] = best.report * 1000;
    state.counters["ceiling_ms"] = best.walks[0] * 1000;
    state.counters["statement_walk_ms"] = best.walks[1] * 1000;
    state.counters["x_ceiling"] = best.report / best.walks[0];
}

BENCHMARK(BM_InsideStaffOfOneZone)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

constexpr int kVisitorEvery = 10; // every tenth holder is a visitor card
constexpr int kPeriods = 14;      // of four weeks, in a year

// The records drawn by arithmetic on their number inside SQLite, in a few
// statements; the program's indexes on AccessDatas dropped first.
bool fillWithoutIndexes(db::Database &db, int rows, QString &error)
{
    for (const schema::IndexUpgrade &index : schema::accessDatasIndexes())
        if (!db.exec(QStringLiteral("DROP INDEX ") + index.name)) {
            error = QStringLiteral("cannot drop ") + index.name;
            return false;
        }
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db::Transaction t(db);
    bench::insertSampleMasterData(db);
    const QString recursive = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const qint64 spacing = 365LL * 24 * 3600 / rows;
    for (const db::Status &filled : {
             db.exec(recursive.arg(kHolders)
                     + QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], "
                                      "[Departman No], [Kullanici Tipi]) "
                                      "SELECT i, 3000000000 + i, 'Ad ' || i, 'Soyad ' || i, 1 + i % 2, 1 + i % 2, "
                                      "1 + i % 2, CASE WHEN i % %1 = 0 THEN 1 ELSE 0 END FROM n WHERE i > 0")
                         .arg(kVisitorEvery)),
             // Visit (c - 1) * 14 + p + 1: visitor card c in period p.
             db.exec(recursive.arg(kHolders / kVisitorEvery * kPeriods)
                     + QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, Tarih, [Ziyaret Sebebi]) "
                                      "SELECT i, 3000000000 + %1 * ((i - 1) / %2 + 1), 'Ziyaretci ' || i, 'Soyad', "
                                      "'2024-01-01', 'Toplanti' FROM n WHERE i > 0")
                         .arg(kVisitorEvery)
                         .arg(kPeriods)),
             // Panel p lies in zone (p + 1) / 2.
             db.exec(recursive.arg(rows - 1)
                     + QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                      "Kod, [Kullanici Tipi], [Visitor No], [Lokal Bolge No], [Global Bolge No]) "
                                      "SELECT p, 1 + (i * 104729) % 4, h, 3000000000 + h, "
                                      "datetime('2024-01-01 00:00:00', '+' || (i * %1) || ' seconds'), (i / 3) % 2, "
                                      "CASE WHEN (i / 7) % 10 = 0 THEN 0 ELSE 1 END, "
                                      "CASE WHEN h % %2 = 0 THEN 1 ELSE 0 END, "
                                      "CASE WHEN h % %2 = 0 THEN (h / %2 - 1) * %3 + (i * %1) / (28 * 86400) + 1 ELSE 0 END, "
                                      "1, (p + 1) / 2 FROM (SELECT i, 1 + (i * 7919) % 8 AS p, "
                                      "1 + (i * 2654435761) % %4 AS h FROM n)")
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

bench::SampleDatabase &withoutIndexes(int rows)
{
    static std::map<int, bench::SampleDatabase *> files;
    bench::SampleDatabase *&f = files[rows];
    if (!f)
        f = bench::makeSampleDatabase([rows](db::Database &db, QString &error) {
            return fillWithoutIndexes(db, rows, error);
        });
    return *f;
}

void BM_InOutWithoutIndexes(benchmark::State &state)
{
    bench::SampleDatabase *f = bench::readyOrSkip(state, withoutIndexes(int(state.range(0))));
    if (!f)
        return;
    InOutFilters filters;
    filters.zone = kZone;
    filters.userType = state.range(1) == 0 ? InOutUserType::Staff : InOutUserType::Visitors;
    const db::Statement grouped = inOutLatestPassagesWithoutIndexes(filters);
    // The grouping's scratch in memory, as the report's reads keep theirs.
    QSqlQuery(f->bare.connection()).exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    double best[2] = {1e9, 1e9};
    int rows = 0;
    int floorRows = 0;
    std::int64_t turn = 0;
    for (auto _ : state) {
        double secs[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const int side = (k + int(turn)) % 2;
            QElapsedTimer t;
            t.start();
            if (side == 0) {
                db::RowSet set;
                if (const db::Status read = readInOutReport(f->db, filters, set); !read) {
                    state.SkipWithError(read.error().toUtf8().constData());
                    return;
                }
                secs[0] = t.nsecsElapsed() / 1e9;
                rows = set.rowCount();
            } else {
                benchmark::DoNotOptimize(bench::bareWalk(f->bare, grouped, 2, &floorRows));
                secs[1] = t.nsecsElapsed() / 1e9;
            }
        }
        ++turn;
        state.SetIterationTime(secs[0]);
        for (int s = 0; s < 2; ++s)
            best[s] = std::min(best[s], secs[s]);
    }
    state.SetLabel(state.range(1) == 0 ? "staff" : "visitors");
    state.counters["report_s"] = best[0];
    state.counters["floor_s"] = best[1];
    state.counters["x_floor"] = best[0] / best[1];
    state.counters["rows"] = rows;
    state.counters["floor_rows"] = floorRows;
}

BENCHMARK(BM_InOutWithoutIndexes)
    ->ArgsProduct({{200'000, 1'000'000}, {0, 1}})
    ->ArgNames({"records", "visitors"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
