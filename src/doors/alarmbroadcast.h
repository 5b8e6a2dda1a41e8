#pragma once

// Cancelling the alarm and fire-alarm state of every panel at once: one
// datagram to the panels' settings port, no panel connected, no answer
// awaited.

#include <QByteArray>

namespace vt {
class MessageService;
class SupervisorGate;
struct NetworkTargets;
}

namespace vt::doors {

// "%AS" with serial "0000" and panel number "000", no body, CR.
QByteArray alarmCancelDatagram();

// From pcBroadcastPort to panelBroadcastPort of broadcastAddress. The socket
// is closed at once: nothing reads it, and the panel search and the settings
// upload wait on that port. A step that fails is passed over; true when the
// datagram went out.
bool sendAlarmCancelBroadcast(const NetworkTargets &targets);

// The button: its question, the administrator gate, the datagram. True when
// it was sent.
bool cmdClearFireAlarm_Click(MessageService &messages, SupervisorGate &gate, const NetworkTargets &targets);

} // namespace vt::doors
