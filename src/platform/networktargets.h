#pragma once

// Every address and port the program sends to or listens on. Real sites run
// with the defaults; the quick start and every test use loopback and ports
// of their own, so nothing leaves the machine.

#include <QHostAddress>
#include <QString>

namespace vt {

struct NetworkTargets
{
    // Where the panel search, the settings broadcast and the fire-alarm
    // cancel broadcast are sent.
    QHostAddress broadcastAddress{QStringLiteral("255.255.255.255")};
    quint16 pcBroadcastPort = 4114;    // local port of the search/settings socket
    quint16 panelBroadcastPort = 4113; // panels listen here for search and settings
    quint16 liveEventPort = 11001;     // panels send live events and status here
    quint16 liveProbePort = 11000;     // the PC's probe goes to this port
    quint16 defaultCommandPort = 5600; // command channel port of a new slot

    // Everything on 127.0.0.1 (ports as given), for tests and the quick start.
    // The station's settings file keeps them (StationSettings).
    static NetworkTargets loopback();
};

} // namespace vt
