/*
 * Serves the fake terminal's line protocol on a thread of its own: FakeTerminal owns a Host whose
 * QThread runs a Server, and each accepted socket gets a Session that reads request lines and
 * answers them from the shared State. State is what the driving thread and the server thread both
 * touch; its mutex guards everything except the streamed counter, which is atomic. A Session
 * answers one request at a time, reading nothing more while a trickled or streamed reply is still
 * going out, and reads the queued requests once that reply is done.
 */
#include "faketerminal.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace vt::fake {

QByteArray clockingRecord(int terminal, int person, int inOut, const QDateTime &when)
{
    devices::ClockingRecord r;
    r.TerminalNo = terminal;
    r.PersonNo = person;
    r.InOutFlag = inOut;
    r.TimeText = devices::clockingTimeText(when);
    return devices::encodeClockingRecord(r);
}

// Shared by FakeTerminal and every Session through shared_ptr: calls, eraseCalls and the script
// outlive each connection, while cursor and served are reset by BEGIN, ZKNET and ZKSERIAL.
struct FakeTerminal::State
{
    mutable QMutex mutex;
    FakeTerminalScript script;
    QStringList calls;
    int eraseCalls = 0;
    size_t cursor = 0;   // the next record of a download
    int served = 0;      // batches (records of the second kind) of this connection's download
    // Atomic because pump adds to it both inside answer's lock and from bytesWritten without it,
    // and bytesStreamed reads it without the lock.
    std::atomic<qint64> streamed{0};
};

namespace {

// One connection, on the server's thread.
class Session : public QObject
{
public:
    // The Session is a child of its socket, so deleting the socket after a disconnect deletes the
    // Session, its timer and any reply still pending.
    Session(QTcpSocket *socket, std::shared_ptr<FakeTerminal::State> state)
        : QObject(socket), m_socket(socket), m_state(std::move(state))
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { readRequests(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Each write the socket completes lets pump add more of a streamed reply.
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
        connect(&m_trickle, &QTimer::timeout, this, [this] { trickle(); });
    }

private:
    // A reply of records: all at once, or its line trickling in.
    struct Trickled
    {
        // The reply line with its newline, shrinking by one byte per tick; the payload goes out
        // whole once the line is empty.
        QByteArray line;
        QByteArray payload;
    };

    // Called on readyRead and through readLater; several requests that arrived together are
    // answered in order in one call.
    void readRequests()
    {
        // A reply still on its way: the next request waits for it.
        while (!m_trickle.isActive() && m_streamLeft == 0 && m_socket->canReadLine()) {
            const QByteArray line = m_socket->readLine().trimmed();
            if (!answer(line)) {
                // disconnectFromHost still sends what was already written, such as CLOSE's OK,
                // before closing.
                m_socket->disconnectFromHost();
                return;
            }
        }
    }

    void reply(const QByteArray &line, const QByteArray &payload = {})
    {
        // Line and payload go in one write, so a batch's records follow their BATCH line directly.
        m_socket->write(line + '\n' + payload);
        m_socket->flush();
    }

    // The reply line of records, a byte per tick when the script trickles.
    void replyRecords(int trickleMs, const QByteArray &line, const QByteArray &payload = {})
    {
        if (trickleMs <= 0) {
            reply(line, payload);
            return;
        }
        // The newline trickles too, so the reader gets no complete line until the last tick: END
        // with trickleMs 3000 takes four ticks, 12 seconds.
        m_trickled = {line + '\n', payload};
        m_trickle.start(trickleMs);
    }

    void trickle()
    {
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            m_trickle.stop();
            return;
        }
        m_socket->write(m_trickled.line.left(1));
        m_trickled.line.remove(0, 1);
        if (m_trickled.line.isEmpty()) {
            m_socket->write(m_trickled.payload);
            m_trickle.stop();
        }
        m_socket->flush();
        // Requests that arrived during the trickle already sit in the buffer and raise no new
        // readyRead, so they are read from here.
        if (!m_trickle.isActive())
            readLater();
    }

    // Requests that came while a reply was on its way, once the event loop
    // is back (never from within an answer).
    void readLater()
    {
        // Queued rather than direct: stream calls pump from within answer while the state mutex is
        // held, and a direct readRequests would call answer and lock that non-recursive QMutex a
        // second time.
        QMetaObject::invokeMethod(this, [this] { readRequests(); }, Qt::QueuedConnection);
    }

    // bytes of unit over and over, then tail; written as the socket takes
    // them, never held whole.
    void stream(const QByteArray &unit, qint64 bytes, const QByteArray &tail)
    {
        // The chunk is whole copies of unit, at least kStreamChunk bytes, and each write starts at
        // its beginning, so units stay aligned across writes: a 40-byte unit gives 1639 copies
        // (65560 bytes), "BATCH " gives 10923 copies (65538 bytes).
        m_streamChunk.clear();
        while (m_streamChunk.size() < kStreamChunk)
            m_streamChunk += unit;
        m_streamLeft = bytes;
        m_streamTail = tail;
        pump();
    }

    void pump()
    {
        // Writes only while less than a chunk waits in the socket, so memory stays near two chunks
        // however large the stream; bytesWritten resumes it.
        while (m_streamLeft > 0 && m_socket->bytesToWrite() < kStreamChunk
               && m_socket->state() == QAbstractSocket::ConnectedState) {
            const qsizetype n = qsizetype(std::min<qint64>(m_streamLeft, m_streamChunk.size()));
            m_socket->write(m_streamChunk.constData(), n);
            m_streamLeft -= n;
            m_state->streamed += n;
            if (m_streamLeft == 0) {
                // The tail ends the reply (a newline for a huge line, nothing after an announced
                // batch); then the waiting requests are read.
                m_socket->write(m_streamTail);
                readLater();
            }
        }
    }

    void pause(int ms)
    {
        if (ms > 0)
            QThread::msleep(ulong(ms));
    }

    // False: the connection drops.
    bool answer(const QByteArray &line)
    {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray op = words.value(0);
        FakeTerminal::State &s = *m_state;
        QMutexLocker lock(&s.mutex);
        // Every line is recorded, unknown ones included, before it is answered.
        s.calls << QString::fromLatin1(line);
        const FakeTerminalScript &script = s.script;
        if (op == "REGNET" || op == "REGSNO") {
            reply(QByteArray::number(script.registration));
        } else if (op == "COUNT") {
            reply("1 " + QByteArray::number(qsizetype(script.records.size())));
        } else if (op == "BEGIN") {
            // Each download reads the memory from its start.
            s.cursor = 0;
            s.served = 0;
            // The handle echoed is the request's second word, the terminal number the driver sent.
            reply("1 " + words.value(1));
        } else if (op == "NEXT") {
            // served counts batches since BEGIN: with stopAfter 2 the third NEXT drops the
            // connection without a reply.
            if (script.stopAfter >= 0 && s.served >= script.stopAfter)
                return false;
            const int delay = script.batchDelayMs;
            // The lock is released for the delay; afterwards the script is read again through
            // s.script, since setScript may have replaced it meanwhile.
            lock.unlock();
            pause(delay);
            lock.relock();
            const int trickleMs = s.script.trickleMs;
            // A huge line takes precedence over an announced batch and over the real records.
            if (s.script.hugeLineBytes > 0) {
                ++s.served;
                stream("BATCH ", s.script.hugeLineBytes, "\n");
                return true;
            }
            if (s.script.announcedBatch >= 0) {
                // The records it holds, over and over, as many as it said.
                ++s.served;
                QByteArray unit;
                for (const QByteArray &r : s.script.records)
                    unit += r.leftJustified(devices::kClockingRecordBytes, '\0', true);
                if (unit.isEmpty())
                    unit = QByteArray(devices::kClockingRecordBytes, '\0');
                reply("BATCH " + QByteArray::number(s.script.announcedBatch));
                // The byte count is computed in qint64: 2,000,000,000 records of 40 bytes are
                // 80,000,000,000 bytes. The cursor doesn't move, so the same records repeat.
                stream(unit, s.script.announcedBatch * devices::kClockingRecordBytes, {});
                return true;
            }
            // min keeps the unsigned subtraction from wrapping when the cursor is past the end.
            const size_t left = s.script.records.size() - std::min(s.cursor, s.script.records.size());
            if (left == 0) {
                replyRecords(trickleMs, "END");
                return true;
            }
            // A batchSize below 1 counts as 1; 2500 records with batchSize 1000 are served as
            // 1000, 1000, 500, then END.
            const size_t k = std::min(left, size_t(std::max(1, s.script.batchSize)));
            QByteArray payload;
            for (size_t i = 0; i < k; ++i)
                payload += s.script.records[s.cursor + i].leftJustified(devices::kClockingRecordBytes, '\0', true);
            s.cursor += k;
            ++s.served;
            replyRecords(trickleMs, "BATCH " + QByteArray::number(qsizetype(k)), payload);
        } else if (op == "CLEAR" || op == "ZKCLEAR") {
            ++s.eraseCalls;
            // A refused erase is still counted and leaves the records as they were.
            if (script.eraseRefused) {
                reply("0");
            } else {
                // Both kinds are erased whichever of CLEAR or ZKCLEAR came.
                s.script.records.clear();
                s.script.zkRecords.clear();
                s.cursor = 0;
                reply("1");
            }
        } else if (op == "ZKNET" || op == "ZKSERIAL") {
            s.cursor = 0;
            s.served = 0;
            reply("1");
        } else if (op == "PREPARE") {
            reply(script.zkRecords.empty() ? "0" : "1");
            s.cursor = 0;
        } else if (op == "ZKNEXT") {
            // Here served counts records of the second kind, one per ZKNEXT.
            if (script.stopAfter >= 0 && s.served >= script.stopAfter)
                return false;
            const int delay = script.batchDelayMs;
            lock.unlock();
            pause(delay);
            lock.relock();
            const int trickleMs = s.script.trickleMs;
            if (s.script.hugeLineBytes > 0) {
                ++s.served;
                stream("REC ", s.script.hugeLineBytes, "\n");
                return true;
            }
            if (s.cursor >= s.script.zkRecords.size()) {
                replyRecords(trickleMs, "END");
                return true;
            }
            const devices::ZkRecord &z = s.script.zkRecords[s.cursor++];
            ++s.served;
            // Percent-encoding keeps tabs or spaces in the person from splitting the fields; the
            // driver decodes it back.
            QByteArray text = "REC " + z.person.toUtf8().toPercentEncoding();
            for (int v : {z.inOut, z.year, z.month, z.day, z.hour, z.minute, z.second})
                text += '\t' + QByteArray::number(v);
            replyRecords(trickleMs, text);
        } else if (op == "UNREG" || op == "FINISH") {
            reply("OK");
        } else if (op == "CLOSE") {
            reply("OK");
            // Returning false makes readRequests close the connection after the OK.
            return false;
        } else {
            reply("?");
        }
        return true;
    }

    // The size of each write and the most a stream lets wait in the socket before pausing.
    static constexpr qsizetype kStreamChunk = 64 * 1024;

    QTcpSocket *m_socket;
    std::shared_ptr<FakeTerminal::State> m_state;
    QTimer m_trickle;
    Trickled m_trickled;
    QByteArray m_streamChunk;
    // While above zero, readRequests reads no new request.
    qint64 m_streamLeft = 0;
    QByteArray m_streamTail;
};

class Server : public QTcpServer
{
public:
    explicit Server(std::shared_ptr<FakeTerminal::State> state) : m_state(std::move(state)) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        bool reachable = true;
        {
            QMutexLocker lock(&m_state->mutex);
            // Read per connection, so a script set later applies to the next connection.
            reachable = m_state->script.reachable;
        }
        if (!reachable) {
            // Closed at once with no reply, so the client sees the connection drop.
            socket->abort();
            socket->deleteLater();
            return;
        }
        new Session(socket, m_state);
    }

private:
    std::shared_ptr<FakeTerminal::State> m_state;
};

} // namespace

struct FakeTerminal::Host
{
    QThread thread;
    Server *server = nullptr;
};

// The Server is created without a parent and moved to the thread before the thread starts, so its
// sockets and Sessions are served there.
FakeTerminal::FakeTerminal() : m_state(std::make_shared<State>()), m_host(std::make_unique<Host>())
{
    m_host->thread.setObjectName(QStringLiteral("fakeTerminal"));
    // The server lives on the thread: its sockets are served there.
    m_host->server = new Server(m_state);
    m_host->server->moveToThread(&m_host->thread);
    m_host->thread.start();
}

FakeTerminal::~FakeTerminal()
{
    Server *server = m_host->server;
    // The Server is deleted on its own thread, taking its sockets and their Sessions with it; the
    // blocking call waits for that before the thread is stopped.
    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    m_host->thread.quit();
    m_host->thread.wait();
}

bool FakeTerminal::listen(const QHostAddress &address, quint16 port)
{
    if (!address.isLoopback())
        return false;
    bool ok = false;
    Server *server = m_host->server;
    QMetaObject::invokeMethod(
        server, [server, address, port, &ok] { ok = server->listen(address, port); }, Qt::BlockingQueuedConnection);
    return ok;
}

quint16 FakeTerminal::port() const
{
    quint16 port = 0;
    Server *server = m_host->server;
    // After listening on port 0 this is the free port the system chose.
    QMetaObject::invokeMethod(server, [server, &port] { port = server->serverPort(); }, Qt::BlockingQueuedConnection);
    return port;
}

void FakeTerminal::setScript(FakeTerminalScript script)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->script = std::move(script);
    m_state->cursor = 0;
}

QStringList FakeTerminal::calls() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->calls;
}

int FakeTerminal::eraseCalls() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->eraseCalls;
}

qint64 FakeTerminal::bytesStreamed() const
{
    return m_state->streamed;
}

int FakeTerminal::recordsLeft() const
{
    QMutexLocker lock(&m_state->mutex);
    // Records still held of both kinds: a download never removes them, only an erase does.
    return int(m_state->script.records.size() + m_state->script.zkRecords.size());
}

} // namespace vt::fake
