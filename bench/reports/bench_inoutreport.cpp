// Who is inside one global zone, on a table of a million access records of
// 20,000 card holders spread over four zones (two panels each), read whole
// into the report's row set as the window reads it: the latest approved
// staff passage of each holder in the zone, then that second's records of
// the holder whose direction is an entry. Beside it, in the same run and on
// the same file, the ceiling it is held to: a bare forward-only walk of
// "SELECT ID, MAX(Tarih) ... GROUP BY ID" over the zone's approved staff
// records on a second connection. "x_ceiling" is the report's best time
// over the ceiling's best; the goal is at most 2.

#include "database/rowset.h"
#include "database/schema.h"
#include "reports/inoutreport.h"
#include "sampledatabase.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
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

} // namespace
