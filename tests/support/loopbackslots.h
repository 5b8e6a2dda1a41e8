#pragma once

// Panel-table slots that point at loopback, for the tests that run panel
// operations against fake panels: a fake panel's port, or a port nobody
// listens on.

#include "panels/paneltable.h"

#include <QHostAddress>
#include <QTcpServer>

namespace vt::test {

// Slot `slot` addressed to 127.0.0.1:port, serial serialHigh/slot, panel
// number = slot.
inline void configureLoopbackSlot(PanelTable &table, int slot, int port, int serialHigh = 0x4C)
{
    PanelRecord &r = table.slot(slot);
    r.ipText = QStringLiteral("127.0.0.1").leftJustified(PanelRecord::kIpTextWidth);
    r.connectPort = port;
    r.serialHigh = serialHigh;
    r.serialLow = slot;
    r.panelId = slot;
}

// A loopback port nobody listens on; 0 when none could be had.
inline quint16 unusedLoopbackPort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

} // namespace vt::test
