#pragma once

// The command channel: one TCP connection to one panel at a time, and the
// exchange every command procedure runs on it (settle, send, wait for the
// whole reply or the deadline, hand back what came).
//
// Waiting keeps the event loop running (timers, live events and clicks on
// other windows are served) but sleeps on socket signals and a monotonic
// deadline instead of spinning. ChannelTiming scales every deadline and
// settle count so tests and benchmarks run at loopback speed.

#include "platform/clock.h"
#include "protocol/commandtable.h"
#include "protocol/paneladdress.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QTcpSocket;

namespace vt::protocol {

// The main window (or a test) shows the busy state.
class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    virtual void setBusy(bool busy) = 0;
};

struct ChannelTiming
{
    double deadlineScale = 1.0;        // multiplies every deadline S
    double settleScale = 1.0;          // multiplies every settle count N (0: none)
    int connectWaitMs = 2000;          // how long a connect may take
    int reconnectSettlePasses = 10001; // event passes before a new connection
    int closeSettlePasses = 5;         // event passes after closing
    int tickSettleMs = 5;              // the tick settle of "%NG" / "%TN"

    // Loopback speed: no settle passes, deadlines shrunk to scale.
    static ChannelTiming fast(double deadlineScale = 0.05);
};

struct ExchangeParams
{
    QByteArray code;        // the reply code looked for
    int settlePasses = 0;   // N, or kTickSettle
    int deadlineSecs = 2;   // S
    int takeAtLeast = 13;   // without a whole reply, nothing shorter is judged
    int sends = 1;          // silent sends before giving up
};

// A reply is whole at the first "**" after its "$" and code, wherever that
// falls: it is judged at once, however long the command's reply could be.
// Its serial and panel number are not compared with the frame's: the
// connection already names the panel, and a panel whose number differs from
// its slot still answers for itself.
struct Reply
{
    enum class Status {
        Received, // text holds the reply (from its "$" through "**"), or at
                  // the deadline everything that came when no whole reply did
        NoReply,  // nothing judgeable arrived before the deadline
        Refused,  // another exchange holds the channel; nothing was sent
    };
    Status status = Status::NoReply;
    QByteArray text;
    int sendsMade = 0;

    bool received() const { return status == Status::Received; }
};

class CommandChannel : public QObject
{
    Q_OBJECT
public:
    explicit CommandChannel(const Clock &clock = systemClock(), QObject *parent = nullptr);
    ~CommandChannel() override;

    const Clock &clock() const { return *m_clock; }
    void setClock(const Clock &clock) { m_clock = &clock; }

    void setTiming(const ChannelTiming &t) { m_timing = t; }
    const ChannelTiming &timing() const { return m_timing; }
    int scaledMs(double secs) const;

    void setBusyIndicator(BusyIndicator *b) { m_busyIndicator = b; }

    // Where the socket of a new connection comes from (a plain QTcpSocket
    // when unset). A fuzz target hands in an in-process socket that serves
    // scripted reply bytes, so the whole exchange runs without a network.
    using SocketFactory = std::function<QTcpSocket *(QObject *parent)>;
    void setSocketFactory(SocketFactory factory) { m_socketFactory = std::move(factory); }

    // Connects to ip:port (ip trimmed). An open connection is kept only when
    // host and port both match. Returns when connected, refused, or after
    // the connect wait; the caller asks isConnected().
    void ConnectPanel(const QString &ip, int port);
    bool isConnected() const;
    QString remoteHost() const { return m_host; }
    int remotePort() const { return m_port; }

    // Closes the connection; whatever was waiting is discarded.
    void CloseCommandSocket();

    // The busy state does not nest: one EndBusy ends any number of BeginBusy.
    void BeginBusy();
    void EndBusy();
    bool isBusy() const { return m_busy; }

    // One panel operation at a time holds the channel, from connect to close.
    bool tryAcquire(const QString &owner);
    void release();
    bool isHeld() const { return !m_owner.isEmpty(); }
    QString owner() const { return m_owner; }

    // Runs one command's exchange: settle, build the frame (after the
    // settle, so clock fields are fresh), empty the receive buffer, send,
    // wait for the whole reply. The header carries `to`.
    Reply RunCommandExchange(const CommandSpec &spec, const PanelAddress &to,
                             const std::function<QByteArray()> &body = {});
    Reply RunCommandExchange(const std::function<QByteArray()> &frame, const ExchangeParams &p);
    bool inExchange() const { return m_inExchange; }

    // Building blocks for the exchanges that depart from the common one
    // (the record stream).
    void settle(int passes);
    bool sendRaw(const QByteArray &bytes);
    void discardPending();
    // Waits until bytes arrive or the deadline passes; returns what arrived.
    QByteArray waitForChunk(QDeadlineTimer deadline);

    // Frames sent so far on this object (counts, for diagnostics and tests).
    quint64 framesSent() const { return m_framesSent; }

private:
    friend class ExchangeScope;
    // A wait on the socket in progress; an inner one (a timer job's, run
    // from the outer wait's event loop) links to the one it interrupts.
    struct Wait
    {
        QEventLoop *loop;
        const std::function<bool()> *done;
        QDeadlineTimer deadline;
        Wait *outer;
    };

    void dropSocket();
    void pullSocket();
    bool waitFor(QDeadlineTimer deadline, const std::function<bool()> &done);
    void tickSettle();
    // The socket's signals and the deadline timer, connected once per
    // socket and once per channel: a wait only points them at its loop.
    void watchSocket(QTcpSocket *socket);
    void onSocketReadyRead();
    void endWaits(); // every wait in progress stops (the socket is gone)
    void armWaitTimer();

    const Clock *m_clock;
    ChannelTiming m_timing;
    BusyIndicator *m_busyIndicator = nullptr;
    SocketFactory m_socketFactory;
    QPointer<QTcpSocket> m_socket;
    QString m_host;
    int m_port = 0;
    QByteArray m_rx;
    bool m_busy = false;
    bool m_inExchange = false;
    QString m_owner;
    quint64 m_framesSent = 0;
    Wait *m_wait = nullptr;
    std::optional<QEventLoop> m_waitLoop; // the outermost wait's (made at the first); an inner wait makes its own
    QTimer m_waitTimer;     // the innermost wait's deadline
};

// Marks the channel as carrying an exchange for the scope's lifetime, for
// the exchanges that depart from the common one (the record stream): a
// timer job that tries a command meanwhile is refused instead of emptying
// the receive buffer under the stream.
class ExchangeScope
{
public:
    explicit ExchangeScope(CommandChannel &channel);
    ~ExchangeScope();
    ExchangeScope(const ExchangeScope &) = delete;
    ExchangeScope &operator=(const ExchangeScope &) = delete;
    bool held() const { return m_held; }

private:
    CommandChannel &m_channel;
    bool m_held = false;
};

// The road of a panel operation: holds the channel and the busy state for
// its lifetime and always closes the connection at the end.
class PanelOperation
{
public:
    PanelOperation(CommandChannel &channel, const QString &owner);
    ~PanelOperation();
    PanelOperation(const PanelOperation &) = delete;
    PanelOperation &operator=(const PanelOperation &) = delete;

    // False when another operation holds the channel: nothing may be sent.
    bool acquired() const { return m_acquired; }

    // Trims the panel's address, writes it back (the slot's IpText) and
    // connects to it.
    bool connectPanel(QString &ipText, int port);

    CommandChannel &channel() { return m_channel; }

private:
    CommandChannel &m_channel;
    bool m_acquired = false;
};

} // namespace vt::protocol
