#pragma once

// The hand-operated door commands of the door page: trigger, hold open or
// release the chosen door and master relays of the selected panel or of
// every configured panel in turn. Each step and each panel's outcome is a
// line in the page's process list; nothing is written to the database and
// no question follows a failure.
//
//     DoorCommandChoice choice{DoorCommand::Trigger, mask, RunScope::AllPanels};
//     runDoorCommands(*context.runServices(), choice, lstProcessLines);

#include "panels/paneloperationrun.h"
#include "protocol/doorcommands.h"

#include <QString>
#include <optional>

namespace vt {
class MessageService;
}

namespace vt::doors {

// "Panel " + the Panel ID with the blank a non-negative number carries +
// " : " + text ("Panel  7 : Bağlanılıyor..."). Every line of a hand-operated
// door command names the panel by its Panel ID, never by its slot.
QString panelLine(int panelId, const QString &text);

// The list the steps are written to (lstProcess).
class ProcessLines
{
public:
    virtual ~ProcessLines() = default;
    virtual void clearLines() = 0;
    virtual void addLine(const QString &line) = 0;
};

struct DoorCommandChoice
{
    // The first chosen operation; none chosen: nothing.
    std::optional<protocol::DoorCommand> command;
    protocol::RelayMask mask;
    panels::RunScope scope = panels::RunScope::SelectedPanel;
    // "Seçilen Panel": the panel whose doors the page shows; none: the
    // current panel at the click.
    std::optional<int> slot;
};

// Question, administrator gate, an operation and a relay chosen; then the
// run with a line per step. A panel that cannot be connected gets its line
// and the run goes on with the next slot.
panels::RunOutcome runDoorCommands(const panels::PanelRunServices &services, const DoorCommandChoice &choice,
                                   ProcessLines &lines);

} // namespace vt::doors
