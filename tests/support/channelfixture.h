#pragma once

// A command channel wired to a fake panel on loopback, with deadlines cut to
// a twentieth so silence costs milliseconds. Commands go to serial 1A2B,
// panel 1.

#include "fakepanel.h"
#include "platform/clock.h"
#include "protocol/commandchannel.h"
#include "protocol/paneladdress.h"

#include <gtest/gtest.h>

namespace vt::test {

class ChannelFixture : public ::testing::Test
{
protected:
    static constexpr int kPanelNo = 1;
    static constexpr protocol::PanelAddress kTo{0x1A, 0x2B, kPanelNo};

    // The same serial with another panel number in the header.
    static constexpr protocol::PanelAddress to(int panelNo) { return {kTo.serialHigh, kTo.serialLow, panelNo}; }

    void SetUp() override
    {
        ASSERT_TRUE(panel.listen(QHostAddress::LocalHost, 0));
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
    }

    void connectChannel()
    {
        channel.ConnectPanel(QStringLiteral("127.0.0.1"), panel.port());
        ASSERT_TRUE(channel.isConnected());
    }

    fake::FakePanel panel;
    ManualClock clock{QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))};
    protocol::CommandChannel channel{clock};
};

} // namespace vt::test
