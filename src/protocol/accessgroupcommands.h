#pragma once

// Access groups on a panel: the 52-character AccessGroupRecord that "%TN"
// carries, and the erase of the panel's whole access-group table ("%TE").

#include "protocol/recordfields.h"

#include <QSqlRecord>

namespace vt::protocol {

class CommandChannel;

// The group's counters and options, as the caller takes them from its
// `GroupsMaster` row. Named fields rather than nine integers in a row: the
// record's order (passage count first) is not the order callers think in.
struct AccessGroupValues
{
    int maxInCount = 0;         // `Grup Icerdeki Kisi Sayisi`, 0..9999
    int maxInZone = 1;          // its global zone, 1..99
    int passCount = 0;          // `Grup Gecis Sayisi`, 0..255
    int passCountZone = 1;      // its global zone, 1..99
    int dailyApproval = 0;      // the five options are 0 or 1
    int sameTagBlockOff = 0;
    int localCapacityOff = 0;
    int clearInsideAtNight = 0;
    int antiPassbackOff = 0;
};

inline constexpr int kAccessGroupRecordLength = 52;
inline constexpr int kAccessGroupDoors = 8;

// The record for the group's `GroupsDetail` row of this panel (columns read
// by name) and its values. A passage count above 255 is sent as "000", an
// inside count above 9999 as "0000", a zone outside 1..99 as "01", as the
// panels expect; a negative count or a value too long for its field fails
// the record. A door's time group that is empty or has no column is "000".
RecordBuild AccessGroupRecord(const QSqlRecord &row, const AccessGroupValues &values);

// "%TN" with the group's record: 1 accepted, -1 another reply, 0 no reply.
CommandOutcome SendAccessGroup(CommandChannel &channel, const PanelAddress &to, const QSqlRecord &row,
                               const AccessGroupValues &values);

// "%TE": 1 when the reply holds "TE" anywhere, -1 another reply, 0 none.
int EraseAllAccessGroups(CommandChannel &channel, const PanelAddress &to);

} // namespace vt::protocol
