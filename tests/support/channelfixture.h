#pragma once

// A command channel wired to a fake panel on loopback, with deadlines cut to
// a twentieth so silence costs milliseconds.

#include "fakepanel.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"

#include <gtest/gtest.h>

namespace vt::test {

class ChannelFixture : public ::testing::Test
{
protected:
    static constexpr int kSlot = 1;
    static constexpr int kPanelNo = 1;

    void SetUp() override
    {
        ASSERT_TRUE(panel.listen(QHostAddress::LocalHost, 0));
        PanelRecord &p = table.slot(kSlot);
        p.panelId = kPanelNo;
        p.ipText = fixedText(QStringLiteral("127.0.0.1"), PanelRecord::kIpTextWidth);
        p.connectPort = panel.port();
        p.serialHigh = 0x1A;
        p.serialLow = 0x2B;
        table.setCurrentPanel(kSlot);
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
    }

    void connectChannel()
    {
        channel.ConnectPanel(table.slot(kSlot).ipText, table.slot(kSlot).connectPort);
        ASSERT_TRUE(channel.isConnected());
    }

    fake::FakePanel panel;
    PanelTable table;
    ManualClock clock{QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))};
    protocol::CommandChannel channel{table, clock};
};

} // namespace vt::test
