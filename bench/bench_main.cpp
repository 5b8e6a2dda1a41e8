// Google Benchmark's main with a Qt application object, so benchmarks can
// run sockets and event loops (with VT_BENCH_WIDGETS: a widget application).
#ifdef VT_BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <benchmark/benchmark.h>

#include "runtempdir.h"

int main(int argc, char **argv)
{
#ifdef VT_BENCH_WIDGETS
    // Windows are built offscreen unless a platform is asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    vt::bench::removeRunTempDirs();
    return 0;
}
