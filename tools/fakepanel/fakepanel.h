#pragma once

// A panel that lives on loopback: it listens for the command channel,
// records every frame it receives and answers each command code by a
// script. Tests, benchmarks and the quick start all talk to it.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace vt::fake {

// One frame as the panel parsed it.
struct ReceivedFrame
{
    QByteArray raw;     // the whole frame, "%" through CR
    QByteArray code;    // two letters
    QByteArray address; // serial (4 hex) + panel number (3 digits)
    QByteArray body;    // between the address and "**"
};

// How the panel streams its stored access records.
struct RecordStream
{
    QList<int> chunkSizes;  // written in these sizes, cycled; empty: all at once
    int gapMs = 0;          // between chunks; 0 writes them all at once
    int stopAfter = -1;     // go silent after this many records (no end marker)
    QByteArray between;     // noise written between messages
    // Passages the panel records once it has sent the stream (while the
    // program stores it), after the first download only: the next count
    // and the next download hold them.
    QList<QByteArray> recordedAfterSending;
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
    // The three plain answers, for tables of cases.
    enum class Behaviour { Accept, Refuse, Silent };
    void behave(const QByteArray &code, Behaviour b);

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

    // Stored access records, each as the 21 digits that follow the header
    // of a "$DD" message: door(1) direction(1) event(2) user(5) DDMMYYhhmmss.
    static QByteArray recordBody(int door, int direction, int eventCode, int userId, const QDateTime &when);
    // The bytes of a whole download: one "$DD" message per body, then
    // "$FD" (unless the stream stops early).
    static QByteArray recordStream(const QByteArray &address, const QList<QByteArray> &bodies,
                                   const RecordStream &how = {});

    // Holds these records: "%RC" is answered with their count plus one (the
    // panel reports the number of its next record), "%DD" with the stream,
    // "%EM" by erasing them.
    void holdRecords(const QList<QByteArray> &bodies, const RecordStream &how = {});
    void setRecordStream(const RecordStream &how) { m_recordStream = how; }
    const QList<QByteArray> &heldRecords() const { return m_records; }
    // Chunks still to be written of a stream in progress.
    bool streaming() const;

    // A card memory, as a panel keeps its card holders: "%NC" stores the
    // 42-character record under its ID, "%MU" the card-holder count, "%UC"
    // answers the stored record (an empty slot: the ID with a zero card and
    // zero fields), "%DC" removes one, "%EC" clears all. Scripts set for
    // these codes afterwards take their place.
    void keepCards();
    // The stored records by ID, and the last count received (-1: none).
    const QMap<int, QByteArray> &cards() const { return m_cards; }
    void setCard(int id, const QByteArray &record) { m_cards[id] = record; }
    int cardCount() const { return m_cardCount; }
    // The record "%UC" gives for an ID the memory does not hold.
    static QByteArray emptyCardRecord(int id);

signals:
    void frameReceived(const vt::fake::ReceivedFrame &frame);

private:
    void onNewConnection();
    void onReadyRead();
    void deliver(const Answer &a);
    static bool parseFrame(const QByteArray &raw, ReceivedFrame &out);
    void startStream(const QByteArray &bytes, const QList<int> &chunkSizes, int gapMs);
    void streamNext();

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
    QByteArray m_rx;
    QHash<QByteArray, Script> m_scripts;
    Script m_default;
    QList<ReceivedFrame> m_frames;
    int m_connections = 0;
    bool m_muted = false;
    QList<QByteArray> m_records;
    QMap<int, QByteArray> m_cards;
    int m_cardCount = -1;
    RecordStream m_recordStream;
    QTimer *m_streamTimer = nullptr;
    QByteArray m_streamBytes;
    qsizetype m_streamPos = 0;
    QList<int> m_streamSizes;
    int m_streamIndex = 0;
};

} // namespace vt::fake
