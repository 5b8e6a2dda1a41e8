// Confirming exchanges against the fake panel on loopback: with the
// program's own settle pacing (what an operator waits per command) and with
// settle pacing at zero (the channel itself must never be what limits a
// bulk send).
//
// vs_raw_socket puts the zero-pacing exchange beside its ceiling in the
// same run: the same frame written on a plain socket to a fake panel of its
// own, the event loop turned until the whole reply is in. Both take turns
// (bench::compareAlternating); ratio_x is the channel's time per exchange
// over the raw socket's (goal: at most 1.25), cpu_ratio_x the same in the
// thread's CPU time.

#include "alternate.h"
#include "loopbackpanel.h"
#include "protocol/commandresult.h"
#include "protocol/panelcommand.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace vt;
using bench::Pacing;

namespace {

// The ceiling: no channel, only what any exchange on the event loop needs.
struct RawSocketPanel
{
    fake::FakePanel panel;
    QTcpSocket socket;
    QByteArray rx;
    QTimer wake; // a turn of the loop never blocks past it, should a reply be lost

    bool start()
    {
        if (!panel.listen(QHostAddress::LocalHost, 0))
            return false;
        socket.connectToHost(QHostAddress::LocalHost, panel.port());
        if (!socket.waitForConnected(2000))
            return false;
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        wake.start(100);
        const QDeadlineTimer accepted(2000);
        while (panel.connectionCount() == 0 && !accepted.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return panel.connectionCount() == 1;
    }

    // The frame the channel builds for "%DC", written, and the loop turned
    // until "$DC" ... "**" has come.
    bool exchange(const protocol::PanelAddress &to)
    {
        const QByteArray frame = protocol::PanelCommand("DC", to, QByteArray("00001"));
        socket.write(frame);
        socket.flush();
        const QDeadlineTimer deadline(2000);
        for (;;) {
            if (socket.bytesAvailable() > 0)
                rx.append(socket.readAll());
            const qsizetype start = rx.indexOf("$DC");
            if (start >= 0 && rx.indexOf("**", start + 3) >= 0)
                break;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        rx.clear();
        return true;
    }
};

} // namespace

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

static void BM_ConfirmingExchange_vs_raw_socket(benchmark::State &state)
{
    constexpr int kPerTurn = 200;
    bench::LoopbackPanel lp;
    RawSocketPanel raw;
    if (!lp.start(Pacing::None) || !raw.start()) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    int failures = 0;
    const auto bare = [&] {
        for (int i = 0; i < kPerTurn; ++i)
            if (!raw.exchange(lp.kTo))
                ++failures;
    };
    const auto channel = [&] {
        for (int i = 0; i < kPerTurn; ++i)
            if (protocol::runConfirmation(lp.channel, "DC", lp.kTo, QByteArray("00001")) != 1)
                ++failures;
    };
    bench::compareAlternating(state, bare, channel, kPerTurn, "channel", failures);
    state.counters["ratio_x"] = state.counters["bare_records_per_s"].value / state.counters["channel_records_per_s"].value;
    state.counters["cpu_ratio_x"] =
        state.counters["channel_cpu_us_per_record"].value / state.counters["bare_cpu_us_per_record"].value;
}
BENCHMARK(BM_ConfirmingExchange_vs_raw_socket)->Iterations(50)->Unit(benchmark::kMillisecond)->Apply(bench::samples);
