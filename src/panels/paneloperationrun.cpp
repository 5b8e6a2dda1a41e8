/*
 * Carries out one PanelOperationPlan on the command channel. The run is for either one slot or
 * every configured panel slot. A Runner built for each run goes through fixed steps: the checks,
 * the record count, the channel lease, then a pass for each slot, which connects, sends the
 * records and sends the follow-up. finish() then shows the end message, closes the socket and ends
 * the busy state. Each step's StepResult and each failure's RunFailure decide whether the run goes
 * on; endWith() records how it ends. PanelOperationRun only gathers the optional services (gate,
 * progress, cancel flag, held lease) and builds a new Runner for each call. No state therefore
 * carries over from one run to the next.
 */
#include "panels/paneloperationrun.h"

#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "settings/supervisorgate.h"

namespace vt::panels {

namespace {

using Plan = PanelOperationPlan;

// One run: the lease (busy state and channel), the progress reached and
// how the run ends.
class Runner
{
public:
    // The plan and the services are held by reference, so they must outlive the run.
    Runner(const Plan &op, protocol::CommandChannel &channel, PanelSelection &selection,
           MessageService &messages, SupervisorGate *gate, RunProgress *progress, int *cancel,
           protocol::PanelOperation *held)
        : m_op(op), m_channel(channel), m_selection(selection), m_messages(messages), m_gate(gate),
          m_progress(progress), m_cancel(cancel), m_held(held)
    {
    }

    // Runs the whole operation and ends through finish() once the lease is held. Before that point
    // it returns without touching the channel.
    RunOutcome run();

private:
    bool passChecks();
    // Serves one slot; false when the run ends there (endWith() has said how).
    bool servePass(int slot, int records);
    // Applies a failure's answer; true when the run goes on past the step.
    bool goesOn(const RunFailure &f);
    // Always returns false, so a caller can write return endWith(...) to end the pass and the run
    // in one line.
    bool endWith(RunOutcome outcome, const std::optional<Msg> &text = {}, bool afterBusy = false);
    // The way out once the busy state has begun: the message (before or
    // after), the socket closed, the busy state ended.
    RunOutcome finish();

    // The operation's answer to a failed step; without one, the common
    // failure message ends the run.
    template <typename F, typename... Args>
    static RunFailure failureOf(const F &f, Args... args)
    {
        // The arguments are passed straight to the plan's callback, for example record, slot and
        // scope for recordFailure.
        return f ? f(args...) : RunFailure::inform(Msg("Hata, İşlem tamamlanamadı!"));
    }

    void showProgress(int maximum)
    {
        m_value = 0;
        if (m_progress)
            m_progress->showProgress(maximum);
    }
    void setProgress(int value)
    {
        m_value = value;
        if (m_progress)
            m_progress->setProgressValue(value);
    }
    void hideProgress()
    {
        if (m_progress)
            m_progress->hideProgress();
    }
    // With per-record progress the bar restarts for each panel. With per-slot progress it counts
    // slots across the whole run.
    bool perRecord() const { return m_op.progress == Plan::Progress::PerRecord; }
    bool perSlot() const { return m_op.progress == Plan::Progress::PerSlot; }
    bool afterBusy() const { return m_op.finalMessage == Plan::FinalMessage::AfterBusy; }
    bool allPanels() const { return m_op.scope == RunScope::AllPanels; }
    // A count taken after the connection is used only when one panel is served. A run over all
    // panels counts once, before the lease.
    bool selectsAfterConnect() const { return m_op.select && m_op.selectAfterConnect && !allPanels(); }
    // The lease the run goes on: the caller's or its own.
    protocol::PanelOperation *lease() { return m_held ? m_held : (m_lease ? &*m_lease : nullptr); }

    const Plan &m_op;
    protocol::CommandChannel &m_channel;
    PanelSelection &m_selection;
    MessageService &m_messages;
    SupervisorGate *m_gate;
    RunProgress *m_progress;
    int *m_cancel;
    protocol::PanelOperation *m_held;

    // Empty when the caller lends its own lease through m_held.
    std::optional<protocol::PanelOperation> m_lease;
    // The last value given to the bar, so setProgress(m_value + 1) moves it one step.
    int m_value = 0;
    // Completed until endWith() records another outcome.
    RunOutcome m_outcome = RunOutcome::Completed;
    std::optional<Msg> m_endText;
    bool m_endTextAfterBusy = false;
};

bool Runner::passChecks()
{
    for (const RunCheck &c : m_op.checks) {
        switch (c.kind) {
        case RunCheck::Kind::Question:
            // Any question the operator declines ends the run before the channel is touched.
            // Checks run in the plan's order, so a later check is not reached.
            if (!m_messages.ask(c.text))
                return false;
            break;
        case RunCheck::Kind::Supervisor:
            // No gate to ask: the rights cannot be shown, so they are missing.
            if (!m_gate || !m_gate->RequireSupervisor())
                return false;
            break;
        case RunCheck::Kind::Test:
            // A Test entry without a function passes.
            if (c.test && !c.test())
                return false;
            break;
        }
    }
    return true;
}

bool Runner::endWith(RunOutcome outcome, const std::optional<Msg> &text, bool textAfterBusy)
{
    m_outcome = outcome;
    m_endText = text;
    m_endTextAfterBusy = textAfterBusy;
    return false;
}

bool Runner::goesOn(const RunFailure &f)
{
    switch (f.kind) {
    case RunFailure::Kind::Ask:
        // Yes continues past the failed step. No stops the run without any further message.
        if (m_messages.ask(f.text))
            return true;
        return endWith(RunOutcome::Stopped);
    case RunFailure::Kind::GoOn:
        return true;
    case RunFailure::Kind::Inform:
        // The message is shown before or after the busy state ends, as the plan's finalMessage
        // says.
        return endWith(RunOutcome::Stopped, f.text, afterBusy());
    case RunFailure::Kind::EndQuietly:
        return endWith(RunOutcome::Stopped);
    }
    // Reached only for a kind the switch does not name; such a failure stops the run quietly.
    return endWith(RunOutcome::Stopped);
}

RunOutcome Runner::finish()
{
    // The run held the channel: a request made meanwhile was meant for it
    // and ends with it, whether or not a test came after it.
    if (m_cancel)
        *m_cancel = 0;
    // A message meant for the busy state is shown while the channel is still held.
    if (m_endText && !m_endTextAfterBusy)
        m_messages.inform(*m_endText);
    bool afterBusyShown = false;
    if (m_held) {
        // The caller's lease: its busy state and the channel stay its own.
        m_channel.CloseCommandSocket();
    } else if (m_lease) {
        // Ending busy before closing the socket lets the end message appear once the channel is
        // free but the socket is still open.
        if (m_op.closing == Plan::Closing::BusyThenSocket) {
            m_channel.EndBusy();
            if (m_endText && m_endTextAfterBusy) {
                m_messages.inform(*m_endText);
                afterBusyShown = true;
            }
        }
        // The socket, then the busy state (ending the lease ends it).
        m_channel.CloseCommandSocket();
        m_lease.reset();
    }
    // Covers a held lease and the socket-then-busy order, where the message was not shown inside
    // the branch above.
    if (m_endText && m_endTextAfterBusy && !afterBusyShown)
        m_messages.inform(*m_endText);
    return m_outcome;
}

bool Runner::servePass(int slot, int records)
{
    PanelRecord &panel = m_selection.panels().slot(slot);
    if (m_op.beforeConnect)
        m_op.beforeConnect(slot);
    // Connects with the address text and port that loadPanelRow derived for the slot.
    if (!lease()->connectPanel(panel.ipText, panel.connectPort)) {
        // EndRun ends the whole run, even over all panels, with the port message.
        if (m_op.unreachable == Plan::Unreachable::EndRun)
            return endWith(RunOutcome::Unreachable, Msg("TCPIP Portu Açılamadı"));
        if (m_op.unreachable == Plan::Unreachable::OwnAnswer) {
            const RunFailure f = m_op.unreachableFailure
                                     ? m_op.unreachableFailure(slot, m_op.scope)
                                     : RunFailure::inform(Msg("TCPIP Portu Açılamadı"));
            if (!goesOn(f)) {
                // The outcome set by goesOn() is replaced by Unreachable, and any message that
                // goesOn() recorded is kept.
                m_outcome = RunOutcome::Unreachable;
                return false;
            }
        }
        if (!allPanels())
            return endWith(RunOutcome::Unreachable); // the only panel: nothing left to do
        // In a run over all panels, an unreachable panel is passed over and the next slot is
        // tried.
        if (perRecord())
            hideProgress();
        return true;
    }

    if (selectsAfterConnect()) {
        records = m_op.select();
        if (records <= 0)
            return endWith(RunOutcome::NothingToDo, m_op.emptyText);
    }

    if (perRecord())
        showProgress(m_op.progressMaximum.value_or(records));

    auto leavePanel = [this] {
        if (perRecord())
            hideProgress();
        return true;
    };

    if (m_op.beforeRecords) {
        switch (m_op.beforeRecords(m_channel, slot)) {
        case StepResult::Accepted:
            break;
        case StepResult::Failed:
            if (!goesOn(failureOf(m_op.beforeRecordsFailure, slot, m_op.scope)))
                return false;
            // When the operator agrees to go on, this panel's records and follow-up are left out
            // and the run moves to the next slot.
            return leavePanel(); // Yes: this panel is passed over
        case StepResult::NextPanel:
            return leavePanel();
        case StepResult::EndRun:
            return endWith(RunOutcome::Stopped);
        }
    }

    for (int record = 0; record < records; ++record) {
        // A cancel request is the value -1. It is reset to 0 when honoured, so it cannot cancel a
        // later run.
        if (m_op.testsCancel && m_cancel && *m_cancel == -1) {
            *m_cancel = 0;
            return endWith(RunOutcome::Cancelled);
        }
        // A plan without a command treats every record as failed, which leads to the
        // record-failure answer.
        const StepResult r = m_op.command ? m_op.command(m_channel, slot, record) : StepResult::Failed;
        switch (r) {
        case StepResult::Accepted:
            break;
        case StepResult::Failed:
            if (!goesOn(failureOf(m_op.recordFailure, record, slot, m_op.scope)))
                return false;
            // A tolerated failure still moves the progress bar, so the bar reaches its maximum.
            break;
        case StepResult::NextPanel:
            return leavePanel();
        case StepResult::EndRun:
            return endWith(RunOutcome::Stopped);
        }
        if (perRecord())
            setProgress(m_value + 1);
    }

    if (m_op.followUp) {
        switch (m_op.followUp(m_channel, slot)) {
        case StepResult::Accepted:
        // NextPanel after the last record has nothing left to skip, so it counts as accepted.
        case StepResult::NextPanel:
            break;
        case StepResult::Failed:
            if (!goesOn(failureOf(m_op.followUpFailure, slot, m_op.scope)))
                return false;
            break;
        case StepResult::EndRun:
            return endWith(RunOutcome::Stopped);
        }
    }
    return leavePanel();
}

RunOutcome Runner::run()
{
    // A declined check returns before any lease is taken, so finish() is not needed.
    if (!passChecks())
        return RunOutcome::Declined;

    int records = 1;
    // Counting before the lease lets an empty selection end the run without touching the channel.
    if (m_op.select && !selectsAfterConnect()) {
        records = m_op.select();
        if (records <= 0) {
            if (m_op.emptyText)
                m_messages.inform(*m_op.emptyText);
            return RunOutcome::NothingToDo;
        }
    }

    // Refused before anything is sent; a cancel request stays with the
    // operation that holds the channel.
    auto channelBusy = [this] {
        if (m_op.channelBusyText)
            m_messages.inform(*m_op.channelBusyText);
        return RunOutcome::ChannelBusy;
    };
    if (m_held) {
        // A held lease must already own the channel. It is checked, never acquired here.
        if (!m_held->acquired())
            return channelBusy();
    } else {
        m_lease.emplace(m_channel, m_op.owner);
        if (!m_lease->acquired()) {
            // An own lease that failed is dropped, so finish() is never reached with it.
            m_lease.reset();
            return channelBusy();
        }
    }
    // Only once the channel is this run's: until then a request may belong
    // to the job that holds it.
    if (m_op.clearPendingCancel && m_cancel && *m_cancel == -1)
        *m_cancel = 0;

    PanelTable &panels = m_selection.panels();
    if (!allPanels()) {
        // One slot, taken once: the pass connects to it and every command
        // of the pass addresses it.
        if (!servePass(m_op.slot.value_or(panels.currentPanel()), records))
            return finish();
        // Reached only when the pass succeeded. A pass that failed has already recorded its
        // outcome.
        endWith(RunOutcome::Completed, m_op.doneSelected, afterBusy());
        return finish();
    }

    // The bar counts every panel slot, configured or not, so after slot 10 it shows 10 whatever
    // the number of panels.
    if (perSlot())
        showProgress(PanelTable::kPanelSlots);
    for (int slot = 1; slot <= PanelTable::kPanelSlots; ++slot) {
        // Slots that are not configured are neither connected nor reported to the selection, but
        // they still advance the bar.
        if (panels.isPanelConfigured(slot)) {
            m_selection.beginPanel(slot);
            if (m_op.testsCancelBeforePanel && m_cancel && *m_cancel == -1) {
                *m_cancel = 0;
                hideProgress();
                m_selection.endOfRun();
                endWith(RunOutcome::Cancelled);
                return finish();
            }
            if (!servePass(slot, records))
                return finish();
        }
        if (perSlot())
            setProgress(slot);
    }
    hideProgress();
    m_selection.endOfRun();
    endWith(RunOutcome::Completed, m_op.doneAll, afterBusy());
    return finish();
}

} // namespace

PanelOperationRun::PanelOperationRun(protocol::CommandChannel &channel, PanelSelection &selection,
                                     MessageService &messages)
    : m_channel(channel), m_selection(selection), m_messages(messages)
{
}

// Each with... setter returns the object so they can be chained. A null gate makes any supervisor
// check fail.
PanelOperationRun &PanelOperationRun::withGate(SupervisorGate *gate)
{
    m_gate = gate;
    return *this;
}

PanelOperationRun &PanelOperationRun::withProgress(RunProgress *progress)
{
    m_progress = progress;
    return *this;
}

// The flag is shared with whoever requests a cancel. Null turns off every cancel test.
PanelOperationRun &PanelOperationRun::withCancelFlag(int *cancelRequested)
{
    m_cancel = cancelRequested;
    return *this;
}

PanelOperationRun &PanelOperationRun::withHeldChannel(protocol::PanelOperation *lease)
{
    m_held = lease;
    return *this;
}

RunOutcome PanelOperationRun::run(const PanelOperationPlan &op)
{
    // A fresh Runner for each call: progress value, outcome and lease never carry over from an
    // earlier run.
    return Runner(op, m_channel, m_selection, m_messages, m_gate, m_progress, m_cancel, m_held).run();
}

void closeAsRowSend(PanelOperationPlan &op, RunScope scope)
{
    op.doneSelected = Msg("Tüm işlemler tamamlandı!");
    op.doneAll = Msg("Tüm işlemler tamamlandı!");
    // Over all panels the last message comes after the busy state ends. For one panel it comes
    // while the channel is still busy.
    op.finalMessage = scope == RunScope::AllPanels ? PanelOperationPlan::FinalMessage::AfterBusy
                                                   : PanelOperationPlan::FinalMessage::WhileBusy;
}

RunOutcome runWith(const PanelRunServices &services, const PanelOperationPlan &op)
{
    // No held channel is given, so the run takes a lease of its own under op.owner.
    return PanelOperationRun(services.channel, services.selection, services.messages)
        .withGate(&services.gate)
        .withProgress(services.progress)
        .withCancelFlag(services.cancelRequested)
        .run(op);
}

PanelOperationPlan selectedPanelErase(
    const QString &owner, const Msg &question, const PanelTable &panels,
    std::function<int(protocol::CommandChannel &, const protocol::PanelAddress &)> erase)
{
    PanelOperationPlan op;
    op.owner = owner;
    // The question comes first, so a panel the operator does not mean to erase never prompts for
    // supervisor rights.
    op.checks = {RunCheck::question(question), RunCheck::supervisor()};
    op.scope = RunScope::SelectedPanel;
    op.progress = PanelOperationPlan::Progress::None;
    // The table is captured by reference and must outlive the plan. With no select, records stays
    // 1, so one erase command is sent to the selected slot.
    op.command = [&panels, erase = std::move(erase)](protocol::CommandChannel &ch, int slot, int) {
        return stepResult(erase(ch, panels.address(slot, slot)));
    };
    op.recordFailure = [](int, int, RunScope) { return RunFailure::inform(Msg("Hata, İşlem tamamlanamadı!")); };
    op.doneSelected = Msg("İşlem başarı ile tamamlandı!");
    op.finalMessage = PanelOperationPlan::FinalMessage::AfterBusy;
    // Busy ends first; with the message set to come after busy, it appears before the socket is
    // closed.
    op.closing = PanelOperationPlan::Closing::BusyThenSocket;
    return op;
}

} // namespace vt::panels
