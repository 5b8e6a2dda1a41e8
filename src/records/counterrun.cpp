/*
 * Turns a counter button's command or read into a PanelOperationPlan and runs it through
 * PanelOperationRun, using the services' channel, selection, messages and gate. runCounterCommand
 * maps the send's return code to a step result, and the scope decides the failure reply and when
 * the final message comes. readCounter always targets the selected panel and stores the reply in
 * its result while the command runs.
 */
#include "records/counterrun.h"

#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "protocol/paneladdress.h"

namespace vt::records {

using namespace panels;

QString signedNumber(qint64 n)
{
    // For example, 5 gives " 5" and -5 gives "-5".
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

RunOutcome runCounterCommand(const PanelRunServices &s, const CounterCommand &c)
{
    const bool all = c.scope == RunScope::AllPanels;
    PanelOperationPlan op;
    op.owner = c.owner;
    op.checks = c.checks;
    op.scope = c.scope;
    op.slot = c.slot;
    op.progress = all && c.showsProgress ? PanelOperationPlan::Progress::PerSlot : PanelOperationPlan::Progress::None;
    // s and c are captured by reference, which holds because run returns its outcome before
    // runCounterCommand returns. The address uses the slot as its panel number.
    op.command = [&s, &c](protocol::CommandChannel &ch, int slot, int) {
        return stepResult(c.send(ch, s.selection.panels().address(slot, slot), slot));
    };
    // On all panels the button's question is asked only when one is set. Otherwise, and always on
    // the selected panel, the plain error is told.
    op.recordFailure = [&c](int, int slot, RunScope scope) {
        if (scope == RunScope::AllPanels && c.failureQuestion)
            return RunFailure::ask(c.failureQuestion(slot));
        return RunFailure::inform(Msg("Hata, İşlem tamamlanamadı!"));
    };
    op.doneSelected = c.success;
    // The selected panel's outcome comes after the busy state; the
    // all-panels closing message while the window is still busy.
    op.finalMessage = all ? PanelOperationPlan::FinalMessage::WhileBusy : PanelOperationPlan::FinalMessage::AfterBusy;
    // The busy state ends first, then the outcome is told, then the socket
    // is closed.
    op.closing = PanelOperationPlan::Closing::BusyThenSocket;

    return PanelOperationRun(s.channel, s.selection, s.messages)
        .withGate(&s.gate)
        .withProgress(s.progress)
        .run(op);
}

CounterRead readCounter(const PanelRunServices &s, const QString &owner, const std::vector<RunCheck> &checks,
                        const std::function<QString(protocol::CommandChannel &, const protocol::PanelAddress &)> &read,
                        std::optional<int> slot)
{
    CounterRead result;
    PanelOperationPlan op;
    op.owner = owner;
    op.checks = checks;
    op.scope = RunScope::SelectedPanel;
    op.slot = slot;
    op.progress = PanelOperationPlan::Progress::None;
    // The step is always accepted whatever the reply, and the caller has to tell an error reply
    // apart.
    op.command = [&s, &read, &result](protocol::CommandChannel &ch, int slot, int) {
        result.reply = read(ch, s.selection.panels().address(slot, slot));
        return StepResult::Accepted;
    };
    op.doneSelected = std::nullopt; // the caller shows what was read
    op.finalMessage = PanelOperationPlan::FinalMessage::AfterBusy;

    result.outcome = PanelOperationRun(s.channel, s.selection, s.messages).withGate(&s.gate).run(op);
    // Any outcome but Completed empties the reply, so a partial reply never reaches the caller as
    // a read.
    if (!result.read())
        result.reply.clear();
    return result;
}

} // namespace vt::records
