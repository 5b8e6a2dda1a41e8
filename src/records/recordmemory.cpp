/*
 * Runs the two record-memory commands as PanelOperationRun plans. Each builds a PanelOperationPlan
 * whose command lambda talks to one slot over the channel and whose recordFailure lambda picks the
 * message for a failed slot. The plan then goes to the run with the services' cancel flag; the
 * erase also passes the administrator gate and the progress bar. The count read only fills the
 * record counter label, while the erase sends the clear command to the selected slot or to every
 * configured slot.
 */
#include "records/recordmemory.h"

#include "panels/panelselection.h"
#include "panels/paneltable.h"

#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "protocol/offlinerecords.h"
#include "records/downloadfeedback.h"

namespace vt::records {

using namespace panels;

RecordMemory::RecordMemory(const RecordServices &services, StatusLabel &lblRecordCounter)
    : m_s(services), m_counter(lblRecordCounter)
{
}

RunOutcome RecordMemory::cmdReadCounter_Click(bool allPanelsChosen, const std::function<void()> &chooseSelectedPanel)
{
    // Declining the question returns Declined before the channel is touched; the read itself is
    // always scoped to the selected panel, whatever was chosen.
    if (allPanelsChosen) {
        if (!m_s.run.messages.ask(Msg("Bu işlem sadece seçilen panel için yapılacak, Devam etmek istiyor musunuz?")))
            return RunOutcome::Declined;
        if (chooseSelectedPanel)
            chooseSelectedPanel();
    }

    // Set only when the command lambda ran, so the beep sounds only when a panel was actually
    // addressed, not when the run stopped before reaching any slot.
    bool asked = false;
    PanelOperationPlan op;
    op.owner = QStringLiteral("read record count");
    op.scope = RunScope::SelectedPanel;
    op.progress = PanelOperationPlan::Progress::None;
    op.command = [this, &asked](protocol::CommandChannel &ch, int slot, int) {
        asked = true;
        const int n = protocol::GetOfflineRecordCount(ch, m_s.run.selection.panels().address(slot, slot));
        // A negative count is the read's failure; the label is emptied so an earlier panel's count
        // does not stay on screen.
        if (n < 0) {
            m_counter.setText(QString());
            return StepResult::Failed;
        }
        m_counter.setText(QString::number(n));
        return StepResult::Accepted;
    };
    op.recordFailure = [](int, int, RunScope) { return RunFailure::inform(Msg("Hata, İşlem tamamlanamadı!")); };
    // No success message: the number in the counter label is the result.
    op.doneSelected = std::nullopt;
    op.finalMessage = PanelOperationPlan::FinalMessage::AfterBusy;

    const RunOutcome outcome = PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
                                   .withCancelFlag(m_s.run.cancelRequested)
                                   .run(op);
    if (asked && m_s.beeper)
        m_s.beeper->beep();
    return outcome;
}

RunOutcome RecordMemory::cmdClearCounter_Click(RunScope scope)
{
    const bool all = scope == RunScope::AllPanels;
    PanelOperationPlan op;
    op.owner = QStringLiteral("erase record memory");
    // Taken from the current panel at click time, with a leading space, and used only in the
    // selected-panel question.
    const QString p = u' ' + QString::number(m_s.run.selection.panels().current().panelId);
    // The administrator gate comes first in the checks, the confirmation question second.
    op.checks = {RunCheck::supervisor(),
                 RunCheck::question(all ? Msg("Tüm panellerde offline geçiş hafızasını silmek istediğinizden emin misiniz?")
                                        : p + Msg::raw(QStringLiteral(". "))
                                              + Msg("Panelde offline geçiş hafızasını silmek istediğinizden emin misiniz?"))};
    op.scope = scope;
    // A per-slot progress bar only when every configured slot is walked.
    op.progress = all ? PanelOperationPlan::Progress::PerSlot : PanelOperationPlan::Progress::None;
    op.command = [this](protocol::CommandChannel &ch, int slot, int) {
        return stepResult(protocol::ClearOfflineRecords(ch, m_s.run.selection.panels().address(slot, slot)));
    };
    // The panel number of the failing slot goes into the question.
    op.recordFailure = [this](int, int slot, RunScope s) {
        // A single panel's failure is only reported; in the all-panels run the operator is asked
        // whether to go on, with the panel number.
        if (s == RunScope::SelectedPanel)
            return RunFailure::inform(Msg("Hata, İşlem tamamlanamadı!"));
        const QString panelNo = u' ' + QString::number(m_s.run.selection.panels().slot(slot).panelId);
        return RunFailure::ask(panelNo + Msg::raw(QStringLiteral(" "))
                               + Msg("nolu panelde hata oluştu. İşlem tamamlanamadı! Devam etmek istiyor musunuz?"));
    };
    op.doneSelected = Msg("İşlem başarı ile tamamlandı!");
    op.finalMessage = all ? PanelOperationPlan::FinalMessage::WhileBusy : PanelOperationPlan::FinalMessage::AfterBusy;

    return PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
        .withGate(&m_s.run.gate)
        .withProgress(m_s.run.progress)
        .withCancelFlag(m_s.run.cancelRequested)
        .run(op);
}

} // namespace vt::records
