/*
 * Builds the loopback targets: default ports, broadcasts sent to 127.0.0.1.
 */
#include "platform/networktargets.h"

namespace vt {

NetworkTargets NetworkTargets::loopback()
{
    NetworkTargets t;
    t.broadcastAddress = QHostAddress(QHostAddress::LocalHost);
    return t;
}

} // namespace vt
