#pragma once

// The time rules beside the time groups: a card holder's approval for the
// day ("%CS") and the group calendars ("%CZ").

#include "protocol/commandresult.h"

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
// sent then, and reason says why), 0 no reply.
CommandOutcome SendDailyPermission(CommandChannel &channel, const PanelAddress &to, const QSqlRecord &user);

// One group calendar: 34 digits, times before dates.
//   no(1) kind(1) hh mm of time 1, hh mm of time 2, dd MM yy of date 1,
//   dd MM yy of date 2, three access groups of four digits
// A calendar number or an access group that does not fit its field fails
// the record: cut, it would write another calendar or admit another group.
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
    // The 34 digits, or why the record cannot be written.
    CommandBody body() const;
};

// 1 accepted, -1 another reply (or a record that cannot be written: nothing
// is sent and reason says why), 0 no reply. The argument order (dates
// before times) is the callers'; the record puts times first.
CommandOutcome SendGroupCalendar(CommandChannel &channel, const PanelAddress &to, int calendarNo,
                                 const QString &calendarType, const QDate &date1, const QDate &date2,
                                 const QTime &time1, const QTime &time2, int groupNo1, int groupNo2,
                                 int groupNo3);
CommandOutcome SendGroupCalendar(CommandChannel &channel, const PanelAddress &to, const GroupCalendarRecord &record);

} // namespace vt::protocol
