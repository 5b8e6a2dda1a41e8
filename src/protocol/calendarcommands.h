#pragma once

// The time rules beside the time groups: a card holder's approval for the
// day ("%CS") and the group calendars ("%CZ").

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

class QSqlRecord;

namespace vt::protocol {

class CommandChannel;

// The "%CS" body of a Users row (`ID`, `Gunluk Gecis Onayi`): the ID in five
// digits and "1" when the day's approval is held. Nothing when the ID is not
// a whole number of 1..99999: cut to five digits it would approve somebody
// else.
std::optional<QByteArray> dailyPermissionBody(const QSqlRecord &user);

// 1 accepted, -1 another reply (or a row whose ID cannot be sent; nothing is
// sent then), 0 no reply.
int SendDailyPermission(CommandChannel &channel, int panel, const QSqlRecord &user);

// One group calendar: 34 digits, times before dates.
//   no(1) kind(1) hh mm of time 1, hh mm of time 2, dd MM yy of date 1,
//   dd MM yy of date 2, three access groups of four digits
struct GroupCalendarRecord
{
    static constexpr int kWidth = 34;

    int calendarNo = 0;
    QString calendarType; // "İki Saat Arası" (between two times) or else between two dates
    QDate date1;
    QDate date2;
    QTime time1;
    QTime time2;
    int groupNo1 = 0;
    int groupNo2 = 0;
    int groupNo3 = 0;

    // "0" for the two-times kind, "1" for every other text.
    char kindDigit() const;
    QByteArray body() const;
};

// 1 accepted, -1 another reply, 0 no reply. The argument order (dates before
// times) is the callers'; the record puts times first.
int SendGroupCalendar(CommandChannel &channel, int panel, int calendarNo, const QString &calendarType,
                      const QDate &date1, const QDate &date2, const QTime &time1, const QTime &time2,
                      int groupNo1, int groupNo2, int groupNo3);
int SendGroupCalendar(CommandChannel &channel, int panel, const GroupCalendarRecord &record);

} // namespace vt::protocol
