#pragma once

// The live UDP socket: bound to the live-event port (on loopback when the
// station's targets are, else on every IPv4 address), made by the clock's
// tick when it is missing (then it sends the probe "!!!") and by the status
// refresh (which then sends "%GMS**"), re-made after an error, closed at
// shut-down.
//
// The socket lives on a reader thread of its own, which reads each datagram
// as it comes into a queue: whatever holds the window's thread (a save
// waiting out another station's write lock, a modal question) no longer
// leaves the datagrams to the system's receive buffer, which drops what
// overflows it unseen. The window's thread is woken when datagrams wait and
// takes at most 16 of them per turn of its event loop, handing each on with
// its sender; the datagrams of one turn are one arrival.
//
// The queue holds at most kLiveQueueBytes (each datagram counted with
// kLiveQueuedOverhead): a flood costs bounded memory. What does not fit is
// dropped and counted, and the count is told on the window's thread.
//
// An error re-makes the socket at most once a second: a socket that fails
// at once again (its port taken, a probe refused) cannot spin. A port that
// cannot be bound (another program holds it) is tried again so for as long
// as it fails, and told: bindRefusedChanged() when the socket's last bind
// failed and when a bind takes the port again.

#include "platform/networktargets.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <atomic>
#include <memory>

class QThread;

namespace vt::monitoring {

inline constexpr QByteArrayView kLiveProbe = "!!!";
inline constexpr int kLiveDatagramsPerTurn = 16;
inline constexpr int kLiveRemakeGapMs = 1000;
inline constexpr qsizetype kLiveQueueBytes = 8 * 1024 * 1024;
inline constexpr qsizetype kLiveQueuedOverhead = 64;

class LiveSocketReader;
struct LiveDatagramQueue;

class LiveSocket : public QObject
{
    Q_OBJECT
public:
    explicit LiveSocket(const NetworkTargets &targets, QObject *parent = nullptr);
    // Stops the reader thread (the socket closes with it).
    ~LiveSocket() override;

    // The tick: makes the socket when it is missing, and probes.
    void ensureLiveEventSocket();
    // The status refresh: makes the socket when it is missing (no probe),
    // then asks every panel for its status.
    void sendStatusRequest();
    // Shut-down: the socket is closed and gone and the reader thread ended;
    // nothing is made again. What was still queued is handed on before it
    // returns (the receiver's own closing rules apply to it).
    void closeLiveEventSocket();

    bool exists() const { return m_exists.load(); }
    // Datagrams wait to be handed on (the next turn takes them).
    bool hasPending() const;
    int pendingCount() const;
    bool isBound() const { return m_bound.load(); }
    // The last bind of the live-event port failed, and no bind took it
    // since; portTaken(): because another socket holds the port.
    bool bindRefused() const { return m_bindRefused.load(); }
    bool portTaken() const { return m_portTaken.load(); }
    quint16 liveEventPort() const { return m_targets.liveEventPort; }
    quint16 localPort() const { return m_port.load(); }
    // Sockets made so far (the first one included).
    int madeCount() const { return m_made.load(); }
    // Datagrams dropped so far because the queue was full.
    int droppedCount() const;

    // For tests: the least time between two re-makes after errors, and a
    // smaller queue.
    void setRemakeGapMs(int ms);
    void setQueueBytes(qsizetype bytes);

signals:
    void datagramArrived(const QByteArray &data, const QHostAddress &sender);
    // The datagrams handed on in one turn (at least one) have all been
    // handed on: what they bring is one arrival.
    void arrivalEnded();
    // The count of dropped datagrams grew.
    void datagramsDropped(int total);
    // bindRefused() changed (on the window's thread).
    void bindRefusedChanged(bool refused);

private:
    friend class LiveSocketReader;
    // Runs f(reader) on the reader thread and waits for it; the thread
    // starts with the first call. Nothing runs once closed.
    template<typename F>
    void onReader(F f);
    void handOn(int limit);
    void stopReader();
    void tellBindState();

    NetworkTargets m_targets;
    int m_remakeGapMs = kLiveRemakeGapMs;
    std::unique_ptr<LiveDatagramQueue> m_queue;
    QThread *m_thread;
    LiveSocketReader *m_reader = nullptr;   // lives on m_thread
    std::atomic<bool> m_exists{false};
    std::atomic<bool> m_bound{false};
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_made{0};
    std::atomic<bool> m_bindRefused{false};
    std::atomic<bool> m_portTaken{false};
    int m_toldDropped = 0;
    bool m_toldBindRefused = false;
    bool m_closed = false;
};

} // namespace vt::monitoring
