#pragma once

// The events the panel table raises for the subsystems that build on it.
//
// PanelTableFollowUps: after a panel search has rebuilt PanelSettings and
// reloaded the panel table, the access groups write the new serial numbers
// into their door rights (UpdateGroupsDetailTable); once the whole search
// is over, every access group is saved again (UpdateAllGroups, also when no
// panel answered). The search raises each step at its moment.
//
// initFlexMonitor: the monitoring board drawn again from the panel table.
// Its first step rebuilds the board (after every reload of the panel table
// and at start-up); the second highlights the row of panel 1 (board row 2)
// and makes it the monitored panel. A whole rebuild (after a search, after
// the camera editor) raises both.
//
// OpenPanelSettingsEditor: see below.

#include "platform/event.h"

namespace vt::panels {

enum class PanelTableFollowUp {
    UpdateGroupsDetailTable = 10,
    UpdateAllGroups = 20,
};

enum class MonitorBoardStep {
    InitFlexMonitor = 10,
    SelectMonitorPanel = 20,
};

using PanelTableFollowUps = EventList<PanelTableFollowUp>;
using MonitorBoardRebuild = EventList<MonitorBoardStep>;

// A double click on a panel the station may use: the panel settings editor
// opens for the current panel.
using OpenPanelSettingsEditor = Event<>;

} // namespace vt::panels
