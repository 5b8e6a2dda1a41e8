#include "doors/alarmbroadcast.h"

#include "platform/networktargets.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"

#include <QUdpSocket>

namespace vt::doors {

QByteArray alarmCancelDatagram()
{
    return QByteArrayLiteral("%AS0000000**\r");
}

bool sendAlarmCancelBroadcast(const NetworkTargets &targets)
{
    QUdpSocket socket;
    // Bound where the panels expect the PC's broadcasts from; taken by the
    // search meanwhile, the datagram still goes out from a port of its own.
    socket.bind(QHostAddress::AnyIPv4, targets.pcBroadcastPort,
                QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    const QByteArray datagram = alarmCancelDatagram();
    const bool sent =
        socket.writeDatagram(datagram, targets.broadcastAddress, targets.panelBroadcastPort) == datagram.size();
    socket.close();
    return sent;
}

bool cmdClearFireAlarm_Click(MessageService &messages, SupervisorGate &gate, const NetworkTargets &targets)
{
    if (!messages.ask(Msg("Sistemdeki panellerin alarm-yangın durumları iptal edilecek. Onaylıyor musunuz?")))
        return false;
    if (!gate.RequireSupervisor())
        return false;
    return sendAlarmCancelBroadcast(targets);
}

} // namespace vt::doors
