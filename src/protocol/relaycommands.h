#pragma once

// The weekly programmed-relay (bell) schedule, one slot at a time: "%ZW"
// writes a slot, "%ZR" reads it back.

#include "protocol/commandresult.h"
#include "protocol/doorcommands.h"

#include <QByteArray>
#include <QString>
#include <QTime>
#include <optional>

class QSqlRecord;

namespace vt::protocol {

class CommandChannel;

// One slot of the schedule: 28 digits, the body of "%ZW" and the data of the
// "$ZR" reply.
//   day(1) slot(2) active(1) hh mm of time 1, hh mm of time 2, relay mask(16)
// A day or slot that does not fit its field fails the record: cut, it would
// write another day's or slot's bell.
struct RelayScheduleRecord
{
    static constexpr int kWidth = 28;

    int day = 1;        // 1 = Monday .. 7 = Sunday
    int slot = 1;       // 1..16
    bool active = false;
    QTime time1;        // hour and minute are sent
    QTime time2;
    RelayMask relays;   // door relays 1..4 and master relays 1..4

    // A ProgRelay2 row; day and slot come from the caller's own counters.
    static RelayScheduleRecord fromRow(const QSqlRecord &row, int day, int slot);

    // The 28 digits, or why the slot cannot be written.
    CommandBody body() const;

    bool operator==(const RelayScheduleRecord &) const = default;
};

// 1 accepted, -1 another reply (or a slot that cannot be written: nothing is
// sent and reason says why), 0 no reply.
CommandOutcome SendRelaySchedule(CommandChannel &channel, const PanelAddress &to, const RelayScheduleRecord &record);

// The whole reply when the panel accepted, "ERROR" for another reply (and,
// with a reason, for a day or slot that does not fit), "TIMEOUT" when no
// whole reply came.
ReadOutcome ReadRelaySchedule(CommandChannel &channel, const PanelAddress &to, int day, int slot);

// The slot a "$ZR" reply carries. Nothing unless the whole reply is there
// ("O" after the header, 28 digits, "**") and its times are times of day.
// Day and slot are taken from the echo.
std::optional<RelayScheduleRecord> ParseRelayScheduleReply(QByteArrayView reply);

} // namespace vt::protocol
