#pragma once

// Panels answering a panel search, on loopback. A FakeSearchPanel owns its
// own UDP socket and answers a "%US" search request with the bytes it is
// given (its settings reply, several replies at once, or nothing). A
// FakeSearchSegment stands for the network segment: it binds the one port
// the search request is sent to and hands every request to each of its
// panels, which answer the searcher from their own sockets, as panels on a
// LAN answer one broadcast.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QUdpSocket;

namespace vt::fake {

struct SearchRequest
{
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;
};

class FakeSearchPanel : public QObject
{
    Q_OBJECT
public:
    explicit FakeSearchPanel(QObject *parent = nullptr);
    ~FakeSearchPanel() override;

    // Binds address:port (port 0 picks a free one). Loopback only.
    bool bind(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    QHostAddress address() const;

    // "$US" + serial (4 hex digits) + panel number (3 digits) + the 224-byte
    // settings body + "**" + carriage return.
    static QByteArray searchReply(const QByteArray &serial4Hex, int panelNo, const QByteArray &body);

    // The datagrams sent back to a search request, in order; none: silent.
    void setAnswer(const QByteArray &datagram) { m_answers = {datagram}; }
    void setAnswers(const QList<QByteArray> &datagrams) { m_answers = datagrams; }

    // Answers a request (received on this panel's socket or handed over by
    // the segment) from this panel's socket; loopback senders only.
    void answer(const SearchRequest &request);

    // Sends bytes from this panel's port; loopback targets only.
    bool sendTo(const QHostAddress &to, quint16 port, const QByteArray &bytes);

    const QList<SearchRequest> &requests() const { return m_requests; }

private:
    void onReadyRead();

    QUdpSocket *m_socket = nullptr;
    QList<QByteArray> m_answers;
    QList<SearchRequest> m_requests;
};

class FakeSearchSegment : public QObject
{
    Q_OBJECT
public:
    explicit FakeSearchSegment(QObject *parent = nullptr);
    ~FakeSearchSegment() override;

    // The panels' search port of the segment (port 0 picks a free one).
    bool bind(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;

    // The panel answers every request that reaches the segment. Not owned.
    void addPanel(FakeSearchPanel *panel) { m_panels.append(panel); }

    const QList<SearchRequest> &requests() const { return m_requests; }

private:
    void onReadyRead();

    QUdpSocket *m_socket = nullptr;
    QList<FakeSearchPanel *> m_panels;
    QList<SearchRequest> m_requests;
};

} // namespace vt::fake
