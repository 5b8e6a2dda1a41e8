/*
 * Serves a ReplyScript to the code under test as if a peer answered. Connecting marks the socket
 * connected and moves the first waitingBeforeSend chunks into the readable buffer. The first write
 * starts the replies, and from then on, each time a read empties the buffer, a queued call offers
 * the next chunk with readyRead. When the script runs out, the next queued offer hangs up and
 * emits disconnected, so a reader waiting for data sees the end instead of its deadline.
 */
#include "scriptedsocket.h"

#include <QMetaObject>
#include <cstring>

namespace vt::fuzz {

ScriptedSocket::ScriptedSocket(ReplyScript script, QObject *parent)
    : QTcpSocket(parent), m_script(std::move(script))
{
}

void ScriptedSocket::connectToHost(const QString &, quint16, OpenMode mode, NetworkLayerProtocol)
{
    // Unbuffered keeps QIODevice from reading ahead into its own buffer, so every read reaches
    // readData, which can notice when m_available drains.
    setOpenMode(mode | QIODevice::Unbuffered);
    setSocketState(ConnectedState);
    // A negative count is taken as zero, and a count past the script's end moves every chunk:
    // waitingBeforeSend 5 over 3 chunks leaves m_next at 3.
    const size_t early = size_t(std::max(0, m_script.waitingBeforeSend));
    while (m_next < early && m_next < m_script.chunks.size())
        m_available += m_script.chunks[m_next++];
}

void ScriptedSocket::disconnectFromHost()
{
    hangUp();
}

void ScriptedSocket::close()
{
    hangUp();
    QIODevice::close();
}

void ScriptedSocket::hangUp()
{
    if (state() == UnconnectedState)
        return;
    setSocketState(UnconnectedState);
    emit disconnected();
}

qint64 ScriptedSocket::bytesAvailable() const
{
    return m_available.size() + QIODevice::bytesAvailable();
}

qint64 ScriptedSocket::readData(char *data, qint64 maxSize)
{
    const qint64 n = std::min<qint64>(maxSize, m_available.size());
    // With nothing waiting, 0 while connected means the reader should try later, and -1 after the
    // hang-up marks the end.
    if (n <= 0)
        return state() == ConnectedState ? 0 : -1;
    std::memcpy(data, m_available.constData(), size_t(n));
    m_available.remove(0, n);
    // Draining the buffer pulls the next chunk only after the first write; before that, the early
    // chunks are all a reader gets.
    if (m_available.isEmpty() && m_sending)
        scheduleNext();
    return n;
}

qint64 ScriptedSocket::writeData(const char *data, qint64 size)
{
    if (state() != ConnectedState)
        return -1;
    m_written.emplace_back(data, qsizetype(size));
    if (!m_sending) {
        m_sending = true;
        scheduleNext();
    }
    return size;
}

void ScriptedSocket::scheduleNext()
{
    // One queued offer at a time, so several drains or writes in one event-loop turn still offer a
    // single chunk.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &ScriptedSocket::offerNext, Qt::QueuedConnection);
}

void ScriptedSocket::offerNext()
{
    m_scheduled = false;
    if (state() != ConnectedState)
        return;
    if (!m_available.isEmpty()) {
        emit readyRead(); // nobody took what waits yet: tell again
        return;
    }
    if (m_next >= m_script.chunks.size()) {
        hangUp();
        return;
    }
    m_available = m_script.chunks[m_next++];
    emit readyRead();
}

} // namespace vt::fuzz
