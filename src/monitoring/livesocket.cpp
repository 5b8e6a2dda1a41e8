#include "monitoring/livesocket.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <deque>
#include <limits>
#include <vector>

namespace vt::monitoring {

namespace {

// The largest datagram read whole.
constexpr qint64 kDatagramRead = 2048;
// Datagrams the reader takes in one turn of its own loop: a flood never
// keeps a close or a status request waiting behind it.
constexpr int kReadsPerReaderTurn = 256;

} // namespace

struct LiveDatagramQueue
{
    struct Entry
    {
        QByteArray data;
        QHostAddress sender;
    };

    static qsizetype cost(const QByteArray &data) { return data.size() + kLiveQueuedOverhead; }

    QMutex mutex;
    std::deque<Entry> entries;
    qsizetype bytes = 0;
    qsizetype capacity = kLiveQueueBytes;
    int dropped = 0;
    // A hand-on is on its way to the window's thread: one wake is enough
    // however many datagrams come before it runs.
    bool wakePosted = false;
};

// Everything that touches the socket, on the reader thread.
class LiveSocketReader : public QObject
{
public:
    LiveSocketReader(const NetworkTargets &targets, int remakeGapMs, LiveSocket &owner, LiveDatagramQueue &queue)
        : m_targets(targets), m_remakeGapMs(remakeGapMs), m_owner(owner), m_queue(queue),
          m_remakeTimer(new QTimer(this))
    {
        m_remakeTimer->setSingleShot(true);
        connect(m_remakeTimer, &QTimer::timeout, this, &LiveSocketReader::remakeAfterError);
    }

    void ensure()
    {
        if (m_closed || m_socket || m_remakeTimer->isActive())
            return;
        make();
        if (bound())
            send(kLiveProbe);
    }

    void statusRequest()
    {
        if (m_closed)
            return;
        if (!m_socket)
            make();
        if (bound())
            send(QByteArrayView("%GMS**\r"));
    }

    // What the socket already holds is queued before it goes: a datagram
    // that came in while the window was closing is handed on, not lost
    // with the socket.
    void close()
    {
        m_closed = true;
        m_remakeTimer->stop();
        if (m_socket)
            read(std::numeric_limits<int>::max());
        dropSocket();
    }

    void setRemakeGapMs(int ms) { m_remakeGapMs = ms; }

private:
    bool bound() const { return m_socket && m_socket->state() == QAbstractSocket::BoundState; }

    void publish()
    {
        m_owner.m_exists = m_socket != nullptr;
        m_owner.m_bound = bound();
        m_owner.m_port = m_socket ? m_socket->localPort() : quint16(0);
    }

    void dropSocket()
    {
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->close();
            // Perhaps inside one of its own signals: it goes once that has
            // returned.
            m_socket->deleteLater();
            m_socket = nullptr;
        }
        publish();
    }

    void make()
    {
        dropSocket();
        m_socket = new QUdpSocket(this);
        ++m_owner.m_made;
        m_sinceMade.start();
        connect(m_socket, &QUdpSocket::readyRead, this, [this] { read(kReadsPerReaderTurn); });
        connect(m_socket, &QUdpSocket::errorOccurred, this, &LiveSocketReader::onError);
        const QHostAddress local = m_targets.broadcastAddress.isLoopback() ? QHostAddress(QHostAddress::LocalHost)
                                                                           : QHostAddress(QHostAddress::AnyIPv4);
        m_making = true;
        const bool isBound = m_socket->bind(local, m_targets.liveEventPort, QUdpSocket::DontShareAddress);
        m_making = false;
        publishBind(!isBound, !isBound && m_socket->error() == QAbstractSocket::AddressInUseError);
        publish();
        if (!isBound)
            onError();
    }

    // Whether the last bind failed, told on the window's thread when it
    // changed.
    void publishBind(bool refused, bool taken)
    {
        m_owner.m_portTaken = taken;
        if (m_owner.m_bindRefused.exchange(refused) != refused)
            QMetaObject::invokeMethod(
                &m_owner, [owner = &m_owner] { owner->tellBindState(); }, Qt::QueuedConnection);
    }

    void send(QByteArrayView bytes)
    {
        if (m_socket)
            m_socket->writeDatagram(bytes.data(), bytes.size(), m_targets.broadcastAddress, m_targets.liveProbePort);
    }

    void onError()
    {
        publish();
        if (m_making || m_closed || m_remakeTimer->isActive())
            return;
        // Not at once: the error may have come from inside a call on the
        // socket, and a socket that keeps failing must not spin.
        const qint64 since = m_sinceMade.isValid() ? m_sinceMade.elapsed() : m_remakeGapMs;
        m_remakeTimer->start(int(std::max<qint64>(0, m_remakeGapMs - since)));
    }

    void remakeAfterError()
    {
        if (m_closed)
            return;
        make();
        if (bound())
            send(kLiveProbe);
    }

    void read(int limit)
    {
        for (int n = 0; n < limit && m_socket && m_socket->hasPendingDatagrams(); ++n) {
            const QNetworkDatagram d = m_socket->receiveDatagram(kDatagramRead);
            if (d.isValid())
                enqueue(d.data(), d.senderAddress());
        }
    }

    void enqueue(const QByteArray &data, const QHostAddress &sender)
    {
        bool wake = false;
        {
            QMutexLocker lock(&m_queue.mutex);
            const qsizetype cost = LiveDatagramQueue::cost(data);
            if (m_queue.bytes + cost > m_queue.capacity) {
                ++m_queue.dropped;
            } else {
                m_queue.entries.push_back({data, sender});
                m_queue.bytes += cost;
            }
            wake = !m_queue.wakePosted;
            m_queue.wakePosted = true;
        }
        if (wake)
            QMetaObject::invokeMethod(
                &m_owner, [owner = &m_owner] { owner->handOn(kLiveDatagramsPerTurn); }, Qt::QueuedConnection);
    }

    NetworkTargets m_targets;
    int m_remakeGapMs;
    LiveSocket &m_owner;
    LiveDatagramQueue &m_queue;
    QUdpSocket *m_socket = nullptr;
    QTimer *m_remakeTimer;
    QElapsedTimer m_sinceMade;
    bool m_closed = false;
    bool m_making = false;
};

LiveSocket::LiveSocket(const NetworkTargets &targets, QObject *parent)
    : QObject(parent), m_targets(targets), m_queue(std::make_unique<LiveDatagramQueue>()), m_thread(new QThread(this))
{
    m_thread->setObjectName(QStringLiteral("liveSocketReader"));
}

LiveSocket::~LiveSocket()
{
    stopReader();
}

template<typename F>
void LiveSocket::onReader(F f)
{
    if (m_closed)
        return;
    if (!m_reader) {
        // The thread starts with the first socket: a window that never
        // makes one runs none.
        m_reader = new LiveSocketReader(m_targets, m_remakeGapMs, *this, *m_queue);
        m_reader->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, m_reader, &QObject::deleteLater);
        m_thread->start();
    }
    QMetaObject::invokeMethod(m_reader, [r = m_reader, f = std::move(f)] { f(*r); }, Qt::BlockingQueuedConnection);
}

void LiveSocket::stopReader()
{
    if (!m_reader)
        return;
    QMetaObject::invokeMethod(m_reader, [r = m_reader] { r->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    m_reader = nullptr; // deleted on its own thread as that finished
}

void LiveSocket::ensureLiveEventSocket()
{
    if (m_exists)
        return;
    onReader([](LiveSocketReader &r) { r.ensure(); });
}

void LiveSocket::sendStatusRequest()
{
    onReader([](LiveSocketReader &r) { r.statusRequest(); });
}

void LiveSocket::closeLiveEventSocket()
{
    if (m_closed)
        return;
    stopReader();
    m_closed = true;
    handOn(std::numeric_limits<int>::max());
}

bool LiveSocket::hasPending() const
{
    return pendingCount() > 0;
}

int LiveSocket::pendingCount() const
{
    QMutexLocker lock(&m_queue->mutex);
    return int(m_queue->entries.size());
}

int LiveSocket::droppedCount() const
{
    QMutexLocker lock(&m_queue->mutex);
    return m_queue->dropped;
}

void LiveSocket::setRemakeGapMs(int ms)
{
    m_remakeGapMs = ms;
    if (m_reader)
        onReader([ms](LiveSocketReader &r) { r.setRemakeGapMs(ms); });
}

void LiveSocket::setQueueBytes(qsizetype bytes)
{
    QMutexLocker lock(&m_queue->mutex);
    m_queue->capacity = bytes;
}

void LiveSocket::tellBindState()
{
    const bool refused = m_bindRefused.load();
    if (refused == m_toldBindRefused)
        return;
    m_toldBindRefused = refused;
    emit bindRefusedChanged(refused);
}

void LiveSocket::handOn(int limit)
{
    std::vector<LiveDatagramQueue::Entry> taken;
    bool more = false;
    int dropped = 0;
    {
        QMutexLocker lock(&m_queue->mutex);
        while (int(taken.size()) < limit && !m_queue->entries.empty()) {
            m_queue->bytes -= LiveDatagramQueue::cost(m_queue->entries.front().data);
            taken.push_back(std::move(m_queue->entries.front()));
            m_queue->entries.pop_front();
        }
        more = !m_queue->entries.empty();
        m_queue->wakePosted = more;
        dropped = m_queue->dropped;
    }
    // The rest in the next turn: input and timers go between.
    if (more)
        QMetaObject::invokeMethod(this, [this] { handOn(kLiveDatagramsPerTurn); }, Qt::QueuedConnection);
    if (dropped != m_toldDropped) {
        m_toldDropped = dropped;
        emit datagramsDropped(dropped);
    }
    for (const LiveDatagramQueue::Entry &e : taken)
        emit datagramArrived(e.data, e.sender);
    if (!taken.empty())
        emit arrivalEnded();
}

} // namespace vt::monitoring
