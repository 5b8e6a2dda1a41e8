// 20,000 card holders to the fake panel on loopback, settle pacing at zero,
// twice in the same process: through the panel-operation run (cancel test,
// progress, failure handling, follow-up) and as the bare "%NC" loop. The
// run's own cost per record is the difference between the two rates.

#include "loopbackpanel.h"
#include "panels/panellistmodel.h"
#include "panels/paneloperationrun.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/cardholdercommands.h"
#include "settings/messageservice.h"

#include <QElapsedTimer>
#include <QSqlField>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

using namespace vt;

namespace {

constexpr int kHolders = 20000;

QSqlRecord holder(int id)
{
    const std::pair<const char *, QVariant> cols[] = {
        {"ID", id},
        {"Kart ID", qlonglong(3000000000LL + id)},
        {"Sifre", id % 10000},
        {"Gecis Modu", 1},
        {"Grup No", 1 + id % 50},
        {"Grup Takvimi Aktif", 0},
        {"Gecici Grup Aktif", 0},
        {"Grup Takvimi No", 1},
        {"Gecici Grup No", 0},
        {"Gecici Grup Saat", QVariant()},
        {"Gecici Grup Tarih", QStringLiteral("2025-06-30")},
    };
    QSqlRecord r;
    for (const auto &[name, value] : cols) {
        QSqlField f(QString::fromLatin1(name), value.isValid() ? value.metaType() : QMetaType::fromType<QString>());
        f.setValue(value);
        r.append(f);
    }
    return r;
}

double threadCpuSecs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

const std::vector<QSqlRecord> &holders()
{
    static const std::vector<QSqlRecord> rows = [] {
        std::vector<QSqlRecord> v;
        v.reserve(kHolders);
        for (int id = 1; id <= kHolders; ++id)
            v.push_back(holder(id));
        return v;
    }();
    return rows;
}

// The main window's progress bar, reduced to what it costs to call.
struct CountingProgress final : panels::RunProgress
{
    void showProgress(int maximum) override { max = maximum; }
    void setProgressValue(int v) override { value = v; }
    void hideProgress() override { ++hidden; }
    int max = 0, value = 0, hidden = 0;
};

} // namespace

// Both sends in alternation on one connection to one fake panel, so load on
// the machine hits them alike; the ratio of the two rates is the measure.
static void BM_CardHoldersRunAgainstBareLoop(benchmark::State &state)
{
    bench::LoopbackPanel lp;
    if (!lp.start(bench::Pacing::None)) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    // The run connects through slot 1 of a panel table of its own.
    PanelTable table;
    PanelRecord &p = table.slot(1);
    p.panelId = 1;
    p.ipText = QStringLiteral("127.0.0.1");
    p.connectPort = lp.panel.port();
    p.serialHigh = bench::LoopbackPanel::kTo.serialHigh;
    p.serialLow = bench::LoopbackPanel::kTo.serialLow;
    table.setCurrentPanel(1);
    const auto &rows = holders();
    panels::PanelListModel lists;
    ScriptedMessages messages;
    panels::StationAccess station = panels::StationAccess::serverStation();
    panels::OpenPanelSettingsEditor openEditor;
    panels::PanelSelection selection(table, lists, station, messages, openEditor);
    CountingProgress progress;
    int cancel = 0;
    int failures = 0;

    panels::PanelOperationPlan op;
    op.owner = QStringLiteral("send users");
    op.select = [&] { return int(rows.size()); };
    op.testsCancel = true;
    op.command = [&](protocol::CommandChannel &ch, int slot, int i) {
        return panels::stepResult(protocol::SendUserRecord(ch, table.address(slot, slot), rows[size_t(i)]).value);
    };
    op.recordFailure = [&](int, int, panels::RunScope) {
        ++failures;
        return panels::RunFailure::goOn();
    };
    op.followUp = [&](protocol::CommandChannel &ch, int slot) {
        return panels::stepResult(protocol::SendUserCount(ch, table.address(slot, slot), kHolders));
    };
    op.followUpFailure = [&](int, panels::RunScope) {
        ++failures;
        return panels::RunFailure::goOn();
    };
    panels::PanelOperationRun run(lp.channel, selection, messages);
    run.withProgress(&progress).withCancelFlag(&cancel);

    auto bareLoop = [&] {
        lp.channel.ConnectPanel(p.ipText, p.connectPort);
        for (const QSqlRecord &row : rows)
            if (protocol::SendUserRecord(lp.channel, bench::LoopbackPanel::kTo, row).value != 1)
                ++failures;
        if (protocol::SendUserCount(lp.channel, bench::LoopbackPanel::kTo, kHolders) != 1)
            ++failures;
        lp.channel.CloseCommandSocket();
    };
    auto throughRun = [&] {
        if (run.run(op) != panels::RunOutcome::Completed)
            ++failures;
    };

    // Wall time gives the rates; the thread's CPU time (the fake panel
    // answers on the same thread) is the steadier measure of our own cost
    // on a machine that other work shares.
    double bareSecs = 0, runSecs = 0, bareCpu = 0, runCpu = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        // Alternate which goes first, so neither always meets a warm cache.
        for (int k = 0; k < 2; ++k) {
            const bool bare = (k == 0) == (turns % 2 == 0);
            QElapsedTimer t;
            const double cpu0 = threadCpuSecs();
            t.start();
            bare ? bareLoop() : throughRun();
            (bare ? bareSecs : runSecs) += t.nsecsElapsed() / 1e9;
            (bare ? bareCpu : runCpu) += threadCpuSecs() - cpu0;
        }
        ++turns;
    }
    const double records = double(turns) * kHolders;
    state.counters["bare_records_per_s"] = records / bareSecs;
    state.counters["run_records_per_s"] = records / runSecs;
    state.counters["run_vs_bare_pct"] = 100.0 * bareSecs / runSecs;
    state.counters["bare_cpu_us_per_record"] = 1e6 * bareCpu / records;
    state.counters["run_cpu_us_per_record"] = 1e6 * runCpu / records;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_CardHoldersRunAgainstBareLoop)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
