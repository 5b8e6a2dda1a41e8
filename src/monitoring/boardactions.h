#pragma once

// The operator's mouse work on the monitoring board: a click marks the
// panel's row; a double click on a door's name triggers that door's relays
// (its own and the master relay of the same number), on its camera cell
// opens the door's live camera view, on the message cell cancels the
// panel's fire-alarm state. The trigger and the cancel ask, pass the
// administrator gate and send one command on a panel run to the slot that
// holds the row's panel.

#include "panels/paneloperationrun.h"
#include "protocol/doorcommands.h"

#include <functional>
#include <optional>

namespace vt::monitoring {

class MonitorBoard;

struct BoardActionServices
{
    MonitorBoard &board;
    // What a run goes with, asked at each double click; none: nothing is
    // sent (no command channel yet).
    std::function<std::optional<panels::PanelRunServices>()> runServices;
    int &gMonitorPanel;
    // The door's live camera view: the Panel ID and the door 1..4.
    std::function<void(int panelId, int door)> showDoorCamera;
};

// What a double-clicked column does.
struct BoardAction
{
    enum class Kind { None, MarkOnly, Trigger, Camera, CancelFireAlarm };
    Kind kind = Kind::None;
    int door = 0; // 1..4 for Trigger and Camera
};
BoardAction boardActionOfColumn(int column);

// The trigger of one door: "1" at the door among the door relays and among
// the master relays.
protocol::RelayMask doorTriggerMask(int door);

class BoardActions
{
public:
    explicit BoardActions(BoardActionServices services);

    // The board's click and double click on the cell row/column (a double
    // click also delivers the click first).
    void FlexMonitor_Click(int row, int column);
    void FlexMonitor_DblClick(int row, int column);

private:
    // Marks the row and leaves the current cell where it was.
    void markRow(int row, int column);
    void triggerDoor(int panelId, int door);
    void cancelFireAlarm(int panelId);
    // The configured slot that holds the row's panel; 0 when none does.
    int slotOfRow(int panelId) const;

    BoardActionServices m_s;
};

} // namespace vt::monitoring
