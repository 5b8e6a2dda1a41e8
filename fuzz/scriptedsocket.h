#pragma once

// An in-process stand-in for the command channel's TCP socket. "Connecting"
// succeeds at once without touching the network; the reply bytes of a
// script are then served as the panel would send them: some chunks already
// waiting before the first frame goes out (a late answer to an earlier
// command), the rest one chunk per event-loop turn after it. When the
// script is used up the "connection" closes, so no wait ever runs to its
// deadline.

#include <QByteArray>
#include <QTcpSocket>
#include <vector>

namespace vt::fuzz {

struct ReplyScript
{
    std::vector<QByteArray> chunks;
    int waitingBeforeSend = 0; // chunks that are there before the first frame
};

class ScriptedSocket : public QTcpSocket
{
    Q_OBJECT
public:
    explicit ScriptedSocket(ReplyScript script, QObject *parent = nullptr);

    void connectToHost(const QString &hostName, quint16 port, OpenMode mode = ReadWrite,
                       NetworkLayerProtocol protocol = AnyIPProtocol) override;
    void disconnectFromHost() override;
    void close() override;
    qint64 bytesAvailable() const override;

    // Every frame written, in order.
    const std::vector<QByteArray> &framesWritten() const { return m_written; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void offerNext();
    void scheduleNext();
    void hangUp();

    ReplyScript m_script;
    size_t m_next = 0;       // next chunk of the script to offer
    QByteArray m_available;  // what a read takes now
    bool m_sending = false;  // the first frame went out
    bool m_scheduled = false;
    std::vector<QByteArray> m_written;
};

} // namespace vt::fuzz
