#include "platform/networktargets.h"

#include <QSettings>

namespace vt {

NetworkTargets NetworkTargets::loopback()
{
    NetworkTargets t;
    t.broadcastAddress = QHostAddress(QHostAddress::LocalHost);
    return t;
}

NetworkTargets NetworkTargets::load(QSettings &s)
{
    NetworkTargets t;
    s.beginGroup(QStringLiteral("Network"));
    const QString addr = s.value(QStringLiteral("BroadcastAddress"), t.broadcastAddress.toString()).toString();
    QHostAddress parsed;
    if (parsed.setAddress(addr))
        t.broadcastAddress = parsed;
    auto port = [&s](const char *key, quint16 def) {
        bool ok = false;
        const uint v = s.value(QLatin1String(key), def).toUInt(&ok);
        return ok && v >= 1 && v <= 65535 ? quint16(v) : def;
    };
    t.pcBroadcastPort = port("PcBroadcastPort", t.pcBroadcastPort);
    t.panelBroadcastPort = port("PanelBroadcastPort", t.panelBroadcastPort);
    t.liveEventPort = port("LiveEventPort", t.liveEventPort);
    t.liveProbePort = port("LiveProbePort", t.liveProbePort);
    t.defaultCommandPort = port("DefaultCommandPort", t.defaultCommandPort);
    s.endGroup();
    return t;
}

void NetworkTargets::save(QSettings &s) const
{
    s.beginGroup(QStringLiteral("Network"));
    s.setValue(QStringLiteral("BroadcastAddress"), broadcastAddress.toString());
    s.setValue(QStringLiteral("PcBroadcastPort"), pcBroadcastPort);
    s.setValue(QStringLiteral("PanelBroadcastPort"), panelBroadcastPort);
    s.setValue(QStringLiteral("LiveEventPort"), liveEventPort);
    s.setValue(QStringLiteral("LiveProbePort"), liveProbePort);
    s.setValue(QStringLiteral("DefaultCommandPort"), defaultCommandPort);
    s.endGroup();
}

} // namespace vt
