// Confirming exchanges against the fake panel on loopback with settle pacing
// at zero: the channel itself must never be what limits a bulk send.

#include "fakepanel.h"
#include "panels/paneltable.h"
#include "protocol/commandresult.h"

#include <benchmark/benchmark.h>

using namespace vt;

static void BM_ConfirmingExchange(benchmark::State &state)
{
    fake::FakePanel panel;
    panel.listen(QHostAddress::LocalHost, 0);
    PanelTable table;
    PanelRecord &p = table.slot(1);
    p.panelId = 1;
    p.ipText = QStringLiteral("127.0.0.1");
    p.connectPort = panel.port();
    p.serialHigh = 0x1A;
    p.serialLow = 0x2B;
    protocol::CommandChannel channel(table);
    channel.setTiming(protocol::ChannelTiming::fast(1.0));
    channel.ConnectPanel(p.ipText, p.connectPort);
    if (!channel.isConnected()) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    int failures = 0;
    for (auto _ : state) {
        if (protocol::runConfirmation(channel, "DC", 1, 1, [] { return QByteArray("00001"); }) != 1)
            ++failures;
    }
    state.counters["exchanges_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_ConfirmingExchange)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
