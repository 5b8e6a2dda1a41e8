#pragma once

// The weekly programmed-relay schedule of the selected panel exchanged with
// the panel on the common road of panel operations: its question, the
// administrator gate, the busy state, one "%ZW" (send) or "%ZR" (receive)
// per stored row with a continue question for each slot that fails, the
// closing message.
//
// The rows are those of ProgRelay2 whose Panel No is the Panel ID of the
// selected slot; each command carries the row's own weekday and slot, so a
// panel with fewer rows than a full week transfers exactly the rows it has.
// The frames are addressed by the slot itself (its number as panel number,
// its serial in the header), whatever its Panel ID.
//
// A received slot is stored in its row as soon as it arrives; a reply whose
// time is no time of day still writes its flags and keeps the stored time.
// Relays 5..8 are never sent and never written.

#include "panels/paneloperationrun.h"

#include <QByteArrayView>
#include <QTime>
#include <array>
#include <functional>
#include <optional>

namespace vt::doors {

// What a "$ZR" reply holds for its row. A time that is no time of day is
// absent (the stored one stays).
struct ReceivedRelaySlot
{
    bool active = false;
    std::optional<QTime> time1;
    std::optional<QTime> time2;
    std::array<bool, 4> devices{};
    std::array<bool, 4> relays{};
};

// Nothing when the reply is not an accepted "$ZR" with its whole record.
std::optional<ReceivedRelaySlot> parseReceivedRelaySlot(QByteArrayView reply);

// The week a page shows: the slot the commands go to and the panel number
// of its rows. Without it, the current panel and its Panel ID at the click.
struct ShownWeek
{
    int slot = 1;
    int panelNo = 1;
};

// "Seçilen Panele Gönder".
panels::RunOutcome cmdSendCalendar_Click(const panels::PanelRunServices &services,
                                         std::optional<ShownWeek> shown = std::nullopt);

// "Seçilen Panelden Al". rereadShownDay runs once the loop has ended,
// completed (before the closing message) or stopped by No.
panels::RunOutcome cmdReceiveCalendar_Click(const panels::PanelRunServices &services,
                                            const std::function<void()> &rereadShownDay,
                                            std::optional<ShownWeek> shown = std::nullopt);

} // namespace vt::doors
