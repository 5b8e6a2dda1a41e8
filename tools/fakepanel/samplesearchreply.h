#pragma once

// The settings a search finds the sample fake panel with (the quick start's
// vt-fakepanel and the screenshot tool's stations give the same reply).

#include "fakesearch.h"
#include "protocol/panelsettingsrecord.h"

#include <QHostAddress>

namespace vt::fake {

// The settings reply of serial 1A2B, panel 1: this host and command port,
// the doors as a new panel has them, both local zones in global zone 1 (a
// zone 0 would be stored as it came while the settings window shows it as
// 1, and the zone reports would find nobody in it).
inline QByteArray sampleSearchReply(const QHostAddress &host, quint16 commandPort, QString &error)
{
    PanelRecord p;
    p.panelAdi = QStringLiteral("Fake Panel");
    const quint32 ip = host.toIPv4Address();
    p.panelIp = {int((ip >> 24) & 0xFF), int((ip >> 16) & 0xFF), int((ip >> 8) & 0xFF), int(ip & 0xFF)};
    p.panelSubnet = {255, 0, 0, 0};
    p.panelTcpPort = commandPort;
    p.loopTriggerTime = 1;
    p.panelLocalCapacityValue = {1000, 1000};
    p.panelGlobalBolge = {1, 1};
    for (int d = 0; d < 4; ++d) {
        const auto i = std::size_t(d);
        p.kapiAktif[i] = d == 0 ? 1 : 0;
        p.kapiAdi[i] = QStringLiteral("Kapi %1").arg(d + 1);
        p.kapiRole[i] = 1;
        p.kapiKapiTipi[i] = 1;
        p.kapiGecisModu[i] = 1;
        p.kapiLokalBolge[i] = 1;
    }
    const protocol::EncodedSettings body = protocol::encodePanelSettingsRecord(p, 1);
    if (!body.ok()) {
        error = body.error;
        return {};
    }
    return FakeSearchPanel::searchReply("1A2B", 1, body.bytes);
}

} // namespace vt::fake
