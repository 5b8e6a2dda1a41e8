// 20,000 card holders to the fake panel on loopback, settle pacing at zero,
// twice in the same process: through the panel-operation run (cancel test,
// progress, failure handling, follow-up) and as the bare "%NC" loop. The
// run's own cost per record is the difference between the two rates.

#include "alternate.h"
#include "loopbackpanel.h"
#include "sampleholders.h"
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

const std::vector<QSqlRecord> &holders()
{
    static const std::vector<QSqlRecord> rows = [] {
        std::vector<QSqlRecord> v;
        v.reserve(kHolders);
        for (int id = 1; id <= kHolders; ++id)
            v.push_back(bench::sampleHolder(id));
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

    bench::compareAlternating(state, bareLoop, throughRun, kHolders, "run", failures);
}
BENCHMARK(BM_CardHoldersRunAgainstBareLoop)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
