#include "protocol/offlinerecords.h"

#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/panelcommand.h"

#include <QDeadlineTimer>
#include <QVariant>
#include <algorithm>

namespace vt::protocol {

namespace {

constexpr int kMessageLength = 33; // "$" through "**"
constexpr int kEndAt = 31;         // where "**" stands

// Card-holder IDs the panel uses for its own operations: no card to look up.
bool isPanelOperationId(qint64 id) { return id >= 20001 && id <= 20008; }

// Digits only; the value of at most 18 of them.
std::optional<qint64> decimal(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The steps of a download the operator follows.
enum class Phase { Receiving, Splitting, SplitDone, Parsing };

// A step's text in the operator's language.
QString phaseText(const DownloadProgress &sink, Phase phase)
{
    switch (phase) {
    case Phase::Receiving:
        return sink.translate(QStringLiteral("Offline Kayıtlar Alınıyor..."));
    case Phase::Splitting:
        return sink.translate(QStringLiteral("Offline Geçici Kayıtlar Düzenleniyor..."));
    case Phase::SplitDone:
        return sink.translate(QStringLiteral("Offline Geçici Kayıtlar Düzenlendi"));
    case Phase::Parsing:
        return sink.translate(QStringLiteral("Offline Gerçek Kayıtlar Oluşturuluyor..."));
    }
    return {};
}

// The progress texts: one counter over reception, split and parse. The long
// form (with the waiting text) shows at 0, the short form at 100, so the
// waiting text blinks on a long download.
class ProgressTicker
{
public:
    ProgressTicker(DownloadProgress *sink, int panelId) : m_sink(sink), m_panelId(panelId) {}

    void step(Phase phase)
    {
        if (m_sink && (m_counter == 0 || m_counter == 100))
            show(phase, QStringLiteral(" Panel:"), m_counter == 0);
        m_counter = m_counter >= 200 ? 0 : m_counter + 1;
    }

    void show(Phase phase, const QString &panelLabel, bool withWait)
    {
        if (!m_sink)
            return;
        QString text = phaseText(*m_sink, phase) + panelLabel + u' ' + QString::number(m_panelId);
        if (withWait)
            text += QStringLiteral(",   ") + m_sink->translate(QStringLiteral("BEKLEYİNİZ..."));
        m_sink->showProgress(text);
    }

private:
    DownloadProgress *m_sink;
    int m_panelId;
    int m_counter = 0;
};

struct Stream
{
    QByteArray text;
    bool complete = false;
    bool oversized = false;
    int chunks = 0;
};

// Phase 1: everything the panel sends, until the end marker or until it has
// been idle for the command's deadline.
Stream receive(CommandChannel &channel, const PanelAddress &to, ProgressTicker &ticker)
{
    const CommandSpec &spec = command("DD");
    Stream s;
    channel.settle(spec.settlePasses);
    const QByteArray frame = PanelCommand("DD", to);
    // Whatever came late for an earlier command is no part of this stream.
    channel.discardPending();
    QDeadlineTimer idle(channel.scaledMs(spec.deadlineSecs), Qt::PreciseTimer);
    channel.sendRaw(frame);
    for (;;) {
        const QByteArray chunk = channel.waitForChunk(idle);
        if (chunk.isEmpty())
            break; // idle too long, or the connection went away
        ++s.chunks;
        // The marker may straddle the boundary: look from two bytes back.
        const qsizetype from = std::max<qsizetype>(0, s.text.size() - 2);
        s.text += chunk;
        const qsizetype end = s.text.indexOf("$FD", from);
        if (end >= 0 && end < kMaxOfflineStreamBytes) {
            s.complete = true;
            break;
        }
        if (s.text.size() > kMaxOfflineStreamBytes) {
            // More than any record memory holds (an end marker in the same
            // read comes too late): no download.
            s.oversized = true;
            break;
        }
        idle = QDeadlineTimer(channel.scaledMs(spec.deadlineSecs), Qt::PreciseTimer);
        ticker.step(Phase::Receiving);
    }
    return s;
}

} // namespace

// Phase 2: the record messages of the stream, in order, up to the end
// marker. Every "**" ends a message, which starts at the last "$" before it;
// what lies between the previous message and that "$" holds broken messages
// (counted when they were records) or noise. A record whose "$" or "DD" was
// damaged still has a record's length: a piece of another code (or without
// any "$") that long is counted as unreadable, so a download that lost it is
// no whole download. Shorter pieces of other codes and noise are skipped.
OfflineStreamSplit splitOfflineRecordStream(QByteArrayView stream, const std::function<void()> &eachPass,
                                            const std::function<void()> &eachRecord)
{
    OfflineStreamSplit out;
    qsizetype pos = 0;
    for (;;) {
        if (eachPass)
            eachPass();
        const qsizetype end = stream.indexOf("**", pos);
        if (end < 0) {
            // A tail without "**": a record cut short by the end marker is
            // still a lost record.
            const qsizetype start = stream.indexOf('$', pos);
            if (start >= 0) {
                const qsizetype fd = stream.indexOf("$FD", start);
                const QByteArrayView tail = stream.sliced(start, (fd < 0 ? stream.size() : fd) - start);
                out.malformed += int(tail.count("$DD"));
            }
            break;
        }
        const qsizetype at = end > pos ? stream.sliced(pos, end - pos).lastIndexOf('$') : -1;
        if (at > 0)
            out.malformed += int(stream.sliced(pos, at).count("$DD"));
        const qsizetype from = at < 0 ? pos : pos + at;
        const QByteArrayView code =
            at < 0 ? QByteArrayView() : stream.sliced(from + 1, std::min<qsizetype>(2, end - from - 1));
        if (code == "FD")
            break;
        if (code == "DD") {
            out.messages.push_back(stream.sliced(from, end + 2 - from));
            if (eachRecord)
                eachRecord();
        } else if (end + 2 - from >= kMessageLength - 3) {
            ++out.malformed; // a record that lost or spoilt its "$", its code or both
        }
        pos = end + 2;
    }
    return out;
}

std::optional<OfflineAccessRecord> parseOfflineRecordReply(QByteArrayView m)
{
    if (m.size() != kMessageLength || !m.startsWith("$DD") || m.sliced(kEndAt) != "**")
        return std::nullopt;
    const auto panel = decimal(m.sliced(7, 3));
    const auto door = decimal(m.sliced(10, 1));
    const auto direction = decimal(m.sliced(11, 1));
    const auto eventCode = decimal(m.sliced(12, 2));
    const auto userId = decimal(m.sliced(14, 5));
    const auto day = decimal(m.sliced(19, 2));
    const auto month = decimal(m.sliced(21, 2));
    const auto year = decimal(m.sliced(23, 2));
    const auto hour = decimal(m.sliced(25, 2));
    const auto minute = decimal(m.sliced(27, 2));
    const auto second = decimal(m.sliced(29, 2));
    if (!panel || !door || !direction || !eventCode || !userId || !day || !month || !year || !hour
        || !minute || !second)
        return std::nullopt;
    const QDate date{2000 + int(*year), int(*month), int(*day)};
    const QTime timeOfDay{int(*hour), int(*minute), int(*second)};
    if (!date.isValid() || !timeOfDay.isValid())
        return std::nullopt;

    OfflineAccessRecord r;
    r.panel = int(*panel);
    r.door = int(*door);
    r.direction = int(*direction);
    r.eventCode = int(*eventCode);
    r.userId = *userId;
    // The panel's wall clock as it was sent: no time zone applies, so
    // nothing is moved (a time in a daylight-saving gap stays as sent) and
    // no zone look-up is paid per record.
    r.date = QDateTime(date, timeOfDay, Qt::UTC);
    return r;
}

const OfflineAccessRecord &OfflineRecordBuffer::at(int i) const
{
    static const OfflineAccessRecord empty;
    if (i < 1 || i > int(m_entries.size()))
        return empty;
    return m_entries[size_t(i - 1)];
}

void OfflineRecordBuffer::replaceFront(std::vector<OfflineAccessRecord> records)
{
    if (records.size() > size_t(kCapacity))
        records.resize(size_t(kCapacity));
    m_latest = int(records.size());
    if (records.size() >= m_entries.size()) {
        m_entries = std::move(records);
        return;
    }
    std::move(records.begin(), records.end(), m_entries.begin());
}

int GetOfflineRecordCount(CommandChannel &channel, const PanelAddress &to)
{
    const CommandSpec &spec = command("RC");
    const Reply reply = channel.RunCommandExchange(spec, to);
    if (!accepted(spec, reply))
        return -1;
    const QByteArray field = replyData(reply.text, spec.codeView(), 5);
    if (field.size() != 5)
        return -1;
    const std::optional<std::int32_t> n = legacy::CLng(QVariant(QString::fromLatin1(field)));
    if (!n || *n <= 0)
        return -1;
    return *n - 1;
}

int ClearOfflineRecords(CommandChannel &channel, const PanelAddress &to)
{
    return runConfirmation(channel, "EM", to);
}

OfflineDownload ReceiveOfflineRecords(CommandChannel &channel, const PanelAddress &to, int panelId,
                                      OfflineRecordBuffer &buffer, const CardLookup &cardOf,
                                      DownloadProgress *progress)
{
    OfflineDownload result;
    ProgressTicker ticker(progress, panelId);

    Stream stream;
    {
        // Held for the whole stream, so a timer job cannot send a command
        // (and empty the buffer) between two chunks.
        ExchangeScope scope(channel);
        if (!scope.held())
            return result; // another command is waiting for its reply: send nothing
        stream = receive(channel, to, ticker);
    }
    result.endReceived = stream.complete;
    result.oversized = stream.oversized;
    result.chunks = stream.chunks;
    result.bytes = stream.text.size();

    const OfflineStreamSplit cut = splitOfflineRecordStream(
        stream.text, [&channel] { channel.settle(1); }, [&ticker] { ticker.step(Phase::Splitting); });
    const std::vector<QByteArrayView> &messages = cut.messages;
    result.malformed += cut.malformed;
    result.recordMessages = int(messages.size()) + cut.malformed;
    ticker.show(Phase::SplitDone, QStringLiteral(", Panel:"), true);
    if (!stream.complete)
        return result; // a stream that stopped short is no download

    std::vector<OfflineAccessRecord> records;
    records.reserve(std::min<size_t>(messages.size(), size_t(OfflineRecordBuffer::kCapacity)));
    for (const QByteArrayView m : messages) {
        channel.settle(1);
        ticker.step(Phase::Parsing);
        std::optional<OfflineAccessRecord> r = parseOfflineRecordReply(m);
        if (!r) {
            ++result.malformed;
            continue;
        }
        if (r->userId == 0)
            continue; // no card holder: not an access record
        if (records.size() == size_t(OfflineRecordBuffer::kCapacity)) {
            ++result.beyondCapacity;
            continue;
        }
        records.push_back(*r);
    }
    // The look-ups together, with no event loop between them: the caller
    // may hold one read transaction for all of them.
    if (cardOf) {
        for (OfflineAccessRecord &r : records) {
            if (isPanelOperationId(r.userId))
                continue; // card 0
            const std::optional<qint64> card = cardOf(r.userId);
            if (!card) {
                // No record is kept with a card it could not read.
                result.cardsUnread = true;
                return result;
            }
            r.card = *card;
        }
    }
    result.truncated = result.beyondCapacity > 0;
    result.stored = int(records.size());
    if (!records.empty())
        buffer.replaceFront(std::move(records));
    return result;
}

} // namespace vt::protocol
