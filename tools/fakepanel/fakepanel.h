#pragma once

// A panel that lives on loopback: it listens for the command channel,
// records every frame it receives and answers each command code by a
// script. Tests, benchmarks and the quick start all talk to it.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace vt::fake {

// One frame as the panel parsed it.
struct ReceivedFrame
{
    QByteArray raw;     // the whole frame, "%" through CR
    QByteArray code;    // two letters
    QByteArray address; // serial (4 hex) + panel number (3 digits)
    QByteArray body;    // between the address and "**"
};

// What the panel does with a command.
struct Answer
{
    QByteArray bytes;   // what to send back; empty: stay silent
    int delayMs = 0;    // answer late
    int pieces = 1;     // answer in this many pieces ...
    int pieceGapMs = 5; // ... this far apart
};

class FakePanel : public QObject
{
    Q_OBJECT
public:
    using Script = std::function<Answer(const ReceivedFrame &)>;

    explicit FakePanel(QObject *parent = nullptr);
    ~FakePanel() override;

    // Listens on address:port (port 0 picks a free one). Only loopback
    // addresses are accepted.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    QHostAddress address() const;

    // The reply a panel builds: "$" + code + address + data + "**".
    static QByteArray reply(const ReceivedFrame &f, const QByteArray &data);

    // Scripts per code; a code without one is accepted with "O".
    void setScript(const QByteArray &code, Script script);
    void setDefaultScript(Script script) { m_default = std::move(script); }
    void accept(const QByteArray &code);
    void refuse(const QByteArray &code, const QByteArray &data = "X");
    void silent(const QByteArray &code);
    void late(const QByteArray &code, int delayMs, const QByteArray &data = "O");
    void inPieces(const QByteArray &code, int pieces, int gapMs = 5, const QByteArray &data = "O");
    void wrongSerial(const QByteArray &code, const QByteArray &data = "O");
    void replyData(const QByteArray &code, const QByteArray &data);
    void rawReply(const QByteArray &code, const QByteArray &bytes);

    const QList<ReceivedFrame> &frames() const { return m_frames; }
    QList<ReceivedFrame> framesWithCode(const QByteArray &code) const;
    void clearFrames() { m_frames.clear(); }
    int connectionCount() const { return m_connections; }

    // Sends bytes to the connected client at once (streams, unsolicited data).
    void sendNow(const QByteArray &bytes);
    // Sends bytes to the client in the given chunk sizes (cycled), gapMs apart.
    void sendChunked(const QByteArray &bytes, const QList<int> &chunkSizes, int gapMs = 0);

    // Stop answering at all (a panel that went away) / come back.
    void setMuted(bool muted) { m_muted = muted; }

signals:
    void frameReceived(const vt::fake::ReceivedFrame &frame);

private:
    void onNewConnection();
    void onReadyRead();
    void deliver(const Answer &a);
    static bool parseFrame(const QByteArray &raw, ReceivedFrame &out);

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
    QByteArray m_rx;
    QHash<QByteArray, Script> m_scripts;
    Script m_default;
    QList<ReceivedFrame> m_frames;
    int m_connections = 0;
    bool m_muted = false;
};

} // namespace vt::fake
