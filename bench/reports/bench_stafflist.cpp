// The staff list of 20,000 card holders in 50 access groups, each group
// with its 64 door-rights rows (one per panel slot, rights on a few doors
// of the first four panels, in eight zones): the list of one zone
// and the list of every zone, each read whole into the report's row set as
// the window reads it. Beside each, in the same run, the floor: the
// quickest of three bare forward-only walks, on a second connection, of
// statements that give the same lines:
//   - "exists": an existence test for each card holder (is there a row of
//     his group granting a door of the zone?), the group's name from one of
//     its rows;
//   - "groups_once": the groups (with a door of the zone) and their names
//     gathered once, then joined to the card holders;
//   - "own_statement": the list's own statement.
// The read and the walks alternate which goes first. "x_bare" is the
// list's best time over the floor's; "join_ms" is the walk of the statement
// the list used before (every card holder joined to each of his group's
// rows, the repeats removed afterwards), for comparison.
//
//   build/bench/reports/bench_stafflist

#include "reports/stafflistreport.h"
#include "sampledatabase.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::reports;

namespace {

constexpr int kHolders = 20'000;
constexpr int kGroups = 50;
constexpr int kZones = 8;
constexpr int kZone = 3;

bool fill(db::Database &db, QString &error)
{
    db::Transaction t(db);
    bench::insertSampleMasterData(db);
    QSqlQuery q(db.connection());
    const auto run = [&](const QString &sql, const QVariantList &values) {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            error = q.lastError().text();
            return false;
        }
        return true;
    };
    for (int z = 1; z <= kZones; ++z)
        if (!run(QStringLiteral("INSERT OR REPLACE INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) VALUES (?, ?)"),
                 {z, QStringLiteral("Bolge %1").arg(z)}))
            return false;
    bench::SampleSequence random;
    for (int g = 3; g <= kGroups; ++g)
        if (!run(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (?, ?)"),
                 {g, QStringLiteral("Grup %1").arg(g)}))
            return false;
    for (int g = 1; g <= kGroups; ++g) {
        const QString name = g == 1 ? QStringLiteral("Genel") : g == 2 ? QStringLiteral("Kantin") : QStringLiteral("Grup %1").arg(g);
        for (int panel = 1; panel <= 64; ++panel) {
            QVariantList v{g, name, panel};
            for (int door = 0; door < 4; ++door)
                v << (panel <= 4 && random.next() % 4 == 0 ? -1 : 0);
            for (int door = 0; door < 4; ++door)
                v << int(1 + random.next() % kZones);
            if (!run(QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], Kapi1, Kapi2, Kapi3, "
                                    "Kapi4, [Kapi1 Global Bolge No], [Kapi2 Global Bolge No], "
                                    "[Kapi3 Global Bolge No], [Kapi4 Global Bolge No]) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     v))
                return false;
        }
    }
    for (int id = 1; id <= kHolders; ++id)
        if (!run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Kullanici Tipi], [Grup No], "
                                "[Sirket No], [Departman No], [Blok No], Plaka, Daire, TCKimlik) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, 100000 + id, QStringLiteral("Ad %1").arg(id), QStringLiteral("Soyad %1").arg(id),
                  id % 20 == 0 ? 1 : 0, 1 + int(random.next() % (kGroups + 2)), 1 + id % 2, 1 + id % 2, 1 + id % 2,
                  QStringLiteral("34 AB %1").arg(id), id % 80, QStringLiteral("%1").arg(10000000000LL + id)}))
            return false;
    return t.commit().ok();
}

bench::SampleDatabase &filled()
{
    static bench::SampleDatabase *f = bench::makeSampleDatabase(fill);
    return *f;
}

const QString kSelect = QStringLiteral(
    "SELECT %1Users.ID, Users.[Kart ID], Users.Adi, Users.Soyadi, Users.TCKimlik, Sirketler.Adi AS [Şirket], "
    "Departmanlar.Adi AS Departman, Users.Plaka AS Plaka_Sicil, Bloklar.Adi AS Blok, Users.Daire, "
    "%2 AS [Geçiş Grubu], Users.Tmp AS [Global Bolge Adi] ");
const QString kLookups = QStringLiteral(
    "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] "
    "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No] "
    "LEFT JOIN Bloklar ON Users.[Blok No] = Bloklar.[Blok No] ");

QString rights(bool zone)
{
    if (!zone)
        return {};
    QString sql = QStringLiteral(" AND (");
    for (int door = 1; door <= 4; ++door)
        sql += QStringLiteral("%1(GroupsDetail.[Kapi%2] <> 0 AND GroupsDetail.[Kapi%2 Global Bolge No] = :zone%2)")
                   .arg(door > 1 ? QStringLiteral(" OR ") : QString())
                   .arg(door);
    return sql + QLatin1Char(')');
}

db::Bindings zoneValues(bool zone)
{
    db::Bindings b;
    if (zone)
        for (int door = 1; door <= 4; ++door)
            b.append({QStringLiteral(":zone%1").arg(door), kZone});
    return b;
}

// The same lines through an existence test.
db::Statement existenceStatement(bool zone)
{
    return {kSelect.arg(QString(), QStringLiteral("(SELECT GroupsDetail.[Grup Adi] FROM GroupsDetail "
                                                  "WHERE GroupsDetail.[Grup No] = Users.[Grup No] LIMIT 1)")) +
                QStringLiteral("FROM Users ") + kLookups +
                QStringLiteral("WHERE Users.[Kullanici Tipi] = 0 AND EXISTS (SELECT 1 FROM GroupsDetail "
                               "WHERE GroupsDetail.[Grup No] = Users.[Grup No]") +
                rights(zone) + QStringLiteral(") ORDER BY Users.ID"),
            zoneValues(zone)};
}

// The same lines with the groups of the zone and their names gathered once
// (a group's rows all carry its name here).
db::Statement groupsOnceStatement(bool zone)
{
    return {kSelect.arg(QString(), QStringLiteral("GroupNames.Name")) +
                QStringLiteral("FROM Users JOIN (SELECT GroupsDetail.[Grup No], MIN(GroupsDetail.[Grup Adi]) AS Name "
                               "FROM GroupsDetail WHERE 1 = 1") +
                rights(zone) +
                QStringLiteral(" GROUP BY GroupsDetail.[Grup No]) AS GroupNames "
                               "ON GroupNames.[Grup No] = Users.[Grup No] ") +
                kLookups + QStringLiteral("WHERE Users.[Kullanici Tipi] = 0 ORDER BY Users.ID"),
            zoneValues(zone)};
}

// The former statement: every door-rights row joined, repeats removed.
db::Statement joinStatement(bool zone)
{
    return {kSelect.arg(QStringLiteral("DISTINCT "), QStringLiteral("GroupsDetail.[Grup Adi]")) +
                QStringLiteral("FROM GroupsDetail LEFT JOIN Users ON GroupsDetail.[Grup No] = Users.[Grup No] ") +
                kLookups + QStringLiteral("WHERE Users.[Kullanici Tipi] = 0") + rights(zone) +
                QStringLiteral(" ORDER BY Users.ID"),
            zoneValues(zone)};
}

void BM_StaffList(benchmark::State &state)
{
    bench::SampleDatabase *f = bench::readyOrSkip(state, filled());
    if (!f)
        return;
    const bool zone = state.range(0) == 1;
    state.SetLabel(zone ? "one_zone" : "every_zone");
    StaffListFilters filters;
    filters.allZones = !zone;
    if (zone)
        filters.zone = kZone;
    const db::Statement st = staffListStatement(filters);
    // The floor's walks, then the former statement's.
    const std::vector<db::Statement> walks{existenceStatement(zone), groupsOnceStatement(zone), st,
                                           joinStatement(zone)};
    constexpr std::size_t kFloors = 3;
    QSqlQuery(f->bare.connection()).exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    double report = 1e9;
    int reportRows = 0;
    std::vector<double> walked(walks.size(), 1e9);
    std::vector<int> walkRows(walks.size(), 0);
    std::int64_t turns = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            QElapsedTimer t;
            if ((k == 0) == (turns % 2 == 0)) {
                db::RowSet set;
                t.start();
                if (const db::Status read = readReport(f->db, st, set); !read) {
                    state.SkipWithError(read.error().toUtf8().constData());
                    return;
                }
                const double secs = t.nsecsElapsed() / 1e9;
                state.SetIterationTime(secs);
                report = std::min(report, secs);
                reportRows = set.rowCount();
            } else {
                for (std::size_t w = 0; w < walks.size(); ++w) {
                    t.start();
                    benchmark::DoNotOptimize(bench::bareWalk(f->bare, walks[w], 12, &walkRows[w]));
                    walked[w] = std::min(walked[w], t.nsecsElapsed() / 1e9);
                }
            }
        }
        ++turns;
    }
    for (int rows : walkRows) {
        if (rows != reportRows) {
            state.SkipWithError("the statements do not give the same number of lines");
            return;
        }
    }
    const double floor = *std::min_element(walked.begin(), walked.begin() + kFloors);
    state.counters["rows"] = reportRows;
    state.counters["best_ms"] = report * 1000;
    state.counters["bare_ms"] = floor * 1000;
    state.counters["exists_ms"] = walked[0] * 1000;
    state.counters["groups_once_ms"] = walked[1] * 1000;
    state.counters["own_statement_ms"] = walked[2] * 1000;
    state.counters["join_ms"] = walked[3] * 1000;
    state.counters["x_bare"] = report / floor;
}

BENCHMARK(BM_StaffList)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

} // namespace
