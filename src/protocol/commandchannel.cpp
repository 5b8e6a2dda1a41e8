#include "protocol/commandchannel.h"

#include "platform/legacynumbers.h"
#include "protocol/panelcommand.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace vt::protocol {

ChannelTiming ChannelTiming::fast(double deadlineScale)
{
    ChannelTiming t;
    t.deadlineScale = deadlineScale;
    t.settleScale = 0.0;
    t.connectWaitMs = 2000;
    t.reconnectSettlePasses = 0;
    t.closeSettlePasses = 0;
    t.tickSettleMs = 0;
    return t;
}

CommandChannel::CommandChannel(const Clock &clock, QObject *parent)
    : QObject(parent), m_clock(&clock)
{
    m_waitTimer.setSingleShot(true);
    m_waitTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        if (m_wait)
            m_wait->loop->quit();
    });
}

CommandChannel::~CommandChannel()
{
    dropSocket();
}

int CommandChannel::scaledMs(double secs) const
{
    return int(std::lround(secs * 1000.0 * m_timing.deadlineScale));
}

void CommandChannel::settle(int passes)
{
    const long n = std::lround(passes * m_timing.settleScale);
    for (long i = 0; i < n; ++i)
        QCoreApplication::processEvents();
}

void CommandChannel::tickSettle()
{
    // One pass at least, then wait (serving events, not spinning) until the
    // millisecond tick has moved on by more than the settle time.
    QCoreApplication::processEvents();
    if (m_timing.tickSettleMs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(m_timing.tickSettleMs + 1, &loop, &QEventLoop::quit);
    loop.exec();
}

bool CommandChannel::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void CommandChannel::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *s = m_socket;
    m_socket.clear();
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    m_rx.clear();
    endWaits(); // nothing more can come for them
}

void CommandChannel::pullSocket()
{
    if (m_socket && m_socket->bytesAvailable() > 0)
        m_rx.append(m_socket->readAll());
}

void CommandChannel::watchSocket(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::readyRead, this, &CommandChannel::onSocketReadyRead);
    // A broken connection can bring nothing more: stop waiting for it.
    connect(socket, &QTcpSocket::disconnected, this, &CommandChannel::endWaits);
    connect(socket, &QTcpSocket::errorOccurred, this, &CommandChannel::endWaits);
}

void CommandChannel::onSocketReadyRead()
{
    if (!m_wait)
        return; // kept in the socket until a wait or discardPending takes it
    pullSocket();
    // The reply may be the one an interrupted outer wait looks for.
    for (Wait *w = m_wait; w; w = w->outer)
        if ((*w->done)())
            w->loop->quit();
}

void CommandChannel::endWaits()
{
    for (Wait *w = m_wait; w; w = w->outer)
        w->loop->quit();
}

void CommandChannel::armWaitTimer()
{
    if (m_wait)
        m_waitTimer.start(int(std::clamp<qint64>(m_wait->deadline.remainingTime(), 1, INT_MAX)));
    else
        m_waitTimer.stop();
}

void CommandChannel::ConnectPanel(const QString &ipIn, int port)
{
    if (m_inExchange)
        return; // never pull the connection from under a running exchange
    const QString ip = ipIn.trimmed();
    if (isConnected() && m_host == ip && m_port == port)
        return;

    dropSocket();
    m_host.clear();
    m_port = 0;
    settle(m_timing.reconnectSettlePasses);

    QHostAddress address;
    if (!address.setAddress(ip) || !legacy::isValidPort(port))
        return;

    m_socket = m_socketFactory ? m_socketFactory(this) : new QTcpSocket(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    watchSocket(m_socket);
    m_host = ip;
    m_port = port;
    QTcpSocket *s = m_socket;
    s->connectToHost(address, quint16(port));

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(s, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(s, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    if (s->state() != QAbstractSocket::ConnectedState && s->state() != QAbstractSocket::UnconnectedState) {
        timer.start(m_timing.connectWaitMs);
        loop.exec();
    }
    if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState) {
        // Refused or too slow: leave the channel closed, not half-open.
        m_socket->abort();
    }
}

void CommandChannel::CloseCommandSocket()
{
    if (m_inExchange)
        return;
    dropSocket();
    m_host.clear();
    m_port = 0;
    settle(m_timing.closeSettlePasses);
}

void CommandChannel::BeginBusy()
{
    m_busy = true;
    if (m_busyIndicator)
        m_busyIndicator->setBusy(true);
}

void CommandChannel::EndBusy()
{
    m_busy = false;
    if (m_busyIndicator)
        m_busyIndicator->setBusy(false);
}

bool CommandChannel::tryAcquire(const QString &owner)
{
    if (!m_owner.isEmpty() || owner.isEmpty())
        return false;
    m_owner = owner;
    return true;
}

void CommandChannel::release()
{
    m_owner.clear();
}

bool CommandChannel::sendRaw(const QByteArray &bytes)
{
    if (!isConnected())
        return false;
    const qint64 n = m_socket->write(bytes);
    m_socket->flush();
    if (n == bytes.size())
        ++m_framesSent;
    return n == bytes.size();
}

void CommandChannel::discardPending()
{
    pullSocket();
    m_rx.clear();
}

bool CommandChannel::waitFor(QDeadlineTimer deadline, const std::function<bool()> &done)
{
    pullSocket();
    if (done())
        return true;
    if (!m_socket || deadline.hasExpired())
        return false;

    // Every exchange waits, often thousands of times a minute: the loop,
    // the timer and the socket's connections are the channel's, made once;
    // a wait only says which loop they end and when. An inner wait (a
    // timer job's, from inside this wait's event loop) gets a loop of its
    // own, since one loop cannot run twice.
    QTcpSocket *s = m_socket;
    std::optional<QEventLoop> innerLoop;
    if (!m_waitLoop)
        m_waitLoop.emplace();
    QEventLoop *loop = m_waitLoop->isRunning() ? &innerLoop.emplace() : &*m_waitLoop;
    Wait wait{loop, &done, deadline, m_wait};
    m_wait = &wait;
    while (!done() && !deadline.hasExpired() && m_socket == s
           && s->state() == QAbstractSocket::ConnectedState) {
        armWaitTimer();
        loop->exec();
        pullSocket();
    }
    m_wait = wait.outer;
    armWaitTimer(); // the interrupted wait's deadline again, or none
    return done();
}

QByteArray CommandChannel::waitForChunk(QDeadlineTimer deadline)
{
    waitFor(deadline, [this] { return !m_rx.isEmpty(); });
    QByteArray out;
    out.swap(m_rx);
    return out;
}

Reply CommandChannel::RunCommandExchange(const CommandSpec &spec, const PanelAddress &to,
                                         const std::function<QByteArray()> &body)
{
    ExchangeParams p;
    p.code = spec.codeView().toByteArray();
    p.settlePasses = spec.settlePasses;
    p.deadlineSecs = spec.deadlineSecs;
    p.takeAtLeast = spec.takeAtLeast();
    p.sends = spec.sends;
    const QByteArray code = p.code;
    auto frame = [&, code] { return PanelCommand(code, to, body ? body() : QByteArray()); };
    return RunCommandExchange(frame, p);
}

Reply CommandChannel::RunCommandExchange(const std::function<QByteArray()> &buildFrame,
                                         const ExchangeParams &p)
{
    Reply reply;
    if (m_inExchange) {
        reply.status = Reply::Status::Refused;
        return reply;
    }
    m_inExchange = true;

    if (p.settlePasses == kTickSettle)
        tickSettle();
    else
        settle(p.settlePasses);

    const QByteArray frame = buildFrame();
    QByteArray needle("$");
    needle.append(p.code);

    // The whole reply: "$" + code, then the first "**" after it, wherever
    // that falls. A panel that answers with fewer data characters than the
    // command could carry has still answered: judge it now, not at the
    // deadline.
    qsizetype start = -1, end = -1;
    auto whole = [&] {
        start = m_rx.indexOf(needle);
        if (start < 0)
            return false;
        end = m_rx.indexOf("**", start + needle.size());
        return end >= 0;
    };

    const int sends = std::max(1, p.sends);
    for (int i = 0; i < sends; ++i) {
        // Whatever came late for an earlier command is not this one's answer.
        discardPending();
        QDeadlineTimer deadline(scaledMs(p.deadlineSecs), Qt::PreciseTimer);
        sendRaw(frame);
        reply.sendsMade = i + 1;
        if (waitFor(deadline, whole)) {
            reply.status = Reply::Status::Received;
            reply.text = m_rx.mid(start, end + 2 - start);
            m_rx.remove(0, end + 2);
            m_inExchange = false;
            return reply;
        }
        if (m_rx.size() >= p.takeAtLeast) {
            // No whole reply, but enough came: judge what is there.
            reply.status = Reply::Status::Received;
            reply.text = m_rx;
            m_rx.clear();
            m_inExchange = false;
            return reply;
        }
    }
    reply.status = Reply::Status::NoReply;
    m_inExchange = false;
    return reply;
}

ExchangeScope::ExchangeScope(CommandChannel &channel) : m_channel(channel)
{
    if (!m_channel.m_inExchange)
        m_held = m_channel.m_inExchange = true;
}

ExchangeScope::~ExchangeScope()
{
    if (m_held)
        m_channel.m_inExchange = false;
}

PanelOperation::PanelOperation(CommandChannel &channel, const QString &owner)
    : m_channel(channel)
{
    m_acquired = m_channel.tryAcquire(owner);
    if (m_acquired)
        m_channel.BeginBusy();
}

PanelOperation::~PanelOperation()
{
    if (!m_acquired)
        return;
    m_channel.EndBusy();
    m_channel.CloseCommandSocket();
    m_channel.release();
}

bool PanelOperation::connectPanel(QString &ipText, int port)
{
    if (!m_acquired)
        return false;
    ipText = ipText.trimmed();
    m_channel.ConnectPanel(ipText, port);
    return m_channel.isConnected();
}

} // namespace vt::protocol
