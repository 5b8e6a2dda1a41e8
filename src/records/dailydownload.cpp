/*
 * Runs the daily all-panels record download as one PanelOperationRun over every configured slot. A
 * PanelRecordReader reads each slot's records and collects a report per panel, which lastReports()
 * returns once the run is over. The beeper sounds only when the run completes or is cancelled.
 */
#include "records/dailydownload.h"

#include "protocol/commandchannel.h"
#include "records/downloadfeedback.h"

namespace vt::records {

DailyDownload::DailyDownload(const RecordServices &services, StatusLabel &mainLabel)
    : m_s(services), m_mainLabel(mainLabel)
{
}

panels::RunOutcome DailyDownload::ReceiveAllLogsAllPanel(StatusLabel &windowLabel)
{
    using namespace panels;
    windowLabel.setText(QString());
    // Emptied first, so a caller never sees an earlier run's reports while this one runs; the
    // reader's own reports replace them once the run returns.
    m_reports.clear();
    PanelRecordReader reader(m_s, PanelRecordReader::Mode::Daily, windowLabel, m_mainLabel, clearAfterRead);

    PanelOperationPlan op;
    op.owner = QStringLiteral("daily record download");
    op.scope = RunScope::AllPanels;
    op.unreachable = PanelOperationPlan::Unreachable::NextPanel;
    op.progress = PanelOperationPlan::Progress::PerSlot;
    op.testsCancelBeforePanel = true;
    op.clearPendingCancel = false; // a request made before the first slot stops the job there
    op.channelBusyText.reset();    // nobody at the keyboard
    op.command = [&reader](protocol::CommandChannel &ch, int slot, int) { return reader.read(ch, slot); };
    // Every failed slot is passed over and the run moves on to the next slot.
    op.recordFailure = [](int, int, RunScope) { return RunFailure::goOn(); };
    op.doneAll = std::nullopt;

    protocol::CommandChannel &channel = m_s.run.channel;
    // Read before the run, so the busy state is restored only when the caller had set it.
    const bool callerBusy = channel.isBusy();
    const RunOutcome outcome = PanelOperationRun(channel, m_s.run.selection, m_s.run.messages)
                                   .withProgress(m_s.run.progress)
                                   .withCancelFlag(m_s.run.cancelRequested)
                                   .run(op);
    // The run's lease ended the busy state; the caller's still holds.
    if (callerBusy && !channel.isBusy())
        channel.BeginBusy();
    m_reports = reader.reports();
    // A run that ends any other way gets no beep, and a missing beeper is skipped.
    if ((outcome == RunOutcome::Completed || outcome == RunOutcome::Cancelled) && m_s.beeper)
        m_s.beeper->beep();
    return outcome;
}

} // namespace vt::records
