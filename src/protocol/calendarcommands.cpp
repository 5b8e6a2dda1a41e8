/*
 * Formats and sends the day-approval body ("%CS") and the group-calendar body ("%CZ").
 * SendDailyPermission sends nothing unless dailyPermissionBody accepts the ID.
 * GroupCalendarRecord::body appends its fields to a CommandBody, which also carries any failure.
 * SendGroupCalendar passes that body to sendConfirming.
 */
#include "protocol/calendarcommands.h"

#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/fieldformat.h"

#include <QSqlRecord>

namespace vt::protocol {

namespace {

QByteArray pad(int value, int width)
{
    return fmt::ZeroPadLong(value, width).toLatin1();
}

QByteArray hhmm(const QTime &t)
{
    // An invalid or null time is sent as 0000 and does not fail the record.
    const QTime v = t.isValid() ? t : QTime(0, 0);
    return pad(v.hour(), 2) + pad(v.minute(), 2);
}

// Day, month and the last two digits of the four-digit year: 1999 -> "99".
void ddMMyy(CommandBody &body, const QString &name, const QDate &d)
{
    // A null date writes six zeros. A year that does not fit four digits records a failure but
    // still writes six zeros, so the body keeps its length.
    if (!d.isValid()) {
        body.text("000000");
        return;
    }
    if (!fitsDigits(d.year(), 4)) {
        body.fail(doesNotFit(name + QStringLiteral(" year"), d.year(), 4));
        body.text("000000");
        return;
    }
    // Example: 5 March 2024 gives "05", "03" and "2024".right(2) = "24", so "050324".
    body.text(pad(d.day(), 2) + pad(d.month(), 2) + pad(d.year(), 4).right(2));
}

} // namespace

std::optional<QByteArray> dailyPermissionBody(const QSqlRecord &user)
{
    const std::optional<std::int32_t> id = legacy::CLng(user.value(QStringLiteral("ID")));
    // Rejects missing or non-numeric IDs and IDs outside 1..99999, so pad never has to fit more
    // than five digits.
    if (!id || *id < 1 || *id > 99999)
        return std::nullopt;
    QByteArray body = pad(*id, 5);
    body += legacy::YesNo(user.value(QStringLiteral("Gunluk Gecis Onayi"))) ? "1" : "0";
    return body;
}

CommandOutcome SendDailyPermission(CommandChannel &channel, const PanelAddress &to, const QSqlRecord &user)
{
    const std::optional<QByteArray> body = dailyPermissionBody(user);
    if (!body) {
        channel.settle(command("CS").settlePasses);
        return {-1, QStringLiteral("ID \"%1\" is no card holder of 1..99999")
                        .arg(user.value(QStringLiteral("ID")).toString())};
    }
    return outcomeOf(command("CS"), channel.RunCommandExchange(command("CS"), to, [b = *body] { return b; }));
}

char GroupCalendarRecord::kindDigit() const
{
    // Compares the trimmed text exactly. Any other spelling or case gives '1', the
    // between-two-dates kind.
    return calendarType.trimmed() == QStringLiteral("İki Saat Arası") ? '0' : '1';
}

CommandBody GroupCalendarRecord::body() const
{
    CommandBody b;
    b.number(QStringLiteral("calendar"), calendarNo, 1);
    b.text(QByteArray(1, kindDigit()));
    b.text(hhmm(time1) + hhmm(time2));
    ddMMyy(b, QStringLiteral("date 1"), date1);
    ddMMyy(b, QStringLiteral("date 2"), date2);
    b.number(QStringLiteral("access group 1"), groupNo1, 4);
    b.number(QStringLiteral("access group 2"), groupNo2, 4);
    b.number(QStringLiteral("access group 3"), groupNo3, 4);
    return b;
}

CommandOutcome SendGroupCalendar(CommandChannel &channel, const PanelAddress &to, int calendarNo,
                                 const QString &calendarType, const QDate &date1, const QDate &date2,
                                 const QTime &time1, const QTime &time2, int groupNo1, int groupNo2,
                                 int groupNo3)
{
    GroupCalendarRecord r;
    r.calendarNo = calendarNo;
    r.calendarType = calendarType;
    r.date1 = date1;
    r.date2 = date2;
    r.time1 = time1;
    r.time2 = time2;
    r.groupNo1 = groupNo1;
    r.groupNo2 = groupNo2;
    r.groupNo3 = groupNo3;
    return SendGroupCalendar(channel, to, r);
}

CommandOutcome SendGroupCalendar(CommandChannel &channel, const PanelAddress &to, const GroupCalendarRecord &record)
{
    return sendConfirming(channel, "CZ", to, record.body());
}

} // namespace vt::protocol
