#include "doors/doorcommandrun.h"

#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "settings/messageservice.h"

namespace vt::doors {

using namespace panels;

QString panelLine(int panelId, const QString &text)
{
    const QString number = panelId < 0 ? QString::number(panelId) : u' ' + QString::number(panelId);
    return QStringLiteral("Panel ") + number + QStringLiteral(" : ") + text;
}

RunOutcome runDoorCommands(const PanelRunServices &s, const DoorCommandChoice &choice, ProcessLines &lines)
{
    PanelTable &panels = s.selection.panels();
    MessageService &messages = s.messages;
    // A slot outside the panel slots (no panel selected) is connected to
    // nobody and named on no line.
    auto line = [&](int slot, const Msg &text) {
        if (slot >= 1 && slot <= PanelTable::kPanelSlots)
            lines.addLine(panelLine(panels.slot(slot).panelId, messages.render(text)));
    };

    PanelOperationPlan op;
    op.owner = QStringLiteral("door commands");
    op.checks = {
        RunCheck::question(Msg("Kapı işlemini gerçekleştirmek istiyor musunuz?")),
        RunCheck::supervisor(),
        RunCheck::check([&] {
            if (choice.command)
                return true;
            messages.inform(Msg("Lütfen bir kapı işlemi seçiniz!"));
            return false;
        }),
        RunCheck::check([&] {
            if (!choice.mask.selectsNothing())
                return true;
            messages.inform(Msg("Lütfen bir röle seçiniz"));
            return false;
        }),
        // The last check: the list is cleared only by a run that goes ahead.
        RunCheck::check([&] {
            lines.clearLines();
            return true;
        }),
    };
    op.scope = choice.scope;
    op.slot = choice.slot;
    op.progress = choice.scope == RunScope::AllPanels ? PanelOperationPlan::Progress::PerSlot
                                                      : PanelOperationPlan::Progress::None;
    op.beforeConnect = [&](int slot) { line(slot, Msg("Bağlanılıyor...")); };
    op.unreachable = PanelOperationPlan::Unreachable::OwnAnswer;
    op.unreachableFailure = [&](int slot, RunScope) {
        line(slot, Msg("Bağlantı Kurulamadı!"));
        return RunFailure::goOn();
    };
    // The frame carries the slot's own serial with its Panel ID: the slot
    // numbered like the Panel ID may hold another panel.
    op.command = [&](protocol::CommandChannel &ch, int slot, int) {
        const int panelId = panels.slot(slot).panelId;
        const int r = protocol::SendDoorCommand(ch, panels.address(slot, panelId), *choice.command, choice.mask).value;
        line(slot, r == 1 ? Msg("İşlem başarı ile tamamlandı!") : Msg("Hata, İşlem tamamlanamadı!"));
        return StepResult::Accepted;
    };
    op.doneSelected.reset();
    op.doneAll.reset();

    const RunOutcome outcome = runWith(s, op);
    if (outcome == RunOutcome::Completed && choice.scope == RunScope::AllPanels)
        lines.addLine(messages.render(Msg("Tüm işlemler tamamlandı!")));
    return outcome;
}

} // namespace vt::doors
