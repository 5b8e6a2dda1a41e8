// Confirming exchanges against the fake panel on loopback: with the
// program's own settle pacing (what an operator waits per command) and with
// settle pacing at zero (the channel itself must never be what limits a
// bulk send).

#include "loopbackpanel.h"
#include "protocol/commandresult.h"

#include <benchmark/benchmark.h>

using namespace vt;
using bench::Pacing;

static void BM_ConfirmingExchange(benchmark::State &state, Pacing pacing)
{
    bench::LoopbackPanel lp;
    if (!lp.start(pacing)) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    protocol::CommandChannel &channel = lp.channel;
    int failures = 0;
    for (auto _ : state) {
        if (protocol::runConfirmation(channel, "DC", lp.kTo, QByteArray("00001")) != 1)
            ++failures;
    }
    state.counters["exchanges_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
}
// The paced exchange costs milliseconds: fewer of them make a sample.
BENCHMARK_CAPTURE(BM_ConfirmingExchange, program_pacing, Pacing::Program)
    ->Iterations(500)->Unit(benchmark::kMicrosecond)->Apply(bench::samples);
BENCHMARK_CAPTURE(BM_ConfirmingExchange, no_pacing, Pacing::None)
    ->Iterations(10000)->Unit(benchmark::kMicrosecond)->Apply(bench::samples);
