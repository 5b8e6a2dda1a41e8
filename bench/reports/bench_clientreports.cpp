// "Personel Raporları" as it opens on a CLIENT beside the SERVER's: the
// window's opening read (initialCardHolderReport and readReport, the calls
// the window makes) at 200,000 and 1,000,000 records, for a CLIENT whose
// panels hold about a quarter of the records (panels 1 and 2 of eight busy
// ones) and one whose panel holds 1% (panel 9). A CLIENT also lists the
// other makers' terminals 65..99, which hold nothing here.
//
// Each iteration reads, in turns whose order alternates, the SERVER's
// opening report, the CLIENT's, and the floor of the CLIENT's work: its
// whole statement walked bare in one read on a second connection, every
// value of every row read and dropped (one read sorts the CLIENT's records
// once; the pieces may not hold the file that long, but need not cost
// much more). The iteration's time is the CLIENT's read. Counters (best of
// the iterations): server_s, client_s, floor_s, client_vs_server (the
// target: at most 2), client_vs_floor, and the rows of each read.
// BM_NoIndexOpening: the same on a file without the program's indexes.
// BM_ResidentAfterClientReport: the memory the CLIENT's largest opening
// report leaves resident once its rows are let go.

#include "alternate.h"
#include "peakmeter.h"
#include "database/rowset.h"
#include "database/upgrade.h"
#include "reports/reportstatement.h"
#include "sampledatabase.h"
#include "settings/configrecord.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>

using namespace vt;
using namespace vt::reports;

namespace {

constexpr int kBatch = 20'000;
constexpr int kUsers = 2'000;

bool fill(db::Database &db, int rows, bool withIndexes, QString &error)
{
    if (!withIndexes) {
        // A file made by other means: the Parts' schema without the
        // indexes the program adds to AccessDatas.
        for (const schema::IndexUpgrade &index : schema::accessDatasIndexes())
            if (!db.exec(QStringLiteral("DROP INDEX ") + index.name)) {
                error = QStringLiteral("cannot drop ") + index.name;
                return false;
            }
    }
    {
        db::Transaction t(db);
        bench::insertSampleMasterData(db);
        if (!bench::insertSampleHolders(db, kUsers, 3'000'000'000LL, error))
            return false;
        t.commit();
    }
    // One record in a hundred at panel 9, the others spread over panels
    // 1..8; nine in ten granted.
    return bench::insertSampleYear(db, rows, kBatch,
                                   [](bench::SampleSequence &random, const QVariant &when) {
                                       bench::SampleRecord r = bench::drawSampleRecord(random, kUsers, when);
                                       if (random.next() % 100 == 0)
                                           r.panel = 9;
                                       return r;
                                   },
                                   error);
}

bench::SampleDatabase &filled(int rows, bool withIndexes = true)
{
    static std::map<std::pair<int, bool>, bench::SampleDatabase *> files;
    auto &f = files[{rows, withIndexes}];
    if (!f)
        f = bench::makeSampleDatabase(
            [rows, withIndexes](db::Database &db, QString &error) { return fill(db, rows, withIndexes, error); });
    return *f;
}

ConfigRecord station(std::initializer_list<int> watched)
{
    ConfigRecord c;
    c.StationMode = watched.size() == 0 ? 1 : 0;
    for (int n : watched)
        c.setWatchPanel(n, 1);
    return c;
}

// The window's opening read on db; the seconds it took, rows its rows.
double openingRead(const db::Database &db, const ConfigRecord &config, int &rows, bool &ok)
{
    QElapsedTimer t;
    t.start();
    const ReportStatement st = initialCardHolderReport(config);
    db::RowSet report;
    ok = readReport(db, st, report).ok() && ok;
    const double secs = t.nsecsElapsed() / 1e9;
    rows = report.rowCount();
    return secs;
}

void BM_ClientOpening(benchmark::State &state)
{
    const int records = int(state.range(0));
    bench::SampleDatabase *f = bench::readyOrSkip(state, filled(records));
    if (!f)
        return;
    const ConfigRecord server = station({});
    const ConfigRecord client = state.range(1) == 25 ? station({1, 2}) : station({9});
    const db::Statement whole = initialCardHolderReport(client).statement();
    const int columns = int(cardHolderReportColumns().size());
    double best[3] = {1e9, 1e9, 1e9};
    int rows[3] = {0, 0, 0};
    bool ok = true;
    std::int64_t turn = 0;
    for (auto _ : state) {
        double secs[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const int side = (k + int(turn)) % 3;
            if (side == 0) {
                secs[0] = openingRead(f->db, server, rows[0], ok);
            } else if (side == 1) {
                secs[1] = openingRead(f->db, client, rows[1], ok);
            } else {
                QElapsedTimer t;
                t.start();
                benchmark::DoNotOptimize(bench::bareWalk(f->bare, whole, columns, &rows[2]));
                secs[2] = t.nsecsElapsed() / 1e9;
            }
        }
        ++turn;
        state.SetIterationTime(secs[1]);
        for (int s = 0; s < 3; ++s)
            best[s] = std::min(best[s], secs[s]);
    }
    if (!ok) {
        state.SkipWithError("a report read failed");
        return;
    }
    state.SetLabel(state.range(1) == 25 ? "client_with_a_quarter" : "client_with_1pct");
    state.counters["server_s"] = best[0];
    state.counters["client_s"] = best[1];
    state.counters["floor_s"] = best[2];
    state.counters["client_vs_server"] = best[1] / best[0];
    state.counters["client_vs_floor"] = best[1] / best[2];
    state.counters["server_rows"] = rows[0];
    state.counters["client_rows"] = rows[1];
    state.counters["floor_rows"] = rows[2];
}

BENCHMARK(BM_ClientOpening)
    ->ArgsProduct({{200'000, 1'000'000}, {25, 1}})
    ->ArgNames({"records", "client_pct"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The same opening reads on a file without the program's indexes (a
// backup copied by other means, a main file whose upgrade did not commit)
// beside their floors: each statement walked bare in one read on the
// second connection. Sides alternate; the iteration's time is the
// CLIENT's read. Counters (best of the iterations): server_s, client_s,
// server_floor_s, client_floor_s, server_vs_floor and client_vs_floor
// (the target: at most 2), and the rows.
void BM_NoIndexOpening(benchmark::State &state)
{
    const int records = int(state.range(0));
    bench::SampleDatabase *f = bench::readyOrSkip(state, filled(records, false));
    if (!f)
        return;
    const ConfigRecord server = station({});
    const ConfigRecord client = state.range(1) == 25 ? station({1, 2}) : station({9});
    const db::Statement wholes[2] = {initialCardHolderReport(server).statement(),
                                     initialCardHolderReport(client).statement()};
    const int columns = int(cardHolderReportColumns().size());
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    int rows[4] = {0, 0, 0, 0};
    bool ok = true;
    std::int64_t turn = 0;
    for (auto _ : state) {
        double secs[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const int side = (k + int(turn)) % 4;
            if (side < 2) {
                secs[side] = openingRead(f->db, side == 0 ? server : client, rows[side], ok);
            } else {
                QElapsedTimer t;
                t.start();
                benchmark::DoNotOptimize(bench::bareWalk(f->bare, wholes[side - 2], columns, &rows[side]));
                secs[side] = t.nsecsElapsed() / 1e9;
            }
        }
        ++turn;
        state.SetIterationTime(secs[1]);
        for (int s = 0; s < 4; ++s)
            best[s] = std::min(best[s], secs[s]);
    }
    if (!ok) {
        state.SkipWithError("a report read failed");
        return;
    }
    state.SetLabel(state.range(1) == 25 ? "no_indexes_client_with_a_quarter" : "no_indexes_client_with_1pct");
    state.counters["server_s"] = best[0];
    state.counters["client_s"] = best[1];
    state.counters["server_floor_s"] = best[2];
    state.counters["client_floor_s"] = best[3];
    state.counters["server_vs_floor"] = best[0] / best[2];
    state.counters["client_vs_floor"] = best[1] / best[3];
    state.counters["server_rows"] = rows[0];
    state.counters["client_rows"] = rows[1];
    state.counters["floor_rows"] = rows[3];
}

BENCHMARK(BM_NoIndexOpening)
    ->ArgsProduct({{200'000}, {25, 1}})
    ->ArgNames({"records", "client_pct"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// What the process keeps resident once the CLIENT's largest opening report
// (1,000,000 records, the CLIENT whose panels hold a quarter) is let go, as
// the window lets its rows go at its next report or its close. Counters (in
// MiB, from /proc/self/status): resident_before_mib as the read starts,
// resident_with_rows_mib while the rows are held, resident_after_mib once
// they are let go, and left_mib, the growth the report left behind.
void BM_ResidentAfterClientReport(benchmark::State &state)
{
    bench::SampleDatabase *f = bench::readyOrSkip(state, filled(int(state.range(0))));
    if (!f)
        return;
    const ConfigRecord client = station({1, 2});
    const ReportStatement st = initialCardHolderReport(client);
    const auto mib = [] { return double(bench::statusKiB("VmRSS:")) / 1024.0; };
    for (auto _ : state) {
        // What making the sample file left free is handed back first: the
        // figures are the report's alone.
        malloc_trim(0);
        const double before = mib();
        double held = 0;
        int rows = 0;
        {
            db::RowSet report;
            if (!readReport(f->db, st, report).ok()) {
                state.SkipWithError("the report read failed");
                return;
            }
            rows = report.rowCount();
            held = mib();
        }
        const double after = mib();
        state.counters["rows"] = rows;
        state.counters["resident_before_mib"] = before;
        state.counters["resident_with_rows_mib"] = held;
        state.counters["resident_after_mib"] = after;
        state.counters["left_mib"] = after - before;
    }
}

BENCHMARK(BM_ResidentAfterClientReport)
    ->Arg(1'000'000)
    ->ArgNames({"records"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
