#pragma once

// The panels' side of the settings port on loopback: records every datagram
// it receives and answers a "%DS" settings datagram with a short "$DS"
// acknowledgement, by script (acknowledge, stay silent, answer as another
// serial or panel number, answer late or too long).

#include <QByteArray>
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
};

} // namespace vt::fake
