#pragma once

// The panels' side of the settings port on loopback: records every datagram
// it receives and answers a "%DS" settings datagram with a short "$DS"
// acknowledgement, by script (acknowledge, stay silent, answer as another
// serial or panel number, answer late or too long).
//
// Bound to the live probe port it is also a panel's live side: it records
// the station's probes ("!!!"), answers the status request "%GMS**" with its
// status message, and sends live access events and status messages from
// its own address to the station's live port.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>

class QUdpSocket;

namespace vt::fake {

struct UdpDatagram
{
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;

    QByteArray code() const { return data.mid(1, 2); }       // after "%"
    QByteArray address() const { return data.mid(3, 7); }    // serial + panel number
};

// A live access event as a panel sends it (42 characters).
struct LiveEventFields
{
    QByteArray serial = "1A2B";   // four hexadecimal digits
    int panel = 1;
    int door = 1;
    int code = 1;                 // 0 denied, 1 granted, 2 anti-passback, 3 without a name, 4 undefined
    int direction = 1;            // 1 entry, 2 exit
    int userId = 1;
    qint64 card = 0;
    QDateTime when;
};

// A status message (32 characters): line and door digits for doors 1..4,
// the two local zones' counts, the fire-alarm digit.
struct StatusFields
{
    QByteArray serial = "1A2B";
    int panel = 1;
    QByteArray lines = "0000";    // 0 on line
    QByteArray doors = "2222";    // 1 open, 2 closed
    int count1 = 0;
    int count2 = 0;
    char fire = '0';
};

struct UdpAnswer
{
    QByteArray bytes; // sent back to the sender; empty: stay silent
    int delayMs = 0;
};

class FakeUdpPanel : public QObject
{
    Q_OBJECT
public:
    using Script = std::function<UdpAnswer(const UdpDatagram &)>;

    explicit FakeUdpPanel(QObject *parent = nullptr);
    ~FakeUdpPanel() override;

    // Binds address:port (port 0 picks a free one). Loopback only.
    bool bind(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    QHostAddress address() const;

    // "$DS" + the datagram's serial and panel number + "O**".
    static QByteArray settingsAck(const UdpDatagram &d);

    // Scripts per command code; "DS" is acknowledged unless told otherwise,
    // any other code gets no answer.
    void setScript(const QByteArray &code, Script script);
    void ackSettings(int delayMs = 0);
    void silentSettings();
    // Acknowledge as if another panel had: its serial / its panel number.
    void ackSettingsAsSerial(const QByteArray &serial4Hex);
    void ackSettingsAsPanel(int panelNo);
    void rawSettingsAnswer(const QByteArray &bytes);

    // The live side. The messages as a panel writes them:
    static QByteArray liveEvent(const LiveEventFields &f);
    static QByteArray statusMessage(const StatusFields &f);
    // A datagram of at least 43 bytes around messages (shorter ones are
    // not read by the station): a carriage return and blanks behind them.
    static QByteArray liveDatagram(const QByteArray &messages);
    // Where live messages go (the station's live port).
    void setLiveTarget(const QHostAddress &to, quint16 port);
    bool sendLive(const QByteArray &messages);
    // "%GMS**" is answered with this status message (to the live target,
    // else to the asker); empty: not answered.
    void answerStatusRequests(const StatusFields &status);
    void silentStatusRequests();
    int probesReceived() const;
    int statusRequestsReceived() const;

    // Sends bytes from this panel's port; loopback targets only.
    bool sendTo(const QHostAddress &to, quint16 port, const QByteArray &bytes);

    const QList<UdpDatagram> &datagrams() const { return m_datagrams; }
    void clearDatagrams() { m_datagrams.clear(); }

signals:
    void datagramReceived(const vt::fake::UdpDatagram &datagram);

private:
    void onReadyRead();

    QUdpSocket *m_socket = nullptr;
    QHash<QByteArray, Script> m_scripts;
    QList<UdpDatagram> m_datagrams;
    QHostAddress m_liveTarget;
    quint16 m_livePort = 0;
};

} // namespace vt::fake
