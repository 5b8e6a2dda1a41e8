#pragma once

// A fake panel on loopback and a command channel connected to it through
// slot 1 (serial 1A2B, panel 1), with settle pacing at zero: what the
// channel benchmarks share.

#include "fakepanel.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"

namespace vt::bench {

struct LoopbackPanel
{
    fake::FakePanel panel;
    PanelTable table;
    protocol::CommandChannel channel{table};

    // Listens, fills slot 1 and connects; false when the panel is not reachable.
    bool start()
    {
        if (!panel.listen(QHostAddress::LocalHost, 0))
            return false;
        PanelRecord &p = table.slot(1);
        p.panelId = 1;
        p.ipText = QStringLiteral("127.0.0.1");
        p.connectPort = panel.port();
        p.serialHigh = 0x1A;
        p.serialLow = 0x2B;
        table.setCurrentPanel(1);
        channel.setTiming(protocol::ChannelTiming::fast(1.0)); // real deadlines, no settle pacing
        channel.ConnectPanel(p.ipText, p.connectPort);
        return channel.isConnected();
    }
};

} // namespace vt::bench
