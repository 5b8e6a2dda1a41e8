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

// The panel the settings-window tests save: panel 1, serial 1A2B, named
// "Ana Giriş", at 127.0.0.1:port; its doors "Kapı 1".."Kapı 4", entries
// with relay time 3, doors 1-2 in local zone 1 and 3-4 in zone 2.
inline PanelRecord entrancePanel(int port)
{
    PanelRecord one;
    one.panelId = 1;
    one.serialHigh = 0x1A;
    one.serialLow = 0x2B;
    one.panelIp = {127, 0, 0, 1};
    one.panelTcpPort = port;
    one.panelAdi = QStringLiteral("Ana Giriş");
    one.panelMRole = {1, 1, 1, 1};
    one.loopTriggerTime = 1;
    one.panelGlobalBolge = {1, 2};
    one.panelLocalCapacityValue = {50, 150};
    one.panelLocalCapacity = {1, 1};
    for (std::size_t d = 0; d < 4; ++d) {
        one.kapiAdi[d] = QStringLiteral("Kapı %1").arg(d + 1);
        one.kapiKapiTipi[d] = 1;
        one.kapiRole[d] = 3;
        one.kapiLokalBolge[d] = d < 2 ? 1 : 2;
    }
    return one;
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
