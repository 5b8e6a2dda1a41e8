/*
 * A loopback UDP panel that records and announces every datagram it gets. It passes each "%"
 * datagram, by its two-character code, to a script that returns reply bytes and a delay; empty
 * bytes mean no reply. The constructor installs the default "DS" acknowledgement, and the other
 * settings methods replace that one script. For the live side, setLiveTarget must come before
 * sendLive. Once a target is set, status answers go there instead of back to the asker.
 */
#include "fakeudp.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>

namespace vt::fake {

FakeUdpPanel::FakeUdpPanel(QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeUdpPanel::onReadyRead);
    // A fresh panel therefore acknowledges "%DS" at once.
    ackSettings();
}

FakeUdpPanel::~FakeUdpPanel() = default;

bool FakeUdpPanel::bind(const QHostAddress &address, quint16 port)
{
    if (!address.isLoopback())
        return false; // the fake panel never leaves this machine
    return m_socket->bind(address, port);
}

quint16 FakeUdpPanel::port() const { return m_socket->localPort(); }
QHostAddress FakeUdpPanel::address() const { return m_socket->localAddress(); }

QByteArray FakeUdpPanel::settingsAck(const UdpDatagram &d)
{
    // Example: data "%DS1A2B001..." has address "1A2B001", giving "$DS1A2B001O**".
    return "$DS" + d.address() + "O**";
}

void FakeUdpPanel::setScript(const QByteArray &code, Script script) { m_scripts[code] = std::move(script); }

void FakeUdpPanel::ackSettings(int delayMs)
{
    setScript("DS", [delayMs](const UdpDatagram &d) { return UdpAnswer{settingsAck(d), delayMs}; });
}

void FakeUdpPanel::silentSettings()
{
    setScript("DS", [](const UdpDatagram &) { return UdpAnswer{}; });
}

void FakeUdpPanel::ackSettingsAsSerial(const QByteArray &serial4Hex)
{
    setScript("DS", [serial4Hex](const UdpDatagram &d) {
        // Keeps the datagram's panel number (address characters 4..6) but replaces its serial.
        return UdpAnswer{"$DS" + serial4Hex.left(4) + d.address().mid(4, 3) + "O**"};
    });
}

void FakeUdpPanel::ackSettingsAsPanel(int panelNo)
{
    setScript("DS", [panelNo](const UdpDatagram &d) {
        const QByteArray no = QByteArray::number(panelNo).rightJustified(3, '0');
        // Keeps the datagram's serial and replaces its number; for example, panelNo 7 becomes
        // "007".
        return UdpAnswer{"$DS" + d.address().left(4) + no + "O**"};
    });
}

void FakeUdpPanel::rawSettingsAnswer(const QByteArray &bytes)
{
    setScript("DS", [bytes](const UdpDatagram &) { return UdpAnswer{bytes}; });
}

QByteArray FakeUdpPanel::liveEvent(const LiveEventFields &f)
{
    // The value is padded with zeros and then cut to its last width digits. Example: 123456 at
    // width 5 gives "23456".
    auto digits = [](qint64 v, int width) { return QByteArray::number(v).rightJustified(width, '0').right(width); };
    // With a four-character serial, the parts are 3+4+3+1+1+1+5+10+12+2 = 42 characters.
    return "%CD" + f.serial.left(4) + digits(f.panel, 3) + digits(f.door, 1) + digits(f.code, 1)
        + digits(f.direction, 1) + digits(f.userId, 5) + digits(f.card, 10)
        + f.when.toString(QStringLiteral("ddMMyyHHmmss")).toLatin1() + "**";
}

QByteArray FakeUdpPanel::statusMessage(const StatusFields &f)
{
    auto digits = [](qint64 v, int width) { return QByteArray::number(v).rightJustified(width, '0').right(width); };
    // Lines and doors are padded on the right with '0' and cut to four. The parts come to
    // 4+4+3+4+4+4+4+2+1+2 = 32 characters.
    return "%CMS" + f.serial.left(4) + digits(f.panel, 3) + f.lines.leftJustified(4, '0').left(4)
        + f.doors.leftJustified(4, '0').left(4) + digits(f.count1, 4) + digits(f.count2, 4) + "00" + f.fire + "**";
}

QByteArray FakeUdpPanel::liveDatagram(const QByteArray &messages)
{
    QByteArray d = messages + '\r';
    // Example: a 42-character event plus "\r" is 43 bytes and gets no padding. A 32-character
    // status message plus "\r" is 33 bytes and gets ten blanks.
    if (d.size() < 43)
        d.append(QByteArray(43 - d.size(), ' '));
    return d;
}

void FakeUdpPanel::setLiveTarget(const QHostAddress &to, quint16 port)
{
    m_liveTarget = to;
    m_livePort = port;
}

bool FakeUdpPanel::sendLive(const QByteArray &messages)
{
    // A port of 0 means setLiveTarget was never given a port, so nothing is sent.
    if (m_livePort == 0)
        return false;
    return sendTo(m_liveTarget, m_livePort, liveDatagram(messages));
}

void FakeUdpPanel::answerStatusRequests(const StatusFields &status)
{
    const QByteArray message = statusMessage(status);
    // Other "%GM" datagrams get no answer. With a live target set, the message goes there and the
    // asker receives nothing directly.
    setScript("GM", [this, message](const UdpDatagram &d) {
        if (!d.data.startsWith("%GMS**"))
            return UdpAnswer{};
        if (m_livePort != 0) {
            sendLive(message);
            return UdpAnswer{};
        }
        return UdpAnswer{liveDatagram(message)};
    });
}

void FakeUdpPanel::silentStatusRequests()
{
    // With no "GM" script, onReadyRead skips "%GM" datagrams, so they go unanswered.
    m_scripts.remove("GM");
}

int FakeUdpPanel::probesReceived() const
{
    // Only datagrams that are exactly "!!!" count. They start without '%', so no script ever
    // answers them.
    return int(std::count_if(m_datagrams.cbegin(), m_datagrams.cend(),
                             [](const UdpDatagram &d) { return d.data == "!!!"; }));
}

int FakeUdpPanel::statusRequestsReceived() const
{
    return int(std::count_if(m_datagrams.cbegin(), m_datagrams.cend(),
                             [](const UdpDatagram &d) { return d.data.startsWith("%GMS**"); }));
}

bool FakeUdpPanel::sendTo(const QHostAddress &to, quint16 port, const QByteArray &bytes)
{
    if (!to.isLoopback())
        return false;
    return m_socket->writeDatagram(bytes, to, port) == bytes.size();
}

void FakeUdpPanel::onReadyRead()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram nd = m_socket->receiveDatagram();
        UdpDatagram d{nd.data(), nd.senderAddress(), quint16(nd.senderPort())};
        // The datagram is recorded and emitted before any script runs, so unanswered and
        // unscripted datagrams still appear.
        m_datagrams.append(d);
        emit datagramReceived(d);
        if (!d.data.startsWith('%') || !m_scripts.contains(d.code()))
            continue;
        const UdpAnswer a = m_scripts[d.code()](d);
        if (a.bytes.isEmpty())
            continue;
        if (a.delayMs <= 0) {
            sendTo(d.sender, d.senderPort, a.bytes);
        } else {
            // The datagram and bytes are captured by value. With this panel as context, the reply
            // is dropped if the panel is destroyed first.
            QTimer::singleShot(a.delayMs, this, [this, d, bytes = a.bytes] { sendTo(d.sender, d.senderPort, bytes); });
        }
    }
}

} // namespace vt::fake
