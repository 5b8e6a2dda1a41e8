#pragma once

// The live UDP socket: bound to the live-event port (on loopback when the
// station's targets are, else on every IPv4 address), made by the clock's
// tick when it is missing (then it sends the probe "!!!") and by the status
// refresh (which then sends "%GMS**"), re-made after an error, closed at
// shut-down. It reads at most 16 datagrams per turn of the event loop and
// hands each on with its sender; the datagrams of one turn are one arrival.
//
// An error re-makes it at most once a second: a socket that fails at once
// again (its port taken, a probe refused) cannot spin the event loop.

#include "platform/networktargets.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

class QTimer;
class QUdpSocket;

namespace vt::monitoring {

inline constexpr QByteArrayView kLiveProbe = "!!!";
inline constexpr int kLiveDatagramsPerTurn = 16;
inline constexpr int kLiveRemakeGapMs = 1000;

class LiveSocket : public QObject
{
    Q_OBJECT
public:
    explicit LiveSocket(const NetworkTargets &targets, QObject *parent = nullptr);
    ~LiveSocket() override;

    // The tick: makes the socket when it is missing, and probes.
    void ensureLiveEventSocket();
    // The status refresh: makes the socket when it is missing (no probe),
    // then asks every panel for its status.
    void sendStatusRequest();
    // Shut-down: closed and gone; nothing is made again.
    void closeLiveEventSocket();

    bool exists() const { return m_socket != nullptr; }
    // Datagrams wait to be read (the next turn reads them).
    bool hasPending() const;
    bool isBound() const;
    quint16 localPort() const;
    // Sockets made so far (the first one included).
    int madeCount() const { return m_made; }

    // For tests: the least time between two re-makes after errors.
    void setRemakeGapMs(int ms) { m_remakeGapMs = ms; }

signals:
    void datagramArrived(const QByteArray &data, const QHostAddress &sender);
    // The datagrams read in one turn (at least one) have all been handed on:
    // what they bring is one arrival.
    void arrivalEnded();

private:
    void make();
    void send(QByteArrayView bytes);
    void onError();
    void onReadyRead();
    void remakeAfterError();

    NetworkTargets m_targets;
    QUdpSocket *m_socket = nullptr;
    QTimer *m_remakeTimer;
    QElapsedTimer m_sinceMade;
    int m_made = 0;
    int m_remakeGapMs = kLiveRemakeGapMs;
    bool m_closed = false;
    bool m_making = false;
};

} // namespace vt::monitoring
