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
    // Windows are built offscreen unless a platform is asked for, on the
    // tests' large screen, so no window is made smaller to fit a small one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VT_BENCH_SCREEN);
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
