/*
 * Turns each sender's UDP datagrams into judged live messages. take appends a datagram to that
 * sender's buffer, which is keyed by IPv4 address. cutLiveMessages slices "%…**" messages off the
 * front of the buffer and bounds what remains. judgeLiveMessage then checks each message's kind,
 * length, fields, date and panel slot in a fixed order, and the first check that fails becomes the
 * verdict. A buffer left empty is erased, and a new sender gets a buffer only while fewer than
 * kLiveMaxSenders hold one.
 */
#include "monitoring/liveintake.h"

#include "protocol/fieldformat.h"

#include <QDate>
#include <QTime>
#include <limits>
#include <optional>

namespace vt::monitoring {

namespace {

// An offset at or past the end gives an empty view, which liveField reads as 0. A field running
// past the end is clipped: with 20 bytes, offset 18 and width 10, two bytes are read.
QByteArrayView fieldAt(QByteArrayView text, qsizetype offset, qsizetype width)
{
    if (offset >= text.size())
        return {};
    return text.sliced(offset, std::min(width, text.size() - offset));
}

// Reads a fixed-position field as int, clamping anything above the int maximum.
int smallField(QByteArrayView text, qsizetype offset, qsizetype width)
{
    // Every field here is at most ten digits wide; a short one stays small.
    const qint64 v = liveField(fieldAt(text, offset, width));
    return v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(v);
}

quint32 senderKey(const QHostAddress &sender)
{
    bool ok = false;
    const quint32 v4 = sender.toIPv4Address(&ok);
    // Any address Qt cannot give as IPv4 yields key 0, so all such senders share one buffer.
    return ok ? v4 : 0;
}

// After the cut: text that can never begin a message goes, and an
// unfinished tail longer than any message is no message in the making.
void boundUnfinished(QByteArray &buffer)
{
    const qsizetype percent = buffer.indexOf('%');
    if (percent < 0) {
        buffer.clear();
        return;
    }
    buffer.remove(0, percent);
    // A tail of 42 bytes or fewer could still become a message and is kept whole.
    if (buffer.size() <= kLiveDatagramFloor)
        return;
    // Dropping up to the next "%" until the tail is short enough keeps the
    // tail from the first "%" within its last 42 characters.
    const qsizetype keepFrom = buffer.indexOf('%', std::max<qsizetype>(1, buffer.size() - kLiveDatagramFloor));
    // No "%" among the last 42 bytes means no possible message start, so everything goes.
    if (keepFrom < 0)
        buffer.clear();
    else
        buffer.remove(0, keepFrom);
}

// Runs only when cutting stopped at the limit. Whatever is kept still begins at a "%". Example: a
// 20000-byte buffer is searched for "%" from byte 3616 onward.
void boundWaiting(QByteArray &buffer)
{
    if (buffer.size() <= kLiveBufferCap)
        return;
    const qsizetype keepFrom = buffer.indexOf('%', buffer.size() - kLiveBufferCap);
    if (keepFrom < 0)
        buffer.clear();
    else
        buffer.remove(0, keepFrom);
}

// A "%" that begins one of the two message kinds.
bool isMessageStart(const QByteArray &buffer, qsizetype at)
{
    // at comes from indexOf, so it is a valid index and sliced cannot run past the end.
    const QByteArrayView rest = QByteArrayView(buffer).sliced(at);
    return rest.startsWith("%CD") || rest.startsWith("%CMS");
}

// The two-digit year is already offset by 2000 here, so day 31 of month 2 fails as an impossible
// date.
bool dateExists(int day, int month, int year, int hour, int minute, int second)
{
    return QDate::isValid(year, month, day) && QTime::isValid(hour, minute, second);
}

} // namespace

const char *liveCheckName(LiveCheck check)
{
    switch (check) {
    case LiveCheck::Taken: return "taken";
    case LiveCheck::Kind: return "kind";
    case LiveCheck::Length: return "length";
    case LiveCheck::UserId: return "user id";
    case LiveCheck::Panel: return "panel";
    case LiveCheck::Door: return "door";
    case LiveCheck::Code: return "code";
    case LiveCheck::Option: return "option";
    case LiveCheck::Direction: return "direction";
    case LiveCheck::Date: return "date";
    case LiveCheck::Slot: return "slot";
    case LiveCheck::Sender: return "sender";
    }
    // Reached only for a value outside the named enumerators.
    return "?";
}

// Example: "  12A3" reads 12, and blanks alone read 0. A result is never negative.
qint64 liveField(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    qint64 v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Saturates rather than overflowing: the guard makes sure v*10+9 still fits.
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::numeric_limits<qint64>::max();
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// consumed marks how far the buffer is used up. It is cut only once, at the end, so the indexes
// stay valid inside the loop.
QList<QByteArray> cutLiveMessages(QByteArray &buffer, int limit)
{
    QList<QByteArray> messages;
    qsizetype consumed = 0;
    bool unfinished = false;
    // A limit of zero or less cuts nothing, and the buffer is then only bounded.
    while (messages.size() < limit) {
        const qsizetype percent = buffer.indexOf('%', consumed);
        if (percent < 0) {
            unfinished = true;
            break;
        }
        // The search starts after the "%", so a "**" lying in front of it ends nothing.
        const qsizetype end = buffer.indexOf("**", percent + 1);
        if (end < 0) {
            unfinished = true;
            break;
        }
        // A message whose end never came (its datagram was cut short) is
        // ended by the next message start: the message after it is cut
        // whole, and only the broken one is lost.
        qsizetype start = percent;
        // The last message start before the "**" wins. Example: "%CD…%CMS…**" yields only the %CMS
        // message.
        for (qsizetype next = buffer.indexOf('%', percent + 1); next >= 0 && next < end;
             next = buffer.indexOf('%', next + 1)) {
            if (isMessageStart(buffer, next))
                start = next;
        }
        messages.append(buffer.sliced(start, end + 2 - start));
        consumed = end + 2;
    }
    buffer.remove(0, consumed);
    // unfinished means the search ran out of "%" or "**". Otherwise the limit stopped it and
    // complete messages may still be waiting.
    if (unfinished)
        boundUnfinished(buffer);
    else
        boundWaiting(buffer);
    return messages;
}

bool liveSlotInUse(const PanelRecord &slot)
{
    // A blank address or a panel number below 1 rules the slot out, whatever its serial or port.
    if (slot.ipText.trimmed().isEmpty() || slot.panelId < 1)
        return false;
    // The serial counts as set when its two bytes, joined as hex text, read nonzero.
    const QString serial = fmt::HexByte(slot.serialHigh) + fmt::HexByte(slot.serialLow);
    return serial.toInt(nullptr, 16) != 0 || slot.connectPort >= 1;
}

bool fromSlotAddress(const PanelRecord &slot, const QHostAddress &sender)
{
    const QHostAddress address(slot.ipText.trimmed());
    if (address.isNull())
        return false;
    // An IPv4-mapped IPv6 sender matches an IPv4 slot address.
    return address.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4);
}

LiveMessage judgeLiveMessage(const QByteArray &text, const QHostAddress &sender, const PanelTable &panels,
                             const std::function<LiveOptions()> &options)
{
    LiveMessage m;
    m.text = text;
    const QByteArrayView t(text);
    // The cutter's messages always begin with "%", so kind is read from the second byte. An
    // unknown kind returns with the default verdict, Kind.
    if (t.sliced(1).startsWith("CD"))
        m.kind = LiveKind::Event;
    else if (t.sliced(1).startsWith("CMS"))
        m.kind = LiveKind::Status;
    else
        return m; // Kind

    auto verdict = [&m](LiveCheck c) {
        m.verdict = c;
        return m;
    };
    // endMark is 40 for an event and 30 for a status message. The message must be exactly
    // endMark+2 bytes and end in "**".
    const qsizetype endMark = m.kind == LiveKind::Event ? kLiveEventLength - 2 : kLiveStatusLength - 2;
    if (t.size() != endMark + 2 || t.sliced(endMark) != QByteArrayView("**"))
        return verdict(LiveCheck::Length);

    // The slot checks run last, after every field has passed.
    auto slotChecks = [&](int panel) -> std::optional<LiveCheck> {
        const PanelRecord &slot = panels.slot(panel);
        if (!liveSlotInUse(slot))
            return LiveCheck::Slot;
        if (!fromSlotAddress(slot, sender))
            return LiveCheck::Sender;
        return std::nullopt;
    };

    if (m.kind == LiveKind::Status) {
        const int panel = smallField(t, 8, 3);
        if (panel < 1 || panel > 64)
            return verdict(LiveCheck::Panel);
        if (const auto failed = slotChecks(panel))
            return verdict(*failed);
        m.statusPanel = panel;
        return verdict(LiveCheck::Taken);
    }

    // Layout: panel 7–9, door 10, code 11, direction 12, user 13–17, card 18–27, date and time
    // 28–39, "**" 40–41.
    LiveAccessEvent &e = m.event;
    e.panel = smallField(t, 7, 3);
    e.door = smallField(t, 10, 1);
    e.code = smallField(t, 11, 1);
    e.direction = smallField(t, 12, 1);
    e.userId = smallField(t, 13, 5);
    e.card = liveField(fieldAt(t, 18, 10));
    if (e.userId > 20000)
        return verdict(LiveCheck::UserId);
    if (e.panel < 1 || e.panel > 64)
        return verdict(LiveCheck::Panel);
    if (e.door < 1 || e.door > 4)
        return verdict(LiveCheck::Door);
    if (e.code > 4)
        return verdict(LiveCheck::Code);
    // options is asked only for codes 0, 2 and 4. An empty function means every kind is taken.
    if (e.code == 0 || e.code == 2 || e.code == 4) {
        const LiveOptions o = options ? options() : LiveOptions{};
        if ((e.code == 2 && o.noAntipassback) || (e.code == 0 && o.noDenied) || (e.code == 4 && o.noUnknown))
            return verdict(LiveCheck::Option);
    }
    if (e.direction != 1 && e.direction != 2)
        return verdict(LiveCheck::Direction);
    const int day = smallField(t, 28, 2), month = smallField(t, 30, 2), year = 2000 + smallField(t, 32, 2);
    const int hour = smallField(t, 34, 2), minute = smallField(t, 36, 2), second = smallField(t, 38, 2);
    if (!dateExists(day, month, year, hour, minute, second))
        return verdict(LiveCheck::Date);
    e.when = QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    if (const auto failed = slotChecks(e.panel))
        return verdict(*failed);
    return verdict(LiveCheck::Taken);
}

// panels is held by reference, so the table must outlive the intake.
LiveIntake::LiveIntake(const PanelTable &panels, std::function<LiveOptions()> options)
    : m_panels(panels), m_options(std::move(options))
{
}

LiveArrival LiveIntake::take(QByteArrayView datagram, const QHostAddress &sender)
{
    LiveArrival arrival;
    const quint32 key = senderKey(sender);
    // An ignored datagram leaves the buffer untouched, and the arrival reports it as it stands.
    if (m_closing || datagram.size() <= kLiveDatagramFloor) {
        arrival.ignored = true;
        arrival.bufferLeft = m_buffers.value(key);
        return arrival;
    }
    auto it = m_buffers.find(key);
    // The buffer is moved out of the hash, so it must be written back or erased on every path.
    QByteArray buffer = it != m_buffers.end() ? std::move(*it) : QByteArray();
    buffer.append(datagram.first(std::min(datagram.size(), kLiveDatagramRead)));
    const QList<QByteArray> texts = cutLiveMessages(buffer);
    if (buffer.isEmpty()) {
        if (it != m_buffers.end())
            m_buffers.erase(it);
    } else if (it != m_buffers.end()) {
        *it = buffer;
    } else if (m_buffers.size() < kLiveMaxSenders) {
        m_buffers.insert(key, buffer);
    }
    arrival.bufferLeft = buffer;
    arrival.messages.reserve(texts.size());
    for (const QByteArray &text : texts)
        arrival.messages.append(judgeLiveMessage(text, sender, m_panels, m_options));
    return arrival;
}

qsizetype LiveIntake::pendingBytes(const QHostAddress &sender) const
{
    // An unknown sender reads 0.
    return m_buffers.value(senderKey(sender)).size();
}

} // namespace vt::monitoring
