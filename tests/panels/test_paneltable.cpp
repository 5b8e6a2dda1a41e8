#include "panels/paneltable.h"

#include <gtest/gtest.h>

using vt::PanelRecord;
using vt::PanelTable;

namespace {
PanelRecord usable()
{
    PanelRecord p;
    p.ipText = vt::fixedText(QStringLiteral("127.0.0.1"), PanelRecord::kIpTextWidth);
    p.connectPort = 5600;
    p.serialHigh = 0x1A;
    p.serialLow = 0x2B;
    p.panelId = 3;
    return p;
}
} // namespace

TEST(PanelTable, ConfiguredRule)
{
    struct Case { const char *what; std::function<void(PanelRecord &)> change; bool configured; };
    const Case cases[] = {
        {"complete", [](PanelRecord &) {}, true},
        {"panel id 0", [](PanelRecord &p) { p.panelId = 0; }, false},
        {"blank address", [](PanelRecord &p) { p.ipText = QString(17, u' '); }, false},
        {"0.0.0.0 passes the address test", [](PanelRecord &p) { p.ipText = QStringLiteral("0.0.0.0"); }, true},
        {"no port", [](PanelRecord &p) { p.connectPort = 0; }, false},
        {"serial 0001", [](PanelRecord &p) { p.serialHigh = 0; p.serialLow = 1; }, true},
        {"serial high 256 reads as 00", [](PanelRecord &p) { p.serialHigh = 256; p.serialLow = 0; }, false},
        {"serial 0000", [](PanelRecord &p) { p.serialHigh = 0; p.serialLow = 0; }, false},
    };
    for (const auto &c : cases) {
        PanelRecord p = usable();
        c.change(p);
        EXPECT_EQ(vt::isPanelConfigured(p), c.configured) << c.what;
    }
}

TEST(PanelTable, SlotsAndScratch)
{
    PanelTable t;
    EXPECT_EQ(t.currentPanel(), 1);
    EXPECT_EQ(t.currentDoor(), 0);
    EXPECT_EQ(t.panelRowCount(), 64);
    t.slot(5) = usable();
    EXPECT_TRUE(t.isPanelConfigured(5));
    EXPECT_FALSE(t.isPanelConfigured(6));
    EXPECT_FALSE(t.isPanelConfigured(0));
    EXPECT_FALSE(t.isPanelConfigured(256));
    // A bad slot number lands on a scratch record that never keeps values.
    t.slot(300).panelId = 9;
    EXPECT_EQ(t.slot(300).panelId, 0);
    t.clearSlot(5);
    EXPECT_EQ(t.slot(5), PanelRecord{});
    EXPECT_EQ(vt::fixedText(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(vt::fixedText(QString(20, u'x'), 16).size(), 16);
}

TEST(PanelTable, CommandAddresses)
{
    // Most commands carry the current slot's serial whatever panel number
    // the caller writes; the door commands take the slot numbered like the
    // Panel ID they are given, which for a panel whose Panel ID differs from
    // its slot is another slot's serial.
    PanelTable t;
    t.slot(1) = usable();
    t.slot(5).serialHigh = 0x0C;
    t.slot(5).serialLow = 0x0D;
    t.setCurrentPanel(1);
    using vt::protocol::PanelAddress;
    EXPECT_EQ(t.currentAddress(9), (PanelAddress{0x1A, 0x2B, 9}));
    EXPECT_EQ(t.address(5, 5), (PanelAddress{0x0C, 0x0D, 5}));
    EXPECT_EQ(t.address(1, t.slot(1).panelId), (PanelAddress{0x1A, 0x2B, 3}));
    // A slot outside the table has no serial.
    EXPECT_EQ(t.address(256, 256), (PanelAddress{0, 0, 256}));
}
