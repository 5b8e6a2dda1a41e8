/*
 * Converts 40-byte little-endian clocking records to and from a struct whose 20-byte time text is
 * read back as a moment from digits at fixed offsets. Both that record and the ZkRecord form are
 * mapped into a TerminalRecord, which becomes either an access row or an access-file line. The
 * ZkRecord path joins its numeric parts into the same text layout, so both kinds of terminal share
 * one date reader, clockingMoment. Data flows parseClockingRecord, then fromClockingRecord or
 * fromZkRecord, then rowOf or accessLineOf.
 */
#include "devices/terminalrecord.h"

#include "protocol/accessfile.h"
#include "protocol/fieldformat.h"

#include <QtEndian>

namespace vt::devices {

std::optional<ClockingRecord> parseClockingRecord(QByteArrayView bytes)
{
    // Longer input is allowed: only its first 40 bytes are read, so a caller walking a batch
    // passes the slice that starts at 40 * k.
    if (bytes.size() < kClockingRecordBytes)
        return std::nullopt;
    const char *at = bytes.data();
    ClockingRecord r;
    // Five 4-byte fields sit at offsets 0, 4, 8, 12 and 16; the time text fills bytes 20..39.
    r.TerminalNo = qFromLittleEndian<std::int32_t>(at);
    r.PersonNo = qFromLittleEndian<std::int32_t>(at + 4);
    r.InOutFlag = qFromLittleEndian<std::int32_t>(at + 8);
    r.Reserved1 = qFromLittleEndian<std::int32_t>(at + 12);
    r.Reserved2 = qFromLittleEndian<std::int32_t>(at + 16);
    // The 20 bytes are kept raw, with separators and any trailing NULs, and are not trimmed.
    r.TimeText = QByteArray(at + 20, 20);
    return r;
}

QByteArray encodeClockingRecord(const ClockingRecord &record)
{
    // The buffer is zero-filled, so a time text shorter than 20 bytes leaves NULs in the rest of
    // the time field.
    QByteArray bytes(kClockingRecordBytes, '\0');
    char *at = bytes.data();
    qToLittleEndian<std::int32_t>(record.TerminalNo, at);
    qToLittleEndian<std::int32_t>(record.PersonNo, at + 4);
    qToLittleEndian<std::int32_t>(record.InOutFlag, at + 8);
    qToLittleEndian<std::int32_t>(record.Reserved1, at + 12);
    qToLittleEndian<std::int32_t>(record.Reserved2, at + 16);
    // Text beyond 20 bytes is cut. parseClockingRecord(encodeClockingRecord(r)) equals r only when
    // r.TimeText is exactly 20 bytes, because parsing always yields 20.
    const QByteArray text = record.TimeText.left(20);
    bytes.replace(20, text.size(), text);
    return bytes;
}

QByteArray clockingTimeText(const QDateTime &when)
{
    // A four-digit year gives 19 characters; the next line adds one NUL to reach the 20-byte
    // field.
    QByteArray text = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    text.append(QByteArray(20 - text.size(), '\0'));
    return text.left(20);
}

namespace {

// The number of `count` digits at `from` (0-based); -1 when one is no digit.
int digitsAt(const QByteArray &text, int from, int count)
{
    // A position past the end of the text reads as a non-digit, so short text gives -1 instead of
    // an out-of-range read. For example, "0805" at 0 with count 4 gives 805, and "12ab" gives -1.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char c = i < text.size() ? text.at(i) : '\0';
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

QDateTime momentOf(int year, int month, int day, int hour, int minute, int second)
{
    // The -1 from digitsAt marks a missing digit and turns the whole moment invalid.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // QDate and QTime reject out-of-range values such as month 13, day 30 of February or hour 24.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

QDateTime clockingMoment(const QByteArray &timeText)
{
    // The offsets 0, 5, 8, 11, 14 and 17 fit "yyyy-MM-dd HH:mm:ss". Positions 4, 7, 10, 13 and 16
    // are skipped, so any separator character is accepted.
    return momentOf(digitsAt(timeText, 0, 4), digitsAt(timeText, 5, 2), digitsAt(timeText, 8, 2),
                    digitsAt(timeText, 11, 2), digitsAt(timeText, 14, 2), digitsAt(timeText, 17, 2));
}

TerminalRecord fromClockingRecord(const ClockingRecord &record)
{
    TerminalRecord r;
    // The value is widened before adding 64, so a terminal number near the int32 maximum cannot
    // overflow. For example, terminal 3 gives panel 67.
    r.panel = qint64(record.TerminalNo) + kTerminalPanelOffset;
    r.userId = record.PersonNo;
    // Flag 0 is entry (1); every other value, including negatives, is exit (2).
    r.direction = record.InOutFlag == 0 ? 1 : 2;
    r.when = clockingMoment(record.TimeText);
    return r;
}

QDateTime zkMoment(const ZkRecord &z)
{
    // Joined as text and read back, so a part of more digits than its
    // place keeps its first ones, and a negative part is no date at all.
    const QByteArray text = (fmt::ZeroPadLong(z.year, 4) + QLatin1Char('-') + fmt::ZeroPadLong(z.month, 2)
                             + QLatin1Char('-') + fmt::ZeroPadLong(z.day, 2) + QLatin1Char(' ')
                             + fmt::ZeroPadLong(z.hour, 2) + QLatin1Char(':') + fmt::ZeroPadLong(z.minute, 2)
                             + QLatin1Char(':') + fmt::ZeroPadLong(z.second, 2))
                                .toLatin1();
    return clockingMoment(text);
}

TerminalRecord fromZkRecord(int deviceId, const ZkRecord &z)
{
    TerminalRecord r;
    r.panel = qint64(deviceId) + kTerminalPanelOffset;
    bool ok = false;
    // A person text that is not an integer after trimming leaves userId empty. rowOf then stores
    // no user and accessLineOf returns nothing.
    const int id = z.person.trimmed().toInt(&ok);
    if (ok)
        r.userId = id;
    r.direction = z.inOut == 0 ? 1 : 2;
    r.when = zkMoment(z);
    return r;
}

AccessRowValues rowOf(const TerminalRecord &record, std::optional<qint64> card)
{
    AccessRowValues row;
    row.panel = record.panel;
    row.userId = record.userId;
    row.card = card;
    row.when = record.when;
    // Direction 1 gives pass type 0; any other direction gives 1.
    row.passType = record.direction == 1 ? 0 : 1;
    return row;
}

std::optional<QByteArray> accessLineOf(const TerminalRecord &record, qint64 card)
{
    // The panel range check keeps the int cast below exact, and a missing or out-of-range ID or an
    // invalid moment yields no line.
    if (!record.hasShortId() || !record.when.isValid() || record.panel < 0 || record.panel > 0x7FFFFFFF)
        return std::nullopt;
    // The door is always 1, as it is in AccessRowValues.
    return protocol::accessFileLine(int(record.panel), 1, *record.userId, card, record.direction, record.when.date(),
                                    record.when.time());
}

} // namespace vt::devices
