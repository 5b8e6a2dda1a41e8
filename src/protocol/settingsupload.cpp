/*
 * Builds the "DS" settings frame and delivers it by two routes. SendPanelSettings sends it over
 * the connected command channel and waits for a confirmation. BroadcastPanelSettings sends it by
 * UDP through SettingsBroadcastChannel. broadcastAndWait opens a socket for one upload, sends the
 * frame and runs a local event loop. The loop ends when onReadyRead sees a matching
 * acknowledgement, when the deadline passes or when the socket is closed. The two methods share
 * m_awaiting, m_acknowledged, m_sentTo, m_sentToBroadcast, m_ackSerial and m_wait. closeSocket
 * ends every path through broadcastAndWait.
 */
#include "protocol/settingsupload.h"

#include "protocol/commandresult.h"
#include "protocol/panelcommand.h"
#include "protocol/panelsettingsrecord.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <cmath>

namespace vt::protocol {

namespace {

// One code serves three purposes: it names the frame, the confirmation over the channel and the
// text an acknowledgement must carry.
const QByteArrayView kCode("DS");

// The error pointer is optional; with null the text is dropped and the caller sees only the return
// code.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

SettingsFrame panelSettingsFrame(const PanelRecord &settings, const PanelAddress &to, int cardCount)
{
    // A record that cannot be encoded gives empty bytes and the encoder's error, so nothing can be
    // sent from it.
    const EncodedSettings body = encodePanelSettingsRecord(settings, cardCount);
    if (!body.ok())
        return {{}, body.error};
    return {PanelCommand(kCode, to, body.bytes), {}};
}

bool isSettingsAcknowledgement(QByteArrayView datagram, QByteArrayView serial)
{
    // The size cap is checked first, so a longer datagram is rejected even when it starts with a
    // valid acknowledgement.
    if (datagram.size() > SettingsBroadcastChannel::kMaxAckBytes)
        return false;
    const qsizetype dollar = datagram.indexOf('$');
    // For "$DS" followed by the serial, the '$' is at 0, the comparison starts at 1, and the
    // datagram needs at least 1 + 2 + serial-length bytes.
    const qsizetype at = dollar < 0 ? 0 : dollar + 1;
    if (datagram.size() < at + kCode.size() + serial.size())
        return false;
    return datagram.sliced(at, kCode.size()) == kCode
        && datagram.sliced(at + kCode.size(), serial.size()) == serial;
}

bool isBroadcastAddress(const QHostAddress &address)
{
    if (address.isBroadcast())
        return true;
    // Every call walks each interface's address entries. ConvertV4MappedToIPv4 lets an IPv4-mapped
    // IPv6 address match its IPv4 form.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : interfaces)
        for (const QNetworkAddressEntry &e : ni.addressEntries())
            if (!e.broadcast().isNull() && e.broadcast().isEqual(address, QHostAddress::ConvertV4MappedToIPv4))
                return true;
    return false;
}

SettingsBroadcastChannel::SettingsBroadcastChannel(const NetworkTargets &targets, QObject *parent)
    : QObject(parent), m_targets(targets)
{
}

SettingsBroadcastChannel::~SettingsBroadcastChannel()
{
    // If an upload is waiting, its local event loop is told to return before the socket goes.
    if (m_wait)
        m_wait->quit();
    closeSocket();
}

quint16 SettingsBroadcastChannel::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void SettingsBroadcastChannel::closeSocket()
{
    // Clearing m_awaiting makes onReadyRead ignore anything still queued, even when there is no
    // socket to close.
    m_awaiting = false;
    if (!m_socket)
        return;
    QUdpSocket *s = m_socket;
    // m_socket is nulled first, so the wait loop's m_socket == s test sees that the upload ended.
    // Disconnecting keeps readyRead from reaching onReadyRead; the event loop deletes the socket
    // later.
    m_socket = nullptr;
    s->disconnect(this);
    s->close();
    s->deleteLater();
}

void SettingsBroadcastChannel::onReadyRead()
{
    QUdpSocket *s = m_socket;
    if (!s)
        return;
    // Every pending datagram is read, including ignored ones, so stale ones do not stay queued for
    // the next readyRead.
    while (s->hasPendingDatagrams()) {
        const QNetworkDatagram d = s->receiveDatagram();
        if (!m_awaiting || m_acknowledged)
            continue;
        // When the frame went to a single address, only that address may acknowledge it; after a
        // broadcast any sender is heard.
        if (!m_sentToBroadcast
            && !d.senderAddress().isEqual(m_sentTo, QHostAddress::ConvertV4MappedToIPv4))
            continue; // someone else answering for the panel we wrote to
        if (!isSettingsAcknowledgement(d.data(), m_ackSerial))
            continue;
        m_acknowledged = true;
        if (m_wait)
            m_wait->quit();
    }
}

int SettingsBroadcastChannel::broadcastAndWait(const QByteArray &frame, const QByteArray &ackSerial,
                                               QString *error)
{
    // Only one upload runs at a time: an existing socket means another broadcastAndWait has not
    // returned yet.
    if (m_socket) {
        setError(error, QStringLiteral("Panel ayarları gönderimi zaten sürüyor."));
        return -1;
    }

    // Listening on loopback is enough when the targets are loopback; a site
    // must hear panels on every interface.
    const QHostAddress bindTo = m_targets.broadcastAddress.isLoopback() ? QHostAddress(QHostAddress::LocalHost)
                                                                        : QHostAddress(QHostAddress::AnyIPv4);
    m_socket = new QUdpSocket(this);
    QUdpSocket *s = m_socket;
    // The slot is connected before binding, so a datagram arriving right after bind is not missed.
    connect(s, &QUdpSocket::readyRead, this, &SettingsBroadcastChannel::onReadyRead);
    if (!s->bind(bindTo, m_targets.pcBroadcastPort)) {
        // Said as the panel search says it: which port, where, and why.
        setError(error, QStringLiteral("Panel ayarları için UDP portu açılamadı: %1:%2\n%3")
                            .arg(bindTo.toString())
                            .arg(m_targets.pcBroadcastPort)
                            .arg(s->errorString()));
        closeSocket();
        return -1;
    }

    // Target, serial and flags are set before the send, so an acknowledgement arriving during the
    // send is judged against this upload.
    m_sentTo = m_targets.broadcastAddress;
    m_sentToBroadcast = isBroadcastAddress(m_sentTo);
    m_ackSerial = ackSerial;
    // An acknowledgement from before this upload is not this upload's.
    m_acknowledged = false;
    emit opened(s->localPort());

    m_awaiting = true;
    // A short or failed write counts as a failure, not as a wait without an acknowledgement.
    const qint64 sent = s->writeDatagram(frame, m_sentTo, m_targets.panelBroadcastPort);
    if (sent != frame.size()) {
        setError(error, QStringLiteral("Panel ayarları gönderilemedi: %1").arg(s->errorString()));
        closeSocket();
        return -1;
    }

    // With deadlineScale 1 the wait is 10 × 1000 = 10000 ms; with 0.01 it is 100 ms.
    const int waitMs = int(std::lround(kAckDeadlineSecs * 1000.0 * m_timing.deadlineScale));
    QDeadlineTimer deadline(waitMs, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_wait = &loop;
    // exec() can return early when onReadyRead or the destructor quits it, so the loop re-checks
    // the acknowledgement, the deadline and whether its socket is still open. The timer is
    // restarted with the remaining time, and at least 1 ms.
    while (!m_acknowledged && !deadline.hasExpired() && m_socket == s) {
        timer.start(std::max<qint64>(1, deadline.remainingTime()));
        loop.exec();
    }
    m_wait = nullptr;

    // The flag is read and then reset, so the next upload starts unacknowledged.
    const bool acknowledged = m_acknowledged;
    m_acknowledged = false; // consumed
    closeSocket();
    return acknowledged ? 1 : 0;
}

int SendPanelSettings(CommandChannel &channel, const PanelRecord &settings, const PanelAddress &to,
                      int cardCount, QString *error)
{
    const EncodedSettings body = encodePanelSettingsRecord(settings, cardCount);
    // A record that cannot be encoded returns -1 before anything is written to the channel.
    if (!body.ok()) {
        setError(error, body.error);
        return -1;
    }
    return runConfirmation(channel, kCode, to, body.bytes);
}

int BroadcastPanelSettings(SettingsBroadcastChannel &udp, const PanelRecord &settings, const PanelAddress &to,
                           int cardCount, QString *error)
{
    const SettingsFrame frame = panelSettingsFrame(settings, to, cardCount);
    if (!frame.ok()) {
        setError(error, frame.error);
        return -1;
    }
    // The acknowledgement is matched on the serial digits of `to`, built from its high and low
    // serial parts.
    return udp.broadcastAndWait(frame.bytes, serialDigits(to.serialHigh, to.serialLow), error);
}

} // namespace vt::protocol
