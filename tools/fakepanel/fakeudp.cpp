#include "fakeudp.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace vt::fake {

FakeUdpPanel::FakeUdpPanel(QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeUdpPanel::onReadyRead);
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
        return UdpAnswer{"$DS" + serial4Hex.left(4) + d.address().mid(4, 3) + "O**"};
    });
}

void FakeUdpPanel::ackSettingsAsPanel(int panelNo)
{
    setScript("DS", [panelNo](const UdpDatagram &d) {
        const QByteArray no = QByteArray::number(panelNo).rightJustified(3, '0');
        return UdpAnswer{"$DS" + d.address().left(4) + no + "O**"};
    });
}

void FakeUdpPanel::rawSettingsAnswer(const QByteArray &bytes)
{
    setScript("DS", [bytes](const UdpDatagram &) { return UdpAnswer{bytes}; });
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
            QTimer::singleShot(a.delayMs, this, [this, d, bytes = a.bytes] { sendTo(d.sender, d.senderPort, bytes); });
        }
    }
}

} // namespace vt::fake
