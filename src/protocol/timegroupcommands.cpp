/*
 * Builds the 67-character time-group record from a TimeGroups row. It holds a 4-digit group
 * number, a 2-digit type, a 60-character body laid out by type, and a 1-digit extra hour: 4 + 2 +
 * 60 + 1. FieldWriter collects the fields and fails the record when a number does not fit. The
 * body helpers read dates, times and Yes/No columns and fall back to zeros. SendTimeGroup sends a
 * finished record with "NG"; EraseAllTimeGroups runs the "EG" confirmation.
 */
#include "protocol/timegroupcommands.h"

#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/fieldformat.h"

#include <array>

namespace vt::protocol {

using rowfields::FieldWriter;

namespace {

const QString kGroupNo = QStringLiteral("Zaman Grup No");
const QString kLimitType = QStringLiteral("Gecis Sinirlama Tipi");
const QString kExtraHour = QStringLiteral("Ek Saat");
const QString kExtraHour2 = QStringLiteral("Ek Saat 2");

// Monday first: bit 0 is `Pazartesi`.
const std::array<QString, 7> kWeekdays = {
    QStringLiteral("Pazartesi"), QStringLiteral("Sali"),   QStringLiteral("Carsamba"),
    QStringLiteral("Persembe"),  QStringLiteral("Cuma"),   QStringLiteral("Cumartesi"),
    QStringLiteral("Pazar"),
};

QString two(int v)
{
    // 5 becomes "05"; callers pass day, month, hour, minute or second values.
    return fmt::ZeroPad(static_cast<std::int16_t>(v), 2);
}

QVariant at(const QSqlRecord &row, const QString &column)
{
    return rowfields::value(row, column);
}

bool ticked(const QSqlRecord &row, const QString &column)
{
    return legacy::YesNo(at(row, column));
}

QString ddmmyy(const QSqlRecord &row, const QString &column)
{
    // A blank or unreadable date gives "000000". Otherwise the result is the day, the month and
    // the last two digits of the four-digit year.
    const auto d = rowfields::calendarDate(at(row, column));
    if (!d)
        return QStringLiteral("000000");
    return two(d->day()) + two(d->month()) + fmt::ZeroPad(static_cast<std::int16_t>(d->year()), 4).right(2);
}

QString hhmmss(const QSqlRecord &row, const QString &column)
{
    const auto t = rowfields::timeOfDay(at(row, column));
    // 7:05:30 becomes "070530"; a blank or unreadable time gives "000000".
    return t ? two(t->hour()) + two(t->minute()) + two(t->second()) : QStringLiteral("000000");
}

QString hhmm(const QSqlRecord &row, const QString &column)
{
    const auto t = rowfields::timeOfDay(at(row, column));
    return t ? two(t->hour()) + two(t->minute()) : QStringLiteral("0000");
}

// Up to eight Yes/No columns as one byte, the first column in bit 0.
QString mask(const QSqlRecord &row, const QStringList &columns)
{
    int m = 0;
    // Column i adds 1 << i when ticked. With the first and third columns ticked, m = 1 + 4 = 5,
    // which fmt::HexByte then formats. Callers pass at most eight columns.
    for (int i = 0; i < columns.size(); ++i)
        if (ticked(row, columns.at(i)))
            m += 1 << i;
    return fmt::HexByte(m);
}

QString weekdayMask(const QSqlRecord &row)
{
    return mask(row, QStringList(kWeekdays.begin(), kWeekdays.end()));
}

QString dayOfMonthMask(const QSqlRecord &row, int firstDay, int days)
{
    QStringList columns;
    // Columns are named "Gun" plus the day number, so firstDay 9 with 8 days reads Gun9..Gun16
    // into bits 0..7.
    for (int d = firstDay; d < firstDay + days; ++d)
        columns << QStringLiteral("Gun%1").arg(d);
    return mask(row, columns);
}

// A whole hour 0..23; anything else, an empty value included, is "00".
QString hour(const QSqlRecord &row, const QString &column)
{
    const auto h = rowfields::wholeNumber(at(row, column));
    // A blank value, -1 and 24 all give "00", the same as midnight.
    return h && *h >= 0 && *h <= 23 ? two(int(*h)) : QStringLiteral("00");
}

QString zeros(int n)
{
    return QString(n, u'0');
}

QString body(const QSqlRecord &row, int type)
{
    // Values without a case below, and the two no-time types, leave the switch and get the
    // all-zero body.
    switch (static_cast<TimeLimitType>(type)) {
    case TimeLimitType::TwoDate1:
    case TimeLimitType::TwoDate2:
        // 6 + 6 + 48 = 60 characters, the body length.
        return ddmmyy(row, QStringLiteral("Baslangic Tarihi")) + ddmmyy(row, QStringLiteral("Bitis Tarihi"))
            + zeros(48);
    case TimeLimitType::TwoHour3:
    case TimeLimitType::TwoHour4:
        return hhmmss(row, QStringLiteral("Baslangic Saati")) + hhmmss(row, QStringLiteral("Bitis Saati"))
            + zeros(48);
    case TimeLimitType::Weekly: {
        // With the extra-hours column unticked, the flag is "00" and both times are zeros,
        // whatever the time columns hold.
        const bool extra = ticked(row, QStringLiteral("Ilave Saat Kontrolu"));
        return weekdayMask(row) + (extra ? QStringLiteral("01") : QStringLiteral("00"))
            + (extra ? hhmm(row, QStringLiteral("Ilave Baslangic Saati")) : zeros(4))
            + (extra ? hhmm(row, QStringLiteral("Ilave Bitis Saati")) : zeros(4)) + zeros(48);
    }
    case TimeLimitType::Monthly:
        // The four masks cover days 1..31; the last has only seven columns, so day 31 is its bit
        // 6.
        return dayOfMonthMask(row, 1, 8) + dayOfMonthMask(row, 9, 8) + dayOfMonthMask(row, 17, 8)
            + dayOfMonthMask(row, 25, 7) + zeros(4) + zeros(48);
    case TimeLimitType::MultiHour8:
    case TimeLimitType::MultiHour9:
    case TimeLimitType::MultiHourCafeteria:
        return hhmm(row, QStringLiteral("Baslangic Saati 1")) + hhmm(row, QStringLiteral("Baslangic Saati 2"))
            + hhmm(row, QStringLiteral("Baslangic Saati 3")) + zeros(48);
    case TimeLimitType::SixHourAllow:
    case TimeLimitType::SixHourDeny: {
        QString s;
        // Six two-digit hours plus 48 zeros make 12 + 48 = 60.
        for (int i = 1; i <= 6; ++i)
            s += hour(row, QStringLiteral("Saat %1").arg(i));
        return s + zeros(48);
    }
    case TimeLimitType::WeeklyDayHours: {
        // Every day's hours go out, ticked or not: the panel reads them by
        // position.
        QString s = weekdayMask(row);
        for (const QString &day : kWeekdays)
            s += hhmm(row, day + QStringLiteral(" Baslangic Saati")) + hhmm(row, day + QStringLiteral(" Bitis Saati"));
        return s + zeros(2);
    }
    case TimeLimitType::NoTimeSettings0:
    case TimeLimitType::NoTimeSettings7:
        break;
    }
    // Sixty zeros, used for types that have no layout of their own.
    return zeros(kTimeGroupBodyLength);
}

} // namespace

RecordBuild TimeGroupRecord(const QSqlRecord &row)
{
    FieldWriter w;
    // Both the group number and the type use IfBlank::Fail, so a blank value fails the record.
    w.column(row, kGroupNo, 4, FieldWriter::IfBlank::Fail);
    // An empty type would go out as "no restriction"; that is not ours to
    // decide for the operator, so the row is refused instead.
    w.column(row, kLimitType, 2, FieldWriter::IfBlank::Fail);
    // Nothing more is read once a field has failed; finish returns the first reason.
    if (!w.ok())
        return w.finish(kTimeGroupRecordLength);

    // The type column has already passed FieldWriter::column, which requires its whole number to
    // lie in 0..99.
    const int type = int(*rowfields::wholeNumber(rowfields::value(row, kLimitType)));
    w.append(body(row, type));
    const bool sixHours = type == int(TimeLimitType::SixHourAllow) || type == int(TimeLimitType::SixHourDeny);
    // The six-hour types take the digit from "Ek Saat 2", all others from "Ek Saat". Blank gives
    // 0, and a value above 9 fails the record.
    w.column(row, sixHours ? kExtraHour2 : kExtraHour, 1, FieldWriter::IfBlank::Zero);
    // finish checks the total against 67, so a body layout off by one character fails the record
    // instead of going out.
    return w.finish(kTimeGroupRecordLength);
}

CommandOutcome SendTimeGroup(CommandChannel &channel, const PanelAddress &to, const QSqlRecord &row)
{
    const RecordBuild record = TimeGroupRecord(row);
    // A failed record returns -1 with its reason, and nothing is sent.
    if (!record.ok())
        return {-1, record.reason};
    const CommandSpec &spec = command("NG");
    return outcomeOf(spec, channel.RunCommandExchange(spec, to, [&record] { return record.text; }));
}

int EraseAllTimeGroups(CommandChannel &channel, const PanelAddress &to)
{
    // The erase has no body; runConfirmation returns its 1, -1 or 0.
    return runConfirmation(channel, "EG", to);
}

} // namespace vt::protocol
