/*
 * Turns a ProgRelay2 row into a RelayScheduleRecord, writes a slot with "ZW", reads one with "ZR"
 * and parses the "$ZR" reply back into a record. fromRow reads the columns by name. body() lays
 * the fields out through CommandBody, which rejects a day or slot that does not fit its width.
 * SendRelaySchedule and ReadRelaySchedule hand their bodies to the channel, and the reply text
 * that ReadRelaySchedule returns is what ParseRelayScheduleReply takes apart.
 */
#include "protocol/relaycommands.h"

#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/fieldformat.h"
#include "protocol/panelcommand.h"

#include <QDateTime>
#include <QSqlRecord>

namespace vt::protocol {

namespace {

// Callers pass only the hour and minute of a QTime, so the value fits two digits: 7 becomes "07".
QByteArray pad(int value, int width)
{
    return fmt::ZeroPadLong(value, width).toLatin1();
}

// Any other type, a null value included, gives an invalid QTime, which body() sends as 00:00.
QTime timeOfDay(const QVariant &v)
{
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.typeId() == QMetaType::QString) {
        // Stored as ISO text: a time of day or a full date and time.
        const QString s = v.toString().trimmed();
        QTime t = QTime::fromString(s, Qt::ISODate);
        // A text that is no bare time is tried again as a full ISO date-time, and its time part is
        // kept.
        if (!t.isValid())
            t = QDateTime::fromString(s, Qt::ISODate).time();
        return t;
    }
    return {};
}

// An empty view counts as all digits; callers only pass fixed-width slices of a reply whose length
// was checked first.
bool allDigits(QByteArrayView text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A short field already known to hold digits only.
int number(QByteArrayView text)
{
    // There is no overflow check: the slices passed here are at most two digits, so "12" gives 1,
    // then 12.
    int v = 0;
    for (char c : text)
        v = v * 10 + (c - '0');
    return v;
}

} // namespace

RelayScheduleRecord RelayScheduleRecord::fromRow(const QSqlRecord &row, int day, int slot)
{
    RelayScheduleRecord r;
    r.day = day;
    r.slot = slot;
    r.active = legacy::YesNo(row.value(QStringLiteral("Aktif")));
    r.time1 = timeOfDay(row.value(QStringLiteral("Saat 1")));
    r.time2 = timeOfDay(row.value(QStringLiteral("Saat 2")));
    // Value-initialised, so each device and relay starts unticked before its column is read.
    std::array<bool, 4> devices{}, relays{};
    // Index i reads column "Cihaz i+1" and column "Role i+1", so columns 1..4 fill positions 0..3.
    for (int i = 0; i < 4; ++i) {
        devices[i] = legacy::YesNo(row.value(QStringLiteral("Cihaz %1").arg(i + 1)));
        relays[i] = legacy::YesNo(row.value(QStringLiteral("Role %1").arg(i + 1)));
    }
    r.relays = RelayMask(devices, relays);
    return r;
}

// Widths add up to kWidth: day 1, slot 2, active 1, two times of 4 each and a 16-digit mask make
// 28.
CommandBody RelayScheduleRecord::body() const
{
    // A missing time goes out as 00:00 rather than shifting the record.
    const QTime t1 = time1.isValid() ? time1 : QTime(0, 0);
    const QTime t2 = time2.isValid() ? time2 : QTime(0, 0);
    CommandBody b;
    // A day of 10 or a slot of 100 does not fit its field; CommandBody then carries a reason
    // instead of bytes.
    b.number(QStringLiteral("day"), day, 1);
    b.number(QStringLiteral("slot"), slot, 2);
    b.text(active ? "1" : "0");
    // 7:05 goes out as "0705"; seconds are dropped.
    b.text(pad(t1.hour(), 2) + pad(t1.minute(), 2));
    b.text(pad(t2.hour(), 2) + pad(t2.minute(), 2));
    b.text(relays.text());
    return b;
}

CommandOutcome SendRelaySchedule(CommandChannel &channel, const PanelAddress &to, const RelayScheduleRecord &record)
{
    return sendConfirming(channel, "ZW", to, record.body());
}

ReadOutcome ReadRelaySchedule(CommandChannel &channel, const PanelAddress &to, int day, int slot)
{
    CommandBody body;
    // The body is checked before anything is sent, so a day or slot that does not fit never
    // reaches the panel.
    body.number(QStringLiteral("day"), day, 1).number(QStringLiteral("slot"), slot, 2);
    if (!body.ok())
        return {QStringLiteral("ERROR"), body.reason()};
    const CommandSpec &spec = command("ZR");
    const QByteArray bytes = body.bytes();
    // The lambda holds its own copy of the body bytes.
    const Reply reply = channel.RunCommandExchange(spec, to, [bytes] { return bytes; });
    // A refused exchange means the channel was busy, which is reported as ERROR with the busy
    // reason rather than as TIMEOUT.
    if (reply.status == Reply::Status::Refused)
        return {QStringLiteral("ERROR"), kChannelBusyReason};
    if (!reply.received())
        return {QStringLiteral("TIMEOUT"), {}};
    if (!accepted(spec, reply))
        return {QStringLiteral("ERROR"), {}};
    return {QString::fromLatin1(reply.text), {}};
}

std::optional<RelayScheduleRecord> ParseRelayScheduleReply(QByteArrayView reply)
{
    const qsizetype at = findReply(reply, "ZR");
    constexpr int kRecordAt = kDataOffset + 1; // after the "O"
    constexpr int kWhole = kRecordAt + RelayScheduleRecord::kWidth + 2;
    // The reply must hold the header, "O", 28 digits and "**" from the match on: kDataOffset + 1 +
    // 28 + 2 bytes.
    if (at < 0 || reply.size() - at < kWhole)
        return std::nullopt;
    const QByteArrayView r = reply.sliced(at, kWhole);
    if (r.at(kDataOffset) != 'O' || r.sliced(kWhole - 2) != "**")
        return std::nullopt;
    const QByteArrayView rec = r.sliced(kRecordAt, RelayScheduleRecord::kWidth);
    if (!allDigits(rec))
        return std::nullopt;
    // Digits 4..7 and 8..11 are hhmm. An hour of 24 or a minute of 60 makes the QTime invalid, and
    // the reply is rejected.
    const QTime t1(number(rec.sliced(4, 2)), number(rec.sliced(6, 2)));
    const QTime t2(number(rec.sliced(8, 2)), number(rec.sliced(10, 2)));
    if (!t1.isValid() || !t2.isValid())
        return std::nullopt;

    RelayScheduleRecord out;
    // Day, slot and active are taken from positions 0, 1..2 and 3 of the echoed record.
    out.day = number(rec.first(1));
    out.slot = number(rec.sliced(1, 2));
    out.active = rec.at(3) == '1';
    out.time1 = t1;
    out.time2 = t2;
    out.relays = *RelayMask::fromText(rec.sliced(12));
    return out;
}

} // namespace vt::protocol
