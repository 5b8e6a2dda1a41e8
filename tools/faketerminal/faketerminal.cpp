#include "faketerminal.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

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

struct FakeTerminal::State
{
    mutable QMutex mutex;
    FakeTerminalScript script;
    QStringList calls;
    int eraseCalls = 0;
    size_t cursor = 0;   // the next record of a download
    int served = 0;      // batches (records of the second kind) of this connection's download
};

namespace {

// One connection, on the server's thread.
class Session : public QObject
{
public:
    Session(QTcpSocket *socket, std::shared_ptr<FakeTerminal::State> state)
        : QObject(socket), m_socket(socket), m_state(std::move(state))
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { readRequests(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readRequests()
    {
        while (m_socket->canReadLine()) {
            const QByteArray line = m_socket->readLine().trimmed();
            if (!answer(line)) {
                m_socket->disconnectFromHost();
                return;
            }
        }
    }

    void reply(const QByteArray &line, const QByteArray &payload = {})
    {
        m_socket->write(line + '\n' + payload);
        m_socket->flush();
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
            reply("1 " + words.value(1));
        } else if (op == "NEXT") {
            if (script.stopAfter >= 0 && s.served >= script.stopAfter)
                return false;
            const int delay = script.batchDelayMs;
            lock.unlock();
            pause(delay);
            lock.relock();
            const size_t left = s.script.records.size() - std::min(s.cursor, s.script.records.size());
            if (left == 0) {
                reply("END");
                return true;
            }
            const size_t k = std::min(left, size_t(std::max(1, s.script.batchSize)));
            QByteArray payload;
            for (size_t i = 0; i < k; ++i)
                payload += s.script.records[s.cursor + i].leftJustified(devices::kClockingRecordBytes, '\0', true);
            s.cursor += k;
            ++s.served;
            reply("BATCH " + QByteArray::number(qsizetype(k)), payload);
        } else if (op == "CLEAR" || op == "ZKCLEAR") {
            ++s.eraseCalls;
            if (script.eraseRefused) {
                reply("0");
            } else {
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
            if (script.stopAfter >= 0 && s.served >= script.stopAfter)
                return false;
            const int delay = script.batchDelayMs;
            lock.unlock();
            pause(delay);
            lock.relock();
            if (s.cursor >= s.script.zkRecords.size()) {
                reply("END");
                return true;
            }
            const devices::ZkRecord &z = s.script.zkRecords[s.cursor++];
            ++s.served;
            QByteArray text = "REC " + z.person.toUtf8().toPercentEncoding();
            for (int v : {z.inOut, z.year, z.month, z.day, z.hour, z.minute, z.second})
                text += '\t' + QByteArray::number(v);
            reply(text);
        } else if (op == "UNREG" || op == "FINISH") {
            reply("OK");
        } else if (op == "CLOSE") {
            reply("OK");
            return false;
        } else {
            reply("?");
        }
        return true;
    }

    QTcpSocket *m_socket;
    std::shared_ptr<FakeTerminal::State> m_state;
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
            reachable = m_state->script.reachable;
        }
        if (!reachable) {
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

int FakeTerminal::recordsLeft() const
{
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->script.records.size() + m_state->script.zkRecords.size());
}

} // namespace vt::fake
