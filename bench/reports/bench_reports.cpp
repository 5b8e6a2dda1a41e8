// The card-holder report on a table of a million access records and 20,000
// card holders: one day, one month, one person, two panels for a week and
// the window's initial report (every granted record), each read whole into
// the report's row set as the window reads it. Beside each, in the same
// run, the ceiling: a bare forward-only walk of the very same statement on
// a second connection to the file with SQLite's default settings (the
// report's own connection keeps its temporary tables in memory), reading
// every value of every row and keeping nothing. "x_bare" is the report's
// best time over the walk's.

#include "database/rowset.h"
#include "database/schema.h"
#include "panels/paneltable.h"
#include "reports/otherreport.h"
#include "reports/reportstatement.h"
#include "reports/visitorreport.h"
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

int nextCode(quint32 r)
{
    const int x = int(r % 1000);
    if (x < 800) return 1;
    if (x < 850) return 0;
    if (x < 870) return 2;
    if (x < 900) return 4;
    return 5 + (x - 900) % 6;
}

bool fill(db::Database &db, QString &error)
{
    {
        db::Transaction t(db);
        bench::insertSampleMasterData(db);
        QSqlQuery users(db.connection());
        users.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], "
                                     "[Departman No], [Blok No], Plaka, Daire, TCKimlik) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int id = 1; id <= kUsers; ++id) {
            for (const QVariant &v : {QVariant(id), QVariant(100000 + id), QVariant(QStringLiteral("Ad %1").arg(id)),
                                      QVariant(QStringLiteral("Soyad %1").arg(id)), QVariant(1 + id % 2),
                                      QVariant(1 + id % 2), QVariant(1 + id % 2), QVariant(1 + id % 2),
                                      QVariant(QStringLiteral("34 AB %1").arg(id)), QVariant(id % 80),
                                      QVariant(QStringLiteral("%1").arg(10000000000LL + id))})
                users.addBindValue(v);
            if (!users.exec()) {
                error = users.lastError().text();
                return false;
            }
        }
        t.commit();
    }
    return bench::insertSampleYear(
        db, kRows, kBatch,
        [](bench::SampleSequence &random, const QVariant &when) {
            const int kod = nextCode(random.next());
            const int user = 1 + int(random.next() % kUsers);
            const bool operation = kod >= 5;
            return bench::SampleRecord{1 + int(random.next() % 64),
                                       1 + int(random.next() % 4),
                                       operation ? kod : user,
                                       operation ? 0 : 100000 + user,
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

ConfigRecord server()
{
    ConfigRecord c;
    c.StationMode = 1;
    return c;
}

// Each iteration reads the report whole into a row set, as the window
// reads it, and then walks the same statement bare on the second
// connection, so both meet the same load on the machine; the iteration's
// time is the report's, and x_bare compares the best of each.
void readBesideBareWalk(benchmark::State &state, bench::SampleDatabase &f, const db::Statement &st, int columns)
{
    const bench::ReadBesideWalks best = bench::readBesideWalks(state, f, st, {[&] {
        int walked = 0;
        benchmark::DoNotOptimize(bench::bareWalk(f.bare, st, columns, &walked));
    }});
    if (!best.read)
        return;
    state.counters["rows"] = best.rows;
    state.counters["best_ms"] = best.report * 1000;
    state.counters["bare_ms"] = best.walks[0] * 1000;
    state.counters["x_bare"] = best.report / best.walks[0];
}

// ---- The visitor report: the same million records, every fifth passage
// (no door operation) made with one of 5,000 visitor cards, about 160,000
// of them granted; the window's opening report (every granted visitor
// record) and one month of visitor records, each read whole beside a bare
// forward-only walk of the same statement.

constexpr int kVisits = 5'000;

bool fillVisitors(db::Database &db, QString &error)
{
    if (!fill(db, error))
        return false;
    db::Transaction t(db);
    QSqlQuery visits(db.connection());
    visits.prepare(QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, TCKimlik, "
                                  "[Ziyaret Sebebi], [Grup No], ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int v = 1; v <= kVisits; ++v) {
        for (const QVariant &x : {QVariant(v), QVariant(900000 + v), QVariant(QStringLiteral("Ziyaretci %1").arg(v)),
                                  QVariant(QStringLiteral("Soyad %1").arg(v)),
                                  QVariant(QStringLiteral("%1").arg(20000000000LL + v)),
                                  QVariant(QStringLiteral("Toplanti")), QVariant(1 + v % 2),
                                  QVariant(1 + (v * 7) % kUsers)})
            visits.addBindValue(x);
        if (!visits.exec()) {
            error = visits.lastError().text();
            return false;
        }
    }
    QSqlQuery cards(db.connection());
    if (!cards.exec(QStringLiteral("UPDATE AccessDatas SET [Kullanici Tipi] = 1, "
                                   "[Visitor No] = 1 + ([Kayit No] / 5) % %1, [Kart ID] = 900001 + ([Kayit No] / 5) % %1 "
                                   "WHERE [Kayit No] % 5 = 0 AND Kod < 5")
                        .arg(kVisits))) {
        error = cards.lastError().text();
        return false;
    }
    t.commit();
    return true;
}

bench::SampleDatabase &visitorsFilled()
{
    static bench::SampleDatabase *f = bench::makeSampleDatabase(fillVisitors);
    return *f;
}

const char *const kVisitorNames[] = {"visitor_opening_report", "visitor_one_month"};

void BM_VisitorReport(benchmark::State &state)
{
    bench::SampleDatabase *f = bench::readyOrSkip(state, visitorsFilled());
    if (!f)
        return;
    db::Statement st;
    if (state.range(0) == 0) {
        st = initialVisitorReport(server()).statement();
    } else {
        VisitorFilters month;
        month.resultKind = 0;
        month.dates = dateWindow(true, false, QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {});
        st = visitorReportStatement(month, server(), PanelTable()).statement();
    }
    state.SetLabel(kVisitorNames[state.range(0)]);
    const int columns = int(visitorReportColumns().size());
    readBesideBareWalk(state, *f, st, columns);
}

BENCHMARK(BM_VisitorReport)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// ---- end of the visitor report

db::Statement statementFor(int which)
{
    const PanelTable panels;
    CardHolderFilters f;   // granted passages, as the window opens
    switch (which) {
    case 0:   // one day
        f.dates = dateWindow(false, false, QDate(2024, 6, 10), {}, {}, {});
        break;
    case 1:   // one month
        f.dates = dateWindow(true, false, QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {});
        break;
    case 2:   // one person, every date
        f.person = 4711;
        break;
    case 3:   // two panels for a week
        f.allPanels = false;
        f.panels = {5, 9};
        f.dates = dateWindow(true, false, QDate(2024, 6, 3), QDate(2024, 6, 9), {}, {});
        break;
    default:  // the initial report
        return initialCardHolderReport(server()).statement();
    }
    return cardHolderReportStatement(f, server(), panels).statement();
}

const char *const kNames[] = {"one_day", "one_month", "one_person", "two_panels_week", "initial_report"};

void BM_Report(benchmark::State &state)
{
    bench::SampleDatabase *f = bench::readyOrSkip(state, filled());
    if (!f)
        return;
    const db::Statement st = statementFor(int(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    readBesideBareWalk(state, *f, st, 17);
}

BENCHMARK(BM_Report)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);
// The initial report reads 800,000 rows: three rounds are enough.
BENCHMARK(BM_Report)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The other-events report: the window's opening report (every door
// operation, 100,000 of the million records, newest first) and two filtered
// reports (button triggers of one month; every operation of two panels),
// each read whole as the window reads
// it, beside a bare forward-only walk of the very same statement on the
// second connection, reading each of its six columns.
db::Statement otherEventsStatementFor(int which)
{
    if (which == 0)
        return initialOtherEventsReport().statement();
    OtherEventsFilters f;
    if (which == 2) {   // every operation of two panels, every date
        f.allPanels = false;
        f.panels = {5, 9};
        return otherEventsReportStatement(f, server()).statement();
    }
    f.operation = 8;
    f.dates = dateWindow(true, false, QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {});
    return otherEventsReportStatement(f, server()).statement();
}

const char *const kOtherEventsNames[] = {"other_events_initial", "other_events_button_month",
                                         "other_events_two_panels"};

void BM_OtherEventsReport(benchmark::State &state)
{
    bench::SampleDatabase *f = bench::readyOrSkip(state, filled());
    if (!f)
        return;
    const db::Statement st = otherEventsStatementFor(int(state.range(0)));
    state.SetLabel(kOtherEventsNames[state.range(0)]);
    const int columns = int(otherEventsReportColumns().size());
    readBesideBareWalk(state, *f, st, columns);
}

// The opening report reads 100,000 rows: a few rounds, each its best.
BENCHMARK(BM_OtherEventsReport)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_OtherEventsReport)->DenseRange(1, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

} // namespace
