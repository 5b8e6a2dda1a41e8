/*
 * Builds the two plans for removing card holders from panel memory and hands each to a
 * PanelOperationRun wired to the shared gate, progress display and cancel flag. The delete plan's
 * checks run in order: the question, a non-empty editor list, then the shown card holder's ID,
 * which is stored in a local the command reads, and the supervisor last. The erase plan only asks
 * and gates. Every lambda captures locals by reference, so they live only as long as the run(op)
 * call that ends each method.
 */
#include "cardholders/cardholdererase.h"

#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/cardholdercommands.h"
#include "protocol/recordfields.h"
#include "settings/messageservice.h"

namespace vt::cardholders {

using namespace panels;

CardHolderErase::CardHolderErase(const PanelOpsServices &services) : m_s(services) {}

RunOutcome CardHolderErase::cmdDeleteUserSelected_Click()
{
    // Filled by the third check and read by the command and failure lambdas, so it must be set
    // before any panel is contacted.
    int id = 0;
    PanelTable &panels = m_s.run.selection.panels();

    PanelOperationPlan op;
    op.owner = QStringLiteral("delete card holder on panels");
    op.checks = {
        RunCheck::question(Msg("Seçilen kullanıcı panelden veya panellerden silmek istiyor musunuz?")),
        RunCheck::check([this] {
            if (m_s.editor.rowCount() > 0)
                return true;
            m_s.run.messages.inform(Msg("Kullanıcı listesi boş!"));
            return false;
        }),
        RunCheck::check([&] {
            const std::optional<SelectedCardHolder> current = m_s.editor.current();
            // No current card holder and an ID that is no whole number both give nullopt and end
            // in the same message. For example, 10001 is refused and 1 is accepted.
            const auto n = current ? protocol::rowfields::wholeNumber(current->id) : std::nullopt;
            if (n && *n >= 1 && *n <= kMaxDeletableId) {
                id = int(*n);
                return true;
            }
            m_s.run.messages.inform(Msg("Kullanıcı ID hatalı!"));
            return false;
        }),
        RunCheck::supervisor(),
    };
    // The panel option alone decides between the current panel and every configured panel.
    op.scope = m_s.scope.allPanels() ? RunScope::AllPanels : RunScope::SelectedPanel;
    op.progress = PanelOperationPlan::Progress::None;
    op.command = [&](protocol::CommandChannel &ch, int slot, int) {
        // Only the reply's value member goes to stepResult, while the erase hands over its whole
        // result.
        return stepResult(protocol::DeleteUserRecord(ch, panels.address(slot, slot), id).value);
    };
    // On the single panel a failure just informs. Across all panels the operator is asked whether
    // to go on, with the message naming the ID and the slot.
    op.recordFailure = [&](int, int slot, RunScope scope) {
        if (scope == RunScope::SelectedPanel)
            return RunFailure::inform(Msg("Hata, İşlem tamamlanamadı!"));
        return RunFailure::ask(QString::number(id) + " " + Msg("nolu kullanıcı") + " " + QString::number(slot) + " "
                               + Msg("nolu panelden silinemedi, Devam etmek istiyor musunuz?"));
    };
    op.doneSelected = Msg("İşlem başarı ile tamamlandı!");
    return PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
        .withGate(&m_s.run.gate)
        .withProgress(m_s.run.progress)
        .withCancelFlag(m_s.run.cancelRequested)
        .run(op);
}

RunOutcome CardHolderErase::cmdDeleteAllUsers_Click()
{
    PanelTable &panels = m_s.run.selection.panels();
    const bool allPanels = m_s.scope.allPanels();

    PanelOperationPlan op;
    op.owner = QStringLiteral("erase card memory");
    op.checks = {
        RunCheck::question(Msg("Tüm kart hafızasını silmek istediğinizden emin misiniz?") + "\r\n"
                           + Msg("(Not: Bu işlem her bir panel için yaklaşık 30 saniye sürecektir!)")),
        RunCheck::supervisor(),
    };
    op.scope = allPanels ? RunScope::AllPanels : RunScope::SelectedPanel;
    // Progress advances once per slot, unlike the delete, which shows none.
    op.progress = PanelOperationPlan::Progress::PerSlot;
    op.command = [&](protocol::CommandChannel &ch, int slot, int) {
        return stepResult(protocol::EraseAllUsers(ch, panels.address(slot, slot)));
    };
    op.recordFailure = [&](int, int slot, RunScope scope) {
        if (scope == RunScope::SelectedPanel)
            return RunFailure::inform(Msg("Hata, İşlem tamamlanamadı!"));
        // This message names the slot's panel number, not the slot index that the delete's message
        // uses.
        return RunFailure::ask(QString::number(panels.slot(slot).panelId) + " "
                               + Msg("nolu panelde hata oluştu. İşlem tamamlanamadı! Devam etmek istiyor musunuz?"));
    };
    op.doneSelected = Msg("İşlem başarı ile tamamlandı!");
    // One panel: the busy state ends before the message, the socket closes
    // after it. All panels: the message while busy, then the busy state
    // ends and the socket closes.
    op.finalMessage = allPanels ? PanelOperationPlan::FinalMessage::WhileBusy
                                : PanelOperationPlan::FinalMessage::AfterBusy;
    // Both erase variants end the busy state before closing the socket. Only where the final
    // message falls differs, as finalMessage sets above.
    op.closing = PanelOperationPlan::Closing::BusyThenSocket;
    return PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
        .withGate(&m_s.run.gate)
        .withProgress(m_s.run.progress)
        .withCancelFlag(m_s.run.cancelRequested)
        .run(op);
}

} // namespace vt::cardholders
