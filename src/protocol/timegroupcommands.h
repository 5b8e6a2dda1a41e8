#pragma once

// Time groups on a panel: the 67-character TimeGroupRecord that "%NG"
// carries, and the erase of the panel's whole time-group table ("%EG").
//
// The PC does not evaluate a restriction: it lays the row's values out in
// the positions its type prescribes and the panel applies them.

#include "protocol/recordfields.h"

#include <QSqlRecord>

namespace vt::protocol {

class CommandChannel;

// `Gecis Sinirlama Tipi`. Values outside the list are sent with their own
// two digits and the zero body.
enum class TimeLimitType : int {
    NoTimeSettings0 = 0,
    TwoDate1 = 1,
    TwoDate2 = 2,
    TwoHour3 = 3,
    TwoHour4 = 4,
    Weekly = 5,
    Monthly = 6,
    NoTimeSettings7 = 7,
    MultiHour8 = 8,
    MultiHour9 = 9,
    MultiHourCafeteria = 10,
    SixHourAllow = 11,
    SixHourDeny = 12,
    WeeklyDayHours = 13,
};

inline constexpr int kTimeGroupRecordLength = 67;
inline constexpr int kTimeGroupBodyLength = 60;

// The record for the current row of a TimeGroups query, columns read by
// name. Dates and times that are empty or no date are sent as zeros; the
// group number, the type and the additional-hour digit must fit their
// fields or the record fails.
RecordBuild TimeGroupRecord(const QSqlRecord &row);

// "%NG" with the row's record: 1 accepted, -1 another reply, 0 no reply.
CommandOutcome SendTimeGroup(CommandChannel &channel, const PanelAddress &to, const QSqlRecord &row);

// "%EG": 1 when the reply holds "EG" anywhere, -1 another reply, 0 none.
// The panel needs several seconds to erase its table.
int EraseAllTimeGroups(CommandChannel &channel, const PanelAddress &to);

} // namespace vt::protocol
