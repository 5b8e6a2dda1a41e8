// Confirming exchanges against the fake panel on loopback with settle pacing
// at zero: the channel itself must never be what limits a bulk send.

#include "loopbackpanel.h"
#include "protocol/commandresult.h"

#include <benchmark/benchmark.h>

using namespace vt;

static void BM_ConfirmingExchange(benchmark::State &state)
{
    bench::LoopbackPanel lp;
    if (!lp.start()) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    protocol::CommandChannel &channel = lp.channel;
    int failures = 0;
    for (auto _ : state) {
        if (protocol::runConfirmation(channel, "DC", 1, 1, [] { return QByteArray("00001"); }) != 1)
            ++failures;
    }
    state.counters["exchanges_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_ConfirmingExchange)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
