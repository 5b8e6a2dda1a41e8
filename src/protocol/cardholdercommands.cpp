/*
 * Builds the 42-character Users record and runs the card-holder commands: send, read back, delete,
 * erase all, and send the user count. UserRecord writes fields in record order into a FieldWriter,
 * reading each column by name. SendUserRecord builds the record once to refuse a bad row before
 * any exchange, then builds it again inside the exchange callback. ReadUserRecord and
 * DeleteUserRecord check the ID against five digits before anything is sent.
 */
#include "protocol/cardholdercommands.h"

#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/fieldformat.h"
#include "protocol/panelcommand.h"

namespace vt::protocol {

using rowfields::FieldWriter;

namespace {

const QString kUserId = QStringLiteral("ID");
const QString kCardId = QStringLiteral("Kart ID");
const QString kPin = QStringLiteral("Sifre");
const QString kPassMode = QStringLiteral("Gecis Modu");
const QString kGroupNo = QStringLiteral("Grup No");
const QString kCalendarActive = QStringLiteral("Grup Takvimi Aktif");
const QString kTempGroupActive = QStringLiteral("Gecici Grup Aktif");
const QString kCalendarNo = QStringLiteral("Grup Takvimi No");
const QString kTempGroupNo = QStringLiteral("Gecici Grup No");
const QString kTempGroupTime = QStringLiteral("Gecici Grup Saat");
const QString kTempGroupDate = QStringLiteral("Gecici Grup Tarih");

QString twoDigits(int v)
{
    return fmt::ZeroPad(static_cast<std::int16_t>(v), 2);
}

// The last two digits of the year, as the four-digit year's tail.
QString yearTail(int year)
{
    // Example: year 2024 pads to "2024" and keeps "24".
    return fmt::ZeroPad(static_cast<std::int16_t>(year), 4).right(2);
}

const char *flag(const QVariant &v)
{
    return legacy::YesNo(v) ? "1" : "0";
}

QString reasonForId(int id)
{
    // IDs 0..99999 fit five digits; an empty reason means the ID may be sent.
    if (id >= 0 && id <= 99999)
        return {};
    return QStringLiteral("ID %1 does not fit its 5-digit field").arg(id);
}

} // namespace

RecordBuild UserRecord(const QSqlRecord &row, const QDateTime &now)
{
    using rowfields::value;
    FieldWriter w;
    w.column(row, kUserId, 5, FieldWriter::IfBlank::Fail);
    // Ten digits: beyond what 32 bits hold, so the number is kept in 64.
    w.column(row, kCardId, 10, FieldWriter::IfBlank::Zero);
    w.column(row, kPin, 4, FieldWriter::IfBlank::Zero);
    w.column(row, kPassMode, 2, FieldWriter::IfBlank::Zero);
    w.column(row, kGroupNo, 4, FieldWriter::IfBlank::Zero);
    w.append(flag(value(row, kCalendarActive)));
    w.append(flag(value(row, kTempGroupActive)));

    const auto calendar = rowfields::wholeNumber(value(row, kCalendarNo));
    // A calendar number that is blank, not a whole number or outside 1..8 is sent as "1" and does
    // not fail the record.
    w.append(calendar && *calendar >= 1 && *calendar <= 8 ? QString::number(*calendar) : QStringLiteral("1"));

    w.column(row, kTempGroupNo, 4, FieldWriter::IfBlank::Zero);

    // The two fallbacks are independent: a date without a time sends its
    // date and the present time, and the reverse.
    const QTime t = rowfields::timeOfDay(value(row, kTempGroupTime)).value_or(now.time());
    // Example: a temporary group at 08:05 on 5 March 2024 writes "0805" and then "050324".
    w.append(twoDigits(t.hour()) + twoDigits(t.minute()));
    const QDate d = rowfields::calendarDate(value(row, kTempGroupDate)).value_or(now.date());
    w.append(twoDigits(d.day()) + twoDigits(d.month()) + yearTail(d.year()));

    return w.finish(kUserRecordLength);
}

CommandOutcome SendUserRecord(CommandChannel &channel, const PanelAddress &to, const QSqlRecord &row)
{
    // This first build only checks that the row fits; its text is thrown away.
    const RecordBuild check = UserRecord(row, channel.clock().now());
    if (!check.ok())
        return {-1, check.reason};
    const CommandSpec &spec = command("NC");
    // Built again after the settle so the fallback time is that of sending;
    // the row is the same, so it fits as it did above.
    const Reply reply = channel.RunCommandExchange(spec, to, [&] {
        return UserRecord(row, channel.clock().now()).text;
    });
    return outcomeOf(spec, reply);
}

ReadOutcome ReadUserRecord(CommandChannel &channel, const PanelAddress &to, int id)
{
    if (const QString why = reasonForId(id); !why.isEmpty())
        return {QStringLiteral("ERROR"), why};
    const CommandSpec &spec = command("UC");
    const Reply reply = channel.RunCommandExchange(spec, to, [id] {
        return fmt::ZeroPadLongLong(id, 5).toLatin1();
    });
    // A refused exchange reads as ERROR with kChannelBusyReason; no reply at all reads as TIMEOUT.
    if (reply.status == Reply::Status::Refused)
        return {QStringLiteral("ERROR"), kChannelBusyReason};
    if (!reply.received())
        return {QStringLiteral("TIMEOUT"), {}};

    // Checks run in order. A record shorter than 42 characters is ERROR. An echoed ID that differs
    // numerically from id is ERROR ("00042" matches 42). A card field starting with '-' is ERROR.
    // A card value below 1 is an empty slot, INVALID.
    const QByteArray record = replyData(reply.text, spec.codeView(), kUserRecordLength);
    if (record.size() < kUserRecordLength)
        return {QStringLiteral("ERROR"), {}};
    const QString echo = QString::fromLatin1(record.left(5));
    if (legacy::Val(echo) != double(id))
        return {QStringLiteral("ERROR"), {}};
    const QString card = QString::fromLatin1(record.mid(5, 10));
    if (card.startsWith(u'-'))
        return {QStringLiteral("ERROR"), {}};
    if (legacy::Val(card) < 1)
        return {QStringLiteral("INVALID"), {}};
    // On success the whole reply text is returned, not only the 42-character record.
    return {QString::fromLatin1(reply.text), {}};
}

CommandOutcome DeleteUserRecord(CommandChannel &channel, const PanelAddress &to, int id)
{
    if (const QString why = reasonForId(id); !why.isEmpty())
        return {-1, why};
    const CommandSpec &spec = command("DC");
    return outcomeOf(spec, channel.RunCommandExchange(spec, to, [id] {
        return fmt::ZeroPadLongLong(id, 5).toLatin1();
    }));
}

int EraseAllUsers(CommandChannel &channel, const PanelAddress &to)
{
    return runConfirmation(channel, "EC", to);
}

int clampedUserCount(int count)
{
    // Example: 25000 becomes 20000, 0 or -5 becomes 2000, and 150 stays 150.
    if (count > kMaxUserCount)
        return kMaxUserCount;
    if (count < 1)
        return 2000; // what the panels have always been sent for "none"
    return count;
}

int SendUserCount(CommandChannel &channel, const PanelAddress &to, int count)
{
    const int n = clampedUserCount(count);
    return runConfirmation(channel, "MU", to, [n] {
        return fmt::ZeroPadLongLong(n, 5).toLatin1();
    });
}

} // namespace vt::protocol
