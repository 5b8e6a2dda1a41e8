/*
 * Turns clicks on the monitor board into actions: a click only marks the cell and panel, while a
 * double click also picks the action from the column and runs it against that row's panel. Door
 * triggers and fire-alarm cancellations are each built as a one-command PanelOperationPlan that
 * asks the operator and requires the supervisor. The plan runs on the panel's slot through
 * runWith, with the run services fetched at that moment.
 */
#include "monitoring/boardactions.h"

#include "monitoring/monitorboard.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "settings/messageservice.h"

namespace vt::monitoring {

using namespace panels;

BoardAction boardActionOfColumn(int column)
{
    using K = BoardAction::Kind;
    // Checked before the door columns, so it wins if it falls among them.
    if (column == MonitorBoard::kMessageColumn)
        return {K::CancelFireAlarm, 0};
    // Columns 2 to 13 hold four doors of three columns each: 2, 5, 8 and 11 trigger doors 1 to 4
    // (for 8, 9 / 3 = 3); 4, 7, 10 and 13 show the camera of doors 1 to 4; 3, 6, 9 and 12 are only
    // marked.
    if (column >= 2 && column <= 13) {
        if ((column + 1) % 3 == 0)
            return {K::Trigger, (column + 1) / 3};
        if ((column - 1) % 3 == 0)
            return {K::Camera, (column - 1) / 3};
        return {K::MarkOnly, 0};
    }
    if (column == 1)
        return {K::MarkOnly, 0};
    return {K::None, 0};
}

protocol::RelayMask doorTriggerMask(int door)
{
    std::array<bool, 4> pattern{};
    // Doors outside 1 to 4 give an all-false pattern; door 2 sets only the second entry.
    if (door >= 1 && door <= 4)
        pattern[size_t(door - 1)] = true;
    return protocol::RelayMask(pattern, pattern);
}

BoardActions::BoardActions(BoardActionServices services) : m_s(std::move(services)) {}

void BoardActions::markRow(int row, int column)
{
    m_s.board.SelectMonitorPanel(row);
    m_s.board.setCurrentCell(row, column);
}

void BoardActions::FlexMonitor_Click(int row, int column)
{
    // Clicks on the header rows mark nothing.
    if (row < MonitorBoard::kHeaderRows)
        return;
    markRow(row, column);
}

void BoardActions::FlexMonitor_DblClick(int row, int column)
{
    // Header rows, rows past the board and column 0 do nothing on a double click.
    if (row < MonitorBoard::kHeaderRows || row >= MonitorBoard::kRows || column < 1)
        return;
    markRow(row, column);
    // Row r of the board is Panel ID r - 1, which is also kept as the current monitor panel.
    m_s.gMonitorPanel = row - 1;
    const int panelId = row - 1;
    const BoardAction a = boardActionOfColumn(column);
    switch (a.kind) {
    case BoardAction::Kind::Trigger:
        triggerDoor(panelId, a.door);
        break;
    case BoardAction::Kind::Camera:
        if (m_s.showDoorCamera)
            m_s.showDoorCamera(panelId, a.door);
        break;
    case BoardAction::Kind::CancelFireAlarm:
        cancelFireAlarm(panelId);
        break;
    case BoardAction::Kind::MarkOnly:
    case BoardAction::Kind::None:
        break;
    }
}

int BoardActions::slotOfRow(int panelId) const
{
    // The board places a panel in the row of its Panel ID: the slot acted on
    // is the one holding that Panel ID, whose serial the frame carries.
    return m_s.board.slotOfPanel(panelId);
}

namespace {

// The plan both actions share: one command to the slot, the word after the
// busy state has ended, then the socket closed.
PanelOperationPlan oneCommand(const QString &owner, int slot, const Msg &question)
{
    PanelOperationPlan op;
    op.owner = owner;
    // The question is listed before the supervisor check.
    op.checks = {RunCheck::question(question), RunCheck::supervisor()};
    op.scope = RunScope::SelectedPanel;
    op.slot = slot;
    op.progress = PanelOperationPlan::Progress::None;
    op.unreachable = PanelOperationPlan::Unreachable::OwnAnswer;
    op.doneSelected.reset();
    op.finalMessage = PanelOperationPlan::FinalMessage::AfterBusy;
    op.closing = PanelOperationPlan::Closing::BusyThenSocket;
    return op;
}

} // namespace

void BoardActions::triggerDoor(int panelId, int door)
{
    const int slot = slotOfRow(panelId);
    // Slot 0 means no slot holds this Panel ID, so nothing is sent.
    if (slot == 0)
        return;
    // With no run services provider, or none available now, the action is also skipped silently.
    const std::optional<PanelRunServices> s = m_s.runServices ? m_s.runServices() : std::nullopt;
    if (!s)
        return;
    const QString panel = QString::number(panelId);
    const QString doorNo = QString::number(door);
    PanelOperationPlan op = oneCommand(QStringLiteral("board door trigger"), slot,
                                       "Panel: " + panel + ", " + Msg("Kapı") + ": " + doorNo + ", "
                                           + Msg("Manuel tetiklemek istiyor musunuz?"));
    op.unreachableFailure = [panel](int, RunScope) {
        return RunFailure::inform("Panel: " + panel + ", " + Msg("Bağlantı kurulamadı"));
    };
    const PanelTable &panels = s->selection.panels();
    // The panel's address is taken from the slot's own Panel ID when the command runs.
    op.command = [&panels, door](protocol::CommandChannel &ch, int slot, int) {
        return stepResult(protocol::SendDoorCommand(ch, panels.address(slot, panels.slot(slot).panelId),
                                                    protocol::DoorCommand::Trigger, doorTriggerMask(door))
                              .value);
    };
    op.recordFailure = [panel, doorNo](int, int, RunScope) {
        return RunFailure::inform("Panel: " + panel + " " + Msg("Kapı") + ": " + doorNo + " "
                                  + Msg("Hata, İşlem tamamlanamadı!"));
    };
    runWith(*s, op);
}

void BoardActions::cancelFireAlarm(int panelId)
{
    const int slot = slotOfRow(panelId);
    if (slot == 0)
        return;
    const std::optional<PanelRunServices> s = m_s.runServices ? m_s.runServices() : std::nullopt;
    if (!s)
        return;
    const QString panel = QString::number(panelId);
    PanelOperationPlan op = oneCommand(QStringLiteral("board fire-alarm cancel"), slot,
                                       "Panel: " + panel + ", "
                                           + Msg("Yangın Alarm durumunu iptal etmek istiyor musunuz?"));
    op.unreachableFailure = [panel](int, RunScope) {
        return RunFailure::inform(Msg::raw("Panel: " + panel + ", Bağlantı kurulamadı"));
    };
    const PanelTable &panels = s->selection.panels();
    MonitorBoard &board = m_s.board;
    op.command = [&panels, &board](protocol::CommandChannel &ch, int slot, int) {
        const int id = panels.slot(slot).panelId;
        // Only a reply value of 1 counts as done; only then is the board's message for that panel
        // cleared.
        if (protocol::CancelFireAlarm(ch, panels.address(slot, id)).value != 1)
            return StepResult::Failed;
        board.UpdateMesajData(QString(), id);
        return StepResult::Accepted;
    };
    op.recordFailure = [panel](int, int, RunScope) {
        return RunFailure::inform("Panel: " + panel + " " + Msg("Hata, İşlem tamamlanamadı!"));
    };
    runWith(*s, op);
}

} // namespace vt::monitoring
