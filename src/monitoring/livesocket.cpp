#include "monitoring/livesocket.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace vt::monitoring {

LiveSocket::LiveSocket(const NetworkTargets &targets, QObject *parent)
    : QObject(parent), m_targets(targets), m_remakeTimer(new QTimer(this))
{
    m_remakeTimer->setSingleShot(true);
    connect(m_remakeTimer, &QTimer::timeout, this, &LiveSocket::remakeAfterError);
}

LiveSocket::~LiveSocket() = default;

bool LiveSocket::isBound() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

bool LiveSocket::hasPending() const
{
    return m_socket && m_socket->hasPendingDatagrams();
}

quint16 LiveSocket::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void LiveSocket::ensureLiveEventSocket()
{
    if (m_closed || m_socket || m_remakeTimer->isActive())
        return;
    make();
    if (isBound())
        send(kLiveProbe);
}

void LiveSocket::sendStatusRequest()
{
    if (m_closed)
        return;
    if (!m_socket)
        make();
    if (isBound())
        send(QByteArrayView("%GMS**\r"));
}

void LiveSocket::closeLiveEventSocket()
{
    m_closed = true;
    m_remakeTimer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void LiveSocket::make()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
    }
    m_socket = new QUdpSocket(this);
    ++m_made;
    m_sinceMade.start();
    connect(m_socket, &QUdpSocket::readyRead, this, &LiveSocket::onReadyRead);
    connect(m_socket, &QUdpSocket::errorOccurred, this, &LiveSocket::onError);
    const QHostAddress local = m_targets.broadcastAddress.isLoopback() ? QHostAddress(QHostAddress::LocalHost)
                                                                       : QHostAddress(QHostAddress::AnyIPv4);
    m_making = true;
    const bool bound = m_socket->bind(local, m_targets.liveEventPort, QUdpSocket::DontShareAddress);
    m_making = false;
    if (!bound)
        onError();
}

void LiveSocket::send(QByteArrayView bytes)
{
    if (!m_socket)
        return;
    m_socket->writeDatagram(bytes.data(), bytes.size(), m_targets.broadcastAddress, m_targets.liveProbePort);
}

void LiveSocket::onError()
{
    if (m_making || m_closed || m_remakeTimer->isActive())
        return;
    // Not at once: the error may have come from inside a call on the
    // socket, and a socket that keeps failing must not spin.
    const qint64 since = m_sinceMade.isValid() ? m_sinceMade.elapsed() : m_remakeGapMs;
    m_remakeTimer->start(int(std::max<qint64>(0, m_remakeGapMs - since)));
}

void LiveSocket::remakeAfterError()
{
    if (m_closed)
        return;
    make();
    if (isBound())
        send(kLiveProbe);
}

void LiveSocket::onReadyRead()
{
    int read = 0;
    for (int n = 0; n < kLiveDatagramsPerTurn; ++n) {
        if (!m_socket || !m_socket->hasPendingDatagrams())
            break;
        const QNetworkDatagram d = m_socket->receiveDatagram(2048);
        if (!d.isValid())
            continue;
        ++read;
        emit datagramArrived(d.data(), d.senderAddress());
    }
    if (read > 0)
        emit arrivalEnded();
}

} // namespace vt::monitoring
