#pragma once

// Two ways of doing the same work measured in alternation: which goes first
// alternates, so neither always meets a warm cache. Wall time gives the
// rates; the thread's CPU time (the fake panel answers on the same thread)
// is the steadier measure of our own cost on a machine that other work
// shares.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace vt::bench {

inline double threadCpuSecs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Reports bare_records_per_s, <name>_records_per_s, <name>_vs_bare_pct,
// bare_cpu_us_per_record, <name>_cpu_us_per_record and the failures the two
// counted (read once all turns are done).
inline void compareAlternating(benchmark::State &state, const std::function<void()> &bare,
                               const std::function<void()> &other, double recordsPerTurn,
                               const std::string &name, const int &failures)
{
    double bareSecs = 0, otherSecs = 0, bareCpu = 0, otherCpu = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool isBare = (k == 0) == (turns % 2 == 0);
            QElapsedTimer t;
            const double cpu0 = threadCpuSecs();
            t.start();
            isBare ? bare() : other();
            (isBare ? bareSecs : otherSecs) += t.nsecsElapsed() / 1e9;
            (isBare ? bareCpu : otherCpu) += threadCpuSecs() - cpu0;
        }
        ++turns;
    }
    const double records = double(turns) * recordsPerTurn;
    state.counters["bare_records_per_s"] = records / bareSecs;
    state.counters[name + "_records_per_s"] = records / otherSecs;
    state.counters[name + "_vs_bare_pct"] = 100.0 * bareSecs / otherSecs;
    state.counters["bare_cpu_us_per_record"] = 1e6 * bareCpu / records;
    state.counters[name + "_cpu_us_per_record"] = 1e6 * otherCpu / records;
    state.counters["failures"] = failures;
}

} // namespace vt::bench
