#pragma once

// Handing a panel its whole settings record: over the command channel to
// the panel we are connected to, or by UDP to the panels' settings port for
// a panel that cannot be reached by TCP yet (a new or misaddressed one).
//
// The UDP acknowledgement is believed only while we wait for it and only
// from the panel we addressed: its serial must be echoed (not its panel
// number: the upload may be what changes it), and when the settings went to
// one address rather than a broadcast address, the answer must come from
// there.

#include "platform/networktargets.h"
#include "protocol/commandchannel.h"
#include "protocol/paneladdress.h"
#include "protocol/panelrecord.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;
class QEventLoop;

namespace vt::protocol {

// The "%DS" frame addressed to `to` carrying `settings` (the callers pass
// the slot's own record and serial). bytes is empty and error says why when
// the record cannot be sent.
struct SettingsFrame
{
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
SettingsFrame panelSettingsFrame(const PanelRecord &settings, const PanelAddress &to, int cardCount);

// A datagram that acknowledges a settings upload to the panel whose serial
// digits are `serial`: at most 18 bytes, "DS" after its first "$" (or at its
// start when it has none), followed by that serial. The panel number after
// it is not compared.
bool isSettingsAcknowledgement(QByteArrayView datagram, QByteArrayView serial);

// True for 255.255.255.255 and for the broadcast address of any local
// network this machine is on.
bool isBroadcastAddress(const QHostAddress &address);

// The UDP socket of the settings upload. It exists only while an upload
// waits for its acknowledgement, bound to the PC's settings port and
// sending to the panels' settings port of the broadcast address.
class SettingsBroadcastChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAckDeadlineSecs = 10;
    static constexpr int kMaxAckBytes = 18;

    explicit SettingsBroadcastChannel(const NetworkTargets &targets, QObject *parent = nullptr);
    ~SettingsBroadcastChannel() override;

    void setTargets(const NetworkTargets &t) { m_targets = t; }
    const NetworkTargets &targets() const { return m_targets; }
    // Only deadlineScale is used: tests shrink the ten-second wait.
    void setTiming(const ChannelTiming &t) { m_timing = t; }

    // Sends frame and waits for the acknowledgement of the panel whose
    // serial digits are ackSerial. 1 acknowledged, 0 none by the deadline,
    // -1 the socket could not be bound or the send failed (error tells
    // which). The socket is closed again in every case; an acknowledgement
    // counts only for the upload that is waiting for it.
    int broadcastAndWait(const QByteArray &frame, const QByteArray &ackSerial, QString *error = nullptr);

    bool isOpen() const { return m_socket != nullptr; }
    // The bound port while open (tests that bind port 0 read it here).
    quint16 localPort() const;

signals:
    // The socket is bound and the settings are about to go out.
    void opened(quint16 localPort);

private:
    void onReadyRead();
    void closeSocket();

    NetworkTargets m_targets;
    ChannelTiming m_timing;
    QUdpSocket *m_socket = nullptr; // only while an upload runs
    QEventLoop *m_wait = nullptr;
    QByteArray m_ackSerial;
    QHostAddress m_sentTo;
    bool m_sentToBroadcast = true;
    bool m_awaiting = false;
    bool m_acknowledged = false;
};

// Over the connected command channel. 1 the panel answered "$DS", -1 another
// reply (or a record that cannot be sent: nothing goes out, error says
// why), 0 no reply by the deadline.
int SendPanelSettings(CommandChannel &channel, const PanelRecord &settings, const PanelAddress &to,
                      int cardCount, QString *error = nullptr);

// By UDP. 1 acknowledged in time, -1 nothing could be sent (error says
// why), 0 no acknowledgement.
int BroadcastPanelSettings(SettingsBroadcastChannel &udp, const PanelRecord &settings, const PanelAddress &to,
                           int cardCount, QString *error = nullptr);

} // namespace vt::protocol
