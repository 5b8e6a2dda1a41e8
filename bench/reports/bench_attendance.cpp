// The four attendance reports on a table of a million access records and
// 20,000 card holders, each read into the report's row set as the window
// reads it (readReport of the report's statement: the three lists of card
// holders in pieces of card-holder numbers, first in / last out in one
// read): who came on a day, who did not, first in / last out of the day,
// and who made no passage for 45 days. Beside each, in the same run and on
// the same file, the floor of the same work: the same rows read by the
// simplest correct SQL, walked bare and forward-only in one read on a
// second connection (no row set kept), with SQLite's temporary tables in
// memory as the report has them. For the three lists the floor is the
// quicker of two such statements: the report's own statement in one read,
// and the list with a correlated [NOT] EXISTS over the card-and-moment
// index; for first in / last out, the report's statement. The report and
// its floor alternate which goes first. "x_floor" is the report's mean time
// over the floor's, "x_floor_cpu" the same in the thread's CPU time (the
// steadier measure on a machine that other work shares); the rows of both
// are counted and must agree.
//
//   build/bench/reports/bench_attendance

#include "alternate.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "panels/paneltable.h"
#include "reports/attendancequery.h"
#include "sampledatabase.h"
#include "settings/configrecord.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::reports;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kBatch = 20'000;
constexpr int kUsers = 20'000;
const QDate kDay(2024, 6, 10);

bool fill(db::Database &db, QString &error)
{
    {
        db::Transaction t(db);
        bench::insertSampleMasterData(db);
        if (!bench::insertSampleHolders(db, kUsers, 100000, error))
            return false;
        t.commit();
    }
    // A year of records; the people of the last 45 days are a part only of
    // the card holders, so every report has rows.
    return bench::insertSampleYear(
        db, kRows, kBatch,
        [](bench::SampleSequence &random, const QVariant &when) {
            const int user = 1 + int(random.next() % kUsers);
            const int kod = random.next() % 10 < 8 ? 1 : 0;
            return bench::SampleRecord{1 + int(random.next() % 64),
                                       1 + int(random.next() % 4),
                                       user,
                                       100000 + user,
                                       when,
                                       int(random.next() % 2),
                                       kod};
        },
        error);
}

bench::SampleDatabase &filled()
{
    static bench::SampleDatabase *f = bench::makeSampleDatabase(fill);
    return *f;
}

AttendanceStatement statementFor(AttendanceReportType type)
{
    ConfigRecord server;
    server.StationMode = 1;
    const PanelTable panels;
    AttendanceChoices c;
    c.type = type;
    c.day = kDay;
    c.lastDayText = QStringLiteral("45");
    return attendanceStatement(c, server, panels, [](const QString &t) { return t; });
}

// The list of card holders with a correlated [NOT] EXISTS over each
// holder's card in place of the report's [NOT] IN: the same rows (no card
// holder here is without a card), each holder's records straight off the
// card-and-moment index ("+Kod": not the result-and-moment index, which
// would walk the whole window for each holder).
db::Statement existsList(AttendanceReportType type)
{
    const db::Statement report = statementFor(type).statement.statement();
    QString sql = report.sql.left(report.sql.indexOf(QStringLiteral("WHERE Users.ID > 0")));
    const int days = type == AttendanceReportType::Passive ? 45 : 0;
    sql += QStringLiteral("WHERE Users.ID > 0 AND %1EXISTS (SELECT 1 FROM AccessDatas "
                          "WHERE AccessDatas.[Kart ID] = Users.[Kart ID] AND AccessDatas.Tarih >= :from "
                          "AND AccessDatas.Tarih <= :to AND AccessDatas.[Kullanici Tipi] = 0 AND +AccessDatas.Kod = 1%2) "
                          "ORDER BY Users.ID")
               .arg(type == AttendanceReportType::Present ? QString() : QStringLiteral("NOT "),
                    type == AttendanceReportType::Passive ? QString() : QStringLiteral(" AND AccessDatas.[Gecis Tipi] = 0"));
    return {sql,
            {{QStringLiteral(":from"), db::dateTimeValue(QDateTime(kDay.addDays(-days), QTime(0, 0, 1)))},
             {QStringLiteral(":to"), db::dateTimeValue(QDateTime(kDay, QTime(23, 59, 59)))}}};
}

const char *const kNames[] = {"present", "absent", "first_in_last_out", "passive_45_days"};

void BM_Attendance(benchmark::State &state)
{
    bench::SampleDatabase *ready = bench::readyOrSkip(state, filled());
    if (!ready)
        return;
    bench::SampleDatabase &f = *ready;
    const auto type = AttendanceReportType(state.range(0));
    state.SetLabel(kNames[state.range(0)]);
    const ReportStatement report = statementFor(type).statement;
    std::vector<db::Statement> floors{report.statement()};
    if (type != AttendanceReportType::FirstInLastOut)
        floors.push_back(existsList(type));
    const int columns = attendanceColumns(type).size();
    QSqlQuery(f.bare.connection()).exec(QStringLiteral("PRAGMA temp_store = MEMORY"));

    double reportSecs = 0, reportCpu = 0;
    std::vector<double> floorSecs(floors.size(), 0), floorCpu(floors.size(), 0);
    int reportRows = 0;
    std::vector<int> floorRows(floors.size(), 0);
    std::int64_t turns = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            QElapsedTimer t;
            if ((k == 0) == (turns % 2 == 0)) {
                db::RowSet set;
                const double cpu0 = bench::threadCpuSecs();
                t.start();
                if (const db::Status read = readReport(f.db, report, set); !read) {
                    state.SkipWithError(read.error().toUtf8().constData());
                    return;
                }
                reportSecs += t.nsecsElapsed() / 1e9;
                reportCpu += bench::threadCpuSecs() - cpu0;
                reportRows = set.rowCount();
            } else {
                for (std::size_t w = 0; w < floors.size(); ++w) {
                    const double cpu0 = bench::threadCpuSecs();
                    t.start();
                    benchmark::DoNotOptimize(bench::bareWalk(f.bare, floors[w], columns, &floorRows[w]));
                    floorSecs[w] += t.nsecsElapsed() / 1e9;
                    floorCpu[w] += bench::threadCpuSecs() - cpu0;
                }
            }
        }
        ++turns;
    }
    for (int rows : floorRows) {
        if (rows != reportRows) {
            state.SkipWithError("the floor's rows are not the report's");
            return;
        }
    }
    const double n = double(std::max<std::int64_t>(1, turns));
    const double floor = *std::min_element(floorSecs.begin(), floorSecs.end()) / n;
    state.counters["rows"] = reportRows;
    state.counters["report_ms"] = reportSecs / n * 1000;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["floor_whole_statement_ms"] = floorSecs[0] / n * 1000;
    if (floors.size() > 1)
        state.counters["floor_exists_ms"] = floorSecs[1] / n * 1000;
    state.counters["x_floor"] = reportSecs / n / floor;
    const double floorCpuSecs = *std::min_element(floorCpu.begin(), floorCpu.end()) / n;
    state.counters["report_cpu_ms"] = reportCpu / n * 1000;
    state.counters["floor_cpu_ms"] = floorCpuSecs * 1000;
    state.counters["x_floor_cpu"] = reportCpu / n / floorCpuSecs;
}

BENCHMARK(BM_Attendance)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
