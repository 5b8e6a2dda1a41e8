#pragma once

// Fake panels on 127.0.0.1 kept by panel-table slot, for the tests that run
// panel operations against them.

#include "fakepanel.h"
#include "loopbackslots.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vt::test {

using FakePanels = std::map<int, std::unique_ptr<fake::FakePanel>>;

// A fake panel listening on a loopback port of its own, kept in `fakes`
// under `slot`, with slot `slot` of `table` pointing at it (serial
// serialHigh/slot, panel number = slot).
inline fake::FakePanel &addLoopbackPanel(PanelTable &table, FakePanels &fakes, int slot, int serialHigh = 0x4C)
{
    auto p = std::make_unique<fake::FakePanel>();
    EXPECT_TRUE(p->listen(QHostAddress::LocalHost, 0));
    configureLoopbackSlot(table, slot, p->port(), serialHigh);
    fake::FakePanel &ref = *p;
    fakes[slot] = std::move(p);
    return ref;
}

} // namespace vt::test
