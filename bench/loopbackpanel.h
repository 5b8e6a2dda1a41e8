#pragma once

// A fake panel on loopback and a command channel connected to it, commands
// addressed to serial 1A2B, panel 1: what the channel benchmarks share.
//
// Every channel benchmark runs twice over:
//   program_pacing  the channel's own timing, as the program runs it: the
//                   settle passes before every command (2001 event passes
//                   for most), the per-message event passes of a download,
//                   real deadlines;
//   no_pacing       settle passes at zero: what the channel itself costs,
//                   the loopback round trip included.

#include "fakepanel.h"
#include "protocol/commandchannel.h"
#include "protocol/paneladdress.h"

#include <benchmark/benchmark.h>

namespace vt::bench {

enum class Pacing { Program, None };

inline protocol::ChannelTiming timingFor(Pacing pacing)
{
    return pacing == Pacing::Program ? protocol::ChannelTiming{} // the program's defaults
                                     : protocol::ChannelTiming::fast(1.0); // real deadlines, no settle
}

struct LoopbackPanel
{
    static constexpr protocol::PanelAddress kTo{0x1A, 0x2B, 1};

    fake::FakePanel panel;
    protocol::CommandChannel channel;

    // Listens, sets the pacing and connects; false when the panel is not
    // reachable.
    bool start(Pacing pacing)
    {
        if (!panel.listen(QHostAddress::LocalHost, 0))
            return false;
        channel.setTiming(timingFor(pacing));
        channel.ConnectPanel(QStringLiteral("127.0.0.1"), panel.port());
        return channel.isConnected();
    }
};

// Several samples of every figure; the table shows their mean, median,
// spread and coefficient of variation. Use as ->Apply(bench::samples).
inline void samples(::benchmark::internal::Benchmark *b)
{
    b->Repetitions(3)->DisplayAggregatesOnly(true)->UseRealTime();
}

} // namespace vt::bench
