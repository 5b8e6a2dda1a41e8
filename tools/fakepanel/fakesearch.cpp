/*
 * Two loopback UDP endpoints that stand in for a panel search. A FakeSearchPanel records every
 * datagram it gets and answers "%US" requests with its configured datagrams. A FakeSearchSegment
 * receives requests on one shared port and hands each to every added panel, which answers from its
 * own socket. The searcher therefore sees replies arriving from different ports. Both classes read
 * all pending datagrams on each readyRead.
 */
#include "fakesearch.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace vt::fake {

namespace {

bool isSearchRequest(const QByteArray &data)
{
    return data.startsWith("%US");
}

SearchRequest take(QUdpSocket *socket)
{
    const QNetworkDatagram d = socket->receiveDatagram();
    // The sender's address and port are kept so the answer can go back to the asker.
    return {d.data(), d.senderAddress(), quint16(d.senderPort())};
}

} // namespace

FakeSearchPanel::FakeSearchPanel(QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeSearchPanel::onReadyRead);
}

FakeSearchPanel::~FakeSearchPanel() = default;

bool FakeSearchPanel::bind(const QHostAddress &address, quint16 port)
{
    // A non-loopback address is refused before the socket is touched, so nothing is bound.
    if (!address.isLoopback())
        return false; // the fake panel never leaves this machine
    return m_socket->bind(address, port);
}

quint16 FakeSearchPanel::port() const { return m_socket->localPort(); }
QHostAddress FakeSearchPanel::address() const { return m_socket->localAddress(); }

QByteArray FakeSearchPanel::searchReply(const QByteArray &serial4Hex, int panelNo, const QByteArray &body)
{
    // Example: serial "AB", panel 7 gives "$US" + "00AB" + "007" + body + "**\r". A longer serial
    // is cut to its first four characters.
    return "$US" + serial4Hex.left(4).rightJustified(4, '0') + QByteArray::number(panelNo).rightJustified(3, '0')
           + body + "**\r";
}

void FakeSearchPanel::answer(const SearchRequest &request)
{
    // The request is recorded before the "%US" check, so requests() also lists datagrams that got
    // no answer.
    m_requests.append(request);
    if (!isSearchRequest(request.data))
        return;
    // An empty answer list sends nothing. Each datagram is sent in list order, and a failed send
    // does not stop the rest.
    for (const QByteArray &datagram : m_answers)
        sendTo(request.sender, request.senderPort, datagram);
}

bool FakeSearchPanel::sendTo(const QHostAddress &to, quint16 port, const QByteArray &bytes)
{
    if (!to.isLoopback())
        return false;
    // A failed write (-1) or a short write returns false.
    return m_socket->writeDatagram(bytes, to, port) == bytes.size();
}

void FakeSearchPanel::onReadyRead()
{
    while (m_socket->hasPendingDatagrams())
        answer(take(m_socket));
}

FakeSearchSegment::FakeSearchSegment(QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeSearchSegment::onReadyRead);
}

FakeSearchSegment::~FakeSearchSegment() = default;

bool FakeSearchSegment::bind(const QHostAddress &address, quint16 port)
{
    if (!address.isLoopback())
        return false;
    return m_socket->bind(address, port);
}

quint16 FakeSearchSegment::port() const { return m_socket->localPort(); }

void FakeSearchSegment::onReadyRead()
{
    while (m_socket->hasPendingDatagrams()) {
        const SearchRequest request = take(m_socket);
        // The segment records the request, and each panel records it again in answer().
        m_requests.append(request);
        for (FakeSearchPanel *panel : m_panels)
            panel->answer(request);
    }
}

} // namespace vt::fake
