#include "protocol/calendarcommands.h"

#include "panels/paneltable.h"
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
    const QTime v = t.isValid() ? t : QTime(0, 0);
    return pad(v.hour(), 2) + pad(v.minute(), 2);
}

QByteArray ddMMyy(const QDate &d)
{
    if (!d.isValid())
        return "000000";
    // The year's last two digits of its four-digit form: 1999 -> "99".
    return pad(d.day(), 2) + pad(d.month(), 2) + pad(d.year(), 4).right(2);
}

} // namespace

std::optional<QByteArray> dailyPermissionBody(const QSqlRecord &user)
{
    const std::optional<std::int32_t> id = legacy::CLng(user.value(QStringLiteral("ID")));
    if (!id || *id < 1 || *id > 99999)
        return std::nullopt;
    QByteArray body = pad(*id, 5);
    body += legacy::YesNo(user.value(QStringLiteral("Gunluk Gecis Onayi"))) ? "1" : "0";
    return body;
}

int SendDailyPermission(CommandChannel &channel, int panel, const QSqlRecord &user)
{
    const std::optional<QByteArray> body = dailyPermissionBody(user);
    if (!body) {
        channel.settle(command("CS").settlePasses);
        return -1;
    }
    const QByteArray b = *body;
    return runConfirmationOnCurrent(channel, "CS", panel, b);
}

char GroupCalendarRecord::kindDigit() const
{
    return calendarType.trimmed() == QStringLiteral("İki Saat Arası") ? '0' : '1';
}

QByteArray GroupCalendarRecord::body() const
{
    QByteArray b;
    b.reserve(kWidth);
    b += pad(calendarNo, 1);
    b += kindDigit();
    b += hhmm(time1) + hhmm(time2);
    b += ddMMyy(date1) + ddMMyy(date2);
    b += pad(groupNo1, 4) + pad(groupNo2, 4) + pad(groupNo3, 4);
    return b;
}

int SendGroupCalendar(CommandChannel &channel, int panel, int calendarNo, const QString &calendarType,
                      const QDate &date1, const QDate &date2, const QTime &time1, const QTime &time2,
                      int groupNo1, int groupNo2, int groupNo3)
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
    return SendGroupCalendar(channel, panel, r);
}

int SendGroupCalendar(CommandChannel &channel, int panel, const GroupCalendarRecord &record)
{
    const QByteArray body = record.body();
    return runConfirmationOnCurrent(channel, "CZ", panel, body);
}

} // namespace vt::protocol
