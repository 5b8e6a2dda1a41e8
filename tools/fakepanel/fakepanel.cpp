/*
 * Runs a one-client command server on loopback. onNewConnection makes the newest socket the
 * client. onReadyRead cuts "%...**\r" frames out of the buffered bytes, logs each one and, unless
 * muted, runs the script for its code or the default "O" answer; deliver then sends the Answer at
 * once or by single-shot timers. Helpers such as late, inPieces and wrongSerial only install
 * scripts. The held records and card memory are state that installed scripts read and change, and
 * a download goes out either at once through sendChunked or chunk by chunk on the stream timer.
 */
#include "fakepanel.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

namespace vt::fake {

FakePanel::FakePanel(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_streamTimer(new QTimer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakePanel::onNewConnection);
    // PreciseTimer keeps the gaps between stream chunks close to the interval asked for.
    m_streamTimer->setTimerType(Qt::PreciseTimer);
    connect(m_streamTimer, &QTimer::timeout, this, &FakePanel::streamNext);
    // Codes without a script of their own are accepted with "O".
    m_default = [](const ReceivedFrame &f) { return Answer{reply(f, "O")}; };
}

FakePanel::~FakePanel() = default;

bool FakePanel::listen(const QHostAddress &address, quint16 port)
{
    if (!address.isLoopback())
        return false; // the fake panel never leaves this machine
    return m_server->listen(address, port);
}

quint16 FakePanel::port() const { return m_server->serverPort(); }
QHostAddress FakePanel::address() const { return m_server->serverAddress(); }

QByteArray FakePanel::reply(const ReceivedFrame &f, const QByteArray &data)
{
    // Code "UR", address "AB12001" and data "O" give "$URAB12001O**".
    return "$" + f.code + f.address + data + "**";
}

// Replaces any script the code had, including those installed by holdRecords, keepCards or
// FakePanelState.
void FakePanel::setScript(const QByteArray &code, Script script) { m_scripts[code] = std::move(script); }

void FakePanel::accept(const QByteArray &code) { replyData(code, "O"); }

void FakePanel::behave(const QByteArray &code, Behaviour b)
{
    switch (b) {
    case Behaviour::Accept: accept(code); break;
    case Behaviour::Refuse: refuse(code); break;
    case Behaviour::Silent: silent(code); break;
    }
}

void FakePanel::refuse(const QByteArray &code, const QByteArray &data) { replyData(code, data); }

void FakePanel::silent(const QByteArray &code)
{
    setScript(code, [](const ReceivedFrame &) { return Answer{}; });
}

void FakePanel::late(const QByteArray &code, int delayMs, const QByteArray &data)
{
    // The script keeps its own copies of delayMs and data, so later calls do not change it.
    setScript(code, [=](const ReceivedFrame &f) { return Answer{reply(f, data), delayMs}; });
}

void FakePanel::inPieces(const QByteArray &code, int pieces, int gapMs, const QByteArray &data)
{
    setScript(code, [=](const ReceivedFrame &f) { return Answer{reply(f, data), 0, pieces, gapMs}; });
}

void FakePanel::wrongSerial(const QByteArray &code, const QByteArray &data)
{
    setScript(code, [=](const ReceivedFrame &f) {
        ReceivedFrame other = f;
        // Flip the serial's first digit: another panel answering.
        other.address[0] = f.address.at(0) == 'F' ? 'E' : 'F';
        return Answer{reply(other, data)};
    });
}

void FakePanel::replyData(const QByteArray &code, const QByteArray &data)
{
    setScript(code, [=](const ReceivedFrame &f) { return Answer{reply(f, data)}; });
}

void FakePanel::rawReply(const QByteArray &code, const QByteArray &bytes)
{
    setScript(code, [=](const ReceivedFrame &) { return Answer{bytes}; });
}

QList<ReceivedFrame> FakePanel::framesWithCode(const QByteArray &code) const
{
    QList<ReceivedFrame> out;
    for (const auto &f : m_frames)
        if (f.code == code)
            out.append(f);
    return out;
}

void FakePanel::onNewConnection()
{
    // Drains all pending connections; when several arrive together, only the last one stays the
    // client.
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        ++m_connections;
        if (m_client) {
            // A panel serves one command channel; a newer connection wins.
            m_client->abort();
            m_client->deleteLater();
        }
        m_client = s;
        // Partial bytes from the old connection must not join the new one's first frame.
        m_rx.clear();
        m_streamTimer->stop(); // a stream belongs to the connection that asked
        m_streamBytes.clear();
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, &QTcpSocket::readyRead, this, &FakePanel::onReadyRead);
        // The socket deletes itself on disconnect. m_client is a QPointer, so it then reads null
        // and sendNow writes nothing.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

bool FakePanel::parseFrame(const QByteArray &raw, ReceivedFrame &out)
{
    // raw: "%" code(2) address(7) body "**" CR
    if (raw.size() < 13 || raw.at(0) != '%')
        return false;
    out.raw = raw;
    out.code = raw.mid(1, 2);
    out.address = raw.mid(3, 7);
    // "%PSAB12001305**\r" is 16 bytes, and its body is mid(10, 3), that is "305".
    out.body = raw.mid(10, raw.size() - 13);
    return true;
}

void FakePanel::onReadyRead()
{
    auto *s = qobject_cast<QTcpSocket *>(sender());
    // Bytes still arriving on a replaced connection are ignored.
    if (!s || s != m_client)
        return;
    m_rx.append(s->readAll());
    for (;;) {
        const qsizetype start = m_rx.indexOf('%');
        if (start < 0) {
            // No '%' at all: the whole buffer is noise and is dropped.
            m_rx.clear();
            return;
        }
        const qsizetype end = m_rx.indexOf("**\r", start);
        if (end < 0) {
            // Drops the noise before the '%' and keeps the partial frame until its "**\r" arrives.
            m_rx.remove(0, start);
            return;
        }
        // A copy of its own bytes, not a slice that keeps the whole read
        // buffer alive for as long as the frame log holds it.
        const QByteArray raw(m_rx.constData() + start, end + 3 - start);
        m_rx.remove(0, end + 3);
        ReceivedFrame f;
        // A frame too short to parse is dropped without being logged or answered.
        if (!parseFrame(raw, f))
            continue;
        m_frames.append(f);
        emit frameReceived(f);
        // A muted panel still logs and signals each frame; it only stays silent.
        if (m_muted)
            continue;
        const Script &script = m_scripts.contains(f.code) ? m_scripts[f.code] : m_default;
        deliver(script(f));
    }
}

void FakePanel::deliver(const Answer &a)
{
    if (a.bytes.isEmpty())
        return;
    // Pieces below 1 count as 1. The size is rounded up, so 13 bytes in 3 pieces go as 5, 5 and 3.
    const int pieces = std::max(1, a.pieces);
    const qsizetype size = (a.bytes.size() + pieces - 1) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const QByteArray part = a.bytes.mid(i * size, size);
        // With more pieces than bytes the later parts are empty, and sending stops there.
        if (part.isEmpty())
            break;
        // The first piece goes at delayMs and each next one pieceGapMs later. Only at 0 is a piece
        // written at once, inside the read handler.
        const int at = a.delayMs + i * a.pieceGapMs;
        if (at == 0) {
            sendNow(part);
        } else {
            QTimer::singleShot(at, this, [this, part] { sendNow(part); });
        }
    }
}

void FakePanel::sendNow(const QByteArray &bytes)
{
    // With no connected client the bytes are dropped.
    if (m_client && m_client->state() == QAbstractSocket::ConnectedState) {
        m_client->write(bytes);
        m_client->flush();
    }
}

void FakePanel::sendChunked(const QByteArray &bytes, const QList<int> &chunkSizes, int gapMs)
{
    qsizetype pos = 0;
    int i = 0;
    int at = 0;
    while (pos < bytes.size()) {
        // Sizes cycle, so {3, 5} over 10 bytes gives 3, 5 and 2. Sizes below 1 become 1, so the
        // loop always advances, and an empty list sends everything at once.
        const int n = chunkSizes.isEmpty() ? int(bytes.size()) : std::max(1, chunkSizes.at(i++ % chunkSizes.size()));
        const QByteArray part = bytes.mid(pos, n);
        pos += n;
        if (gapMs <= 0) {
            sendNow(part);
        } else {
            // Chunks are queued at 0, gapMs, 2*gapMs and so on, in order.
            QTimer::singleShot(at, this, [this, part] { sendNow(part); });
            at += gapMs;
        }
    }
}

namespace {
QByteArray digits(qint64 value, int width)
{
    // A value longer than width is cut to width characters.
    return QByteArray::number(value).rightJustified(width, '0', true);
}
} // namespace

QByteArray FakePanel::recordBody(int door, int direction, int eventCode, int userId, const QDateTime &when)
{
    return digits(door, 1) + digits(direction, 1) + digits(eventCode, 2) + digits(userId, 5)
        + when.toString(QStringLiteral("ddMMyyHHmmss")).toLatin1();
}

QByteArray FakePanel::recordStream(const QByteArray &address, const QList<QByteArray> &bodies,
                                   const RecordStream &how)
{
    // A non-negative stopAfter caps the count of messages and leaves out the "$FD" end marker.
    const qsizetype n = how.stopAfter >= 0 ? std::min<qsizetype>(how.stopAfter, bodies.size()) : bodies.size();
    QByteArray out;
    // 33 bytes per message: "$DD" (3), address (7), body (21) and "**" (2).
    out.reserve(n * (33 + how.between.size()) + 16);
    for (qsizetype i = 0; i < n; ++i) {
        out += "$DD" + address + bodies.at(i) + "**";
        out += how.between;
    }
    if (how.stopAfter < 0)
        out += "$FD" + address + "**";
    return out;
}

void FakePanel::holdRecords(const QList<QByteArray> &bodies, const RecordStream &how)
{
    m_records = bodies;
    m_recordStream = how;
    setScript("RC", [this](const ReceivedFrame &f) {
        // Count plus one in five digits, so 3 records give "00004".
        return Answer{reply(f, digits(m_records.size() + 1, 5))};
    });
    setScript("DD", [this](const ReceivedFrame &f) {
        startStream(recordStream(f.address, m_records, m_recordStream), m_recordStream.chunkSizes,
                    m_recordStream.gapMs);
        // recordedAfterSending is added once and then emptied, so the next "%RC" and "%DD" include
        // it and later downloads add nothing more.
        m_records += std::exchange(m_recordStream.recordedAfterSending, {});
        // The stream itself is the answer to "%DD", so no reply frame is sent.
        return Answer{};
    });
    setScript("EM", [this](const ReceivedFrame &f) {
        m_records.clear();
        return Answer{reply(f, "O")};
    });
}

namespace {
constexpr int kCardRecordLength = 42;
} // namespace

QByteArray FakePanel::emptyCardRecord(int id)
{
    // ID 7 gives "00007" followed by 37 zeros, 42 characters in all.
    return digits(id, 5) + QByteArray(kCardRecordLength - 5, '0');
}

void FakePanel::keepCards()
{
    setScript("NC", [this](const ReceivedFrame &f) {
        bool ok = false;
        const int id = f.body.left(5).toInt(&ok);
        // "%NC" needs five leading digits and a body of exactly 42 characters; otherwise it
        // answers "X".
        if (!ok || f.body.size() != kCardRecordLength)
            return Answer{reply(f, "X")};
        m_cards[id] = f.body;
        return Answer{reply(f, "O")};
    });
    setScript("MU", [this](const ReceivedFrame &f) {
        bool ok = false;
        const int n = f.body.left(5).toInt(&ok);
        if (!ok)
            return Answer{reply(f, "X")};
        m_cardCount = n;
        return Answer{reply(f, "O")};
    });
    setScript("UC", [this](const ReceivedFrame &f) {
        bool ok = false;
        const int id = f.body.left(5).toInt(&ok);
        if (!ok)
            return Answer{reply(f, "X")};
        // An ID not held is answered with emptyCardRecord. "%DC" for such an ID still answers "O".
        return Answer{reply(f, m_cards.value(id, emptyCardRecord(id)))};
    });
    setScript("DC", [this](const ReceivedFrame &f) {
        bool ok = false;
        const int id = f.body.left(5).toInt(&ok);
        if (!ok)
            return Answer{reply(f, "X")};
        m_cards.remove(id);
        return Answer{reply(f, "O")};
    });
    setScript("EC", [this](const ReceivedFrame &f) {
        m_cards.clear();
        return Answer{reply(f, "O")};
    });
}

bool FakePanel::streaming() const
{
    return m_streamTimer->isActive();
}

void FakePanel::startStream(const QByteArray &bytes, const QList<int> &chunkSizes, int gapMs)
{
    // A new stream cancels any stream still in progress.
    m_streamTimer->stop();
    if (gapMs <= 0) {
        // With no gap every chunk is written in this call, and the timer stays idle.
        sendChunked(bytes, chunkSizes, 0);
        return;
    }
    // One chunk per tick, each after the one before: the order holds
    // whatever the timer does.
    m_streamBytes = bytes;
    m_streamPos = 0;
    m_streamSizes = chunkSizes;
    m_streamIndex = 0;
    // The first chunk goes out at once. The timer starts only if bytes remain, so a one-chunk
    // stream never ticks.
    streamNext();
    if (m_streamPos < m_streamBytes.size())
        m_streamTimer->start(gapMs);
}

void FakePanel::streamNext()
{
    // Guards against a tick that comes after the last chunk.
    if (m_streamPos >= m_streamBytes.size()) {
        m_streamTimer->stop();
        m_streamBytes.clear();
        return;
    }
    const int n = m_streamSizes.isEmpty()
        ? int(m_streamBytes.size())
        : std::max(1, m_streamSizes.at(m_streamIndex++ % m_streamSizes.size()));
    sendNow(m_streamBytes.mid(m_streamPos, n));
    m_streamPos += n;
    // Stopping right after the last chunk makes streaming() false at once.
    if (m_streamPos >= m_streamBytes.size()) {
        m_streamTimer->stop();
        m_streamBytes.clear();
    }
}

} // namespace vt::fake
