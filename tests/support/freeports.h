#pragma once

// Ports the system has free at this moment, on 127.0.0.1, for a station
// whose network targets go through its settings file: the file knows no
// "any port" (0 reads as the site default), and a site default (4113, 4114,
// 11000, 11001) may be held by a quick start running beside the tests,
// whose fake panel would answer a test's search or settings and send it
// live events.

#include "platform/networktargets.h"

#include <QTcpServer>
#include <QUdpSocket>

namespace vt::test {

inline quint16 freeUdpPort()
{
    QUdpSocket s;
    return s.bind(QHostAddress::LocalHost, 0) ? s.localPort() : 0;
}

inline quint16 freeTcpPort()
{
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

// Every target on 127.0.0.1, every port one nobody listens on now.
inline NetworkTargets loopbackTargetsOnFreePorts()
{
    NetworkTargets t = NetworkTargets::loopback();
    t.pcBroadcastPort = freeUdpPort();
    t.panelBroadcastPort = freeUdpPort();
    t.liveEventPort = freeUdpPort();
    t.liveProbePort = freeUdpPort();
    t.defaultCommandPort = freeTcpPort();
    return t;
}

} // namespace vt::test
