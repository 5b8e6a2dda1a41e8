#pragma once

// Card holders on a panel: the 42-character UserRecord that "%NC" carries
// and "%UC" returns, and the five card-holder commands.
//
// A row whose value does not fit its fixed-width field is never sent: the
// field would keep only its first digits and the panel would store another
// card number, PIN or ID than the database holds. Such a record fails with a
// reason and no frame goes out. The same rule holds for the time-group and
// access-group records; the types and column readers they share are in
// protocol/recordfields.h.

#include "protocol/recordfields.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QString>

namespace vt::protocol {

class CommandChannel;

// The record for the row (columns of Users, read by name). A Null
// `Gecici Grup Saat` / `Gecici Grup Tarih` takes the time / date of now.
RecordBuild UserRecord(const QSqlRecord &row, const QDateTime &now);

inline constexpr int kUserRecordLength = 42;
inline constexpr int kMaxUserCount = 20000;

// The commands. Each assumes an open command channel; `to` is the header
// (the callers take the serial of the table's current panel).

// "%NC", sent up to three times to a silent panel: 1 / -1 / 0.
CommandOutcome SendUserRecord(CommandChannel &channel, const PanelAddress &to, const QSqlRecord &row);
// "%UC": the whole reply when it holds card holder id, else "ERROR",
// "INVALID" (an empty slot) or "TIMEOUT".
ReadOutcome ReadUserRecord(CommandChannel &channel, const PanelAddress &to, int id);
// "%DC": 1 / -1 / 0.
CommandOutcome DeleteUserRecord(CommandChannel &channel, const PanelAddress &to, int id);
// "%EC": 1 when the reply holds "EC" anywhere (outside whole replies of
// other codes), -1 another reply, 0 none.
int EraseAllUsers(CommandChannel &channel, const PanelAddress &to);
// "%MU": 1 accepted, -1 otherwise. A count above 20000 is sent as 20000,
// one below 1 as 2000, as the panels have always been told.
int SendUserCount(CommandChannel &channel, const PanelAddress &to, int count);

// The count "%MU" carries for a requested count.
int clampedUserCount(int count);

} // namespace vt::protocol
