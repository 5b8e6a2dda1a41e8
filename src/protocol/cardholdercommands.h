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
struct CommandSpec;
struct Reply;

// What a read of one card holder gives: the whole reply, "ERROR",
// "INVALID" or "TIMEOUT"; reason says why when nothing was sent.
struct ReadOutcome
{
    QString text;
    QString reason;
};

// The record for the row (columns of Users, read by name). A Null
// `Gecici Grup Saat` / `Gecici Grup Tarih` takes the time / date of now.
RecordBuild UserRecord(const QSqlRecord &row, const QDateTime &now);

inline constexpr int kUserRecordLength = 42;
inline constexpr int kMaxUserCount = 20000;

// The commands. Each assumes an open command channel; the frame's serial is
// that of the table's current panel, panelNo goes into the header.

// "%NC", sent up to three times to a silent panel: 1 / -1 / 0.
CommandOutcome SendUserRecord(CommandChannel &channel, int panelNo, const QSqlRecord &row);
// "%UC": the whole reply when it holds card holder id, else "ERROR",
// "INVALID" (an empty slot) or "TIMEOUT".
ReadOutcome ReadUserRecord(CommandChannel &channel, int panelNo, int id);
// "%DC": 1 / -1 / 0.
CommandOutcome DeleteUserRecord(CommandChannel &channel, int panelNo, int id);
// "%EC": 1 when the reply holds "EC" anywhere, -1 another reply, 0 none.
int EraseAllUsers(CommandChannel &channel, int panelNo);
// "%MU": 1 accepted, -1 otherwise. A count above 20000 is sent as 20000,
// one below 1 as 2000, as the panels have always been told.
int SendUserCount(CommandChannel &channel, int panelNo, int count);

// The count "%MU" carries for a requested count.
int clampedUserCount(int count);

} // namespace vt::protocol
