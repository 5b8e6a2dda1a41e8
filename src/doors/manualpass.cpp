/*
 * Lets a visitor through a door by hand. The code asks for confirmation, checks the visit day and
 * the row's panel slot, and can first trigger the door's relay through a single-panel run. It then
 * writes a live-event row for the pass and refreshes the other views. manualPassMask picks the
 * door relay plus the master relay configured for that door. Once the chosen slot has been made
 * current, every return puts the shared panel selection back through restore.
 */
#include "doors/manualpass.h"

#include "doors/doorcommandrun.h"
#include "monitoring/liveevents.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "platform/clock.h"
#include "protocol/commandchannel.h"
#include "records/recordstore.h"
#include "settings/messageservice.h"

namespace vt::doors {

using namespace panels;

namespace {

int doorIndex(int gate)
{
    // A gate outside 0..3 falls back to door 1; for example, -1 or 4 both give index 0.
    return gate >= 0 && gate <= 3 ? gate : 0;
}

} // namespace

protocol::RelayMask manualPassMask(const PanelRecord &slot, int gate)
{
    const int d = doorIndex(gate);
    std::array<bool, 4> doors{};
    std::array<bool, 4> masters{};
    doors[size_t(d)] = true;
    const int relay = slot.kapiRoleNo[size_t(d)];
    // A master relay is added only when the door's relay choice is at least 1 and its relay number
    // is 1..4. For example, kapiRoleNo 3 sets masters[2]; otherwise only the door relay is set.
    if (slot.kapiRoleSecimi[size_t(d)] >= 1 && relay >= 1 && relay <= 4)
        masters[size_t(relay - 1)] = true;
    return protocol::RelayMask(doors, masters);
}

ManualPassOutcome cmdManualAccess_Click(const ManualPassServices &s, ManualPassPage &page)
{
    PanelTable &panels = s.run.selection.panels();
    MessageService &messages = s.run.messages;
    const int before = panels.currentPanel();
    // Whatever happens after the question, the other pages' panel selection
    // goes back to the row FlexPanel shows.
    auto restore = [&] {
        // The slot comes from the flexPanelSlot callback when it is set, and otherwise from the
        // slot that was current before the click.
        const int slot = s.flexPanelSlot ? s.flexPanelSlot() : before;
        panels.setCurrentPanel(slot);
        s.run.selection.SelectPanel(slot);
    };

    // The text is cleared before the question, so a declined pass leaves it blank.
    page.setProcessText(QString());
    if (!messages.ask(Msg("Kapı işlemini gerçekleştirmek istiyor musunuz?")))
        return ManualPassOutcome::Declined;
    if (page.doorRowCount() <= 0)
        return ManualPassOutcome::Declined;
    const QDate today = s.clock.now().date();
    // The visit date must equal the clock's today; any other day is refused and focus moves to the
    // date.
    if (page.visitDay() != today) {
        messages.inform(Msg("Bu ziyaretçi bugün geçiş yapamaz. Lütfen tarihi düzeltiniz."));
        page.focusVisitDate();
        return ManualPassOutcome::Declined;
    }
    bool numeric = false;
    // toInt fails on empty or non-numeric text, and that case is declined below.
    const int slot = page.currentPanelNo().toInt(&numeric);
    // A group row naming no panel slot has no panel to let anybody through.
    if (!numeric || slot < 1 || slot > PanelTable::kPanelSlots)
        return ManualPassOutcome::Declined;
    // From here on the chosen slot is current, which is why each later return calls restore.
    panels.setCurrentPanel(slot);
    const PanelRecord &panel = panels.slot(slot);
    const int d = doorIndex(page.selectedGate());
    const protocol::RelayMask mask = manualPassMask(panel, d);
    auto line = [&](const Msg &text) { page.setProcessText(panelLine(panel.panelId, messages.render(text))); };

    if (page.withRelay()) {
        if (mask.selectsNothing()) {
            messages.inform(Msg("Lütfen bir röle seçiniz"));
            restore();
            return ManualPassOutcome::Declined;
        }
        PanelOperationPlan op;
        op.owner = QStringLiteral("manual pass");
        op.scope = RunScope::SelectedPanel;
        op.slot = slot;
        op.progress = PanelOperationPlan::Progress::None;
        op.beforeConnect = [&](int) {
            if (s.doorLines)
                s.doorLines->clearLines();
            line(Msg("Bağlanılıyor..."));
        };
        op.unreachable = PanelOperationPlan::Unreachable::OwnAnswer;
        op.unreachableFailure = [&](int, RunScope) {
            line(Msg("Bağlantı Kurulamadı!"));
            // Unlike the door page's run, an unreachable panel ends the run. The outcome is then
            // not Completed, so nothing is stored.
            return RunFailure::endQuietly();
        };
        // The frame carries the serial of the slot acted on with its Panel ID.
        op.command = [&](protocol::CommandChannel &ch, int at, int) {
            const int r = protocol::SendDoorCommand(ch, panels.address(at, panels.slot(at).panelId),
                                                    protocol::DoorCommand::Trigger, mask)
                              .value;
            line(r == 1 ? Msg("İşlem başarı ile tamamlandı!") : Msg("Hata, İşlem tamamlanamadı!"));
            // A refused trigger still lets the visitor through by hand.
            return StepResult::Accepted;
        };
        op.doneSelected.reset();
        op.doneAll.reset();
        const RunOutcome outcome = runWith(s.run, op);
        if (outcome != RunOutcome::Completed) {
            restore();
            return ManualPassOutcome::Unreachable;
        }
    }

    // doorZones takes the 1-based door number, while d is 0-based.
    const records::DoorZones zones = records::doorZones(panel, d + 1);
    monitoring::LiveEventRow row;
    row.panel = panel.panelId;
    row.localZone = zones.local;
    row.globalZone = zones.global;
    row.door = d + 1;
    // Non-numeric user or card text converts to 0.
    row.userId = page.visitUserId().toInt();
    row.card = page.visitCardId().toLongLong();
    const QDateTime now = s.clock.now();
    // Milliseconds are dropped, so the stored moment is whole seconds.
    row.when = now.addMSecs(-now.time().msec());
    // Door type 1 gives pass direction 0; any other type gives 1.
    row.passDirection = panel.kapiKapiTipi[size_t(d)] == 1 ? 0 : 1;
    row.code = 1;
    row.holderKind = 1;
    row.visit = page.visitNumber().toLongLong();
    // The store is built for this single append and shares the run's database and panel table.
    monitoring::LiveEventStore store({s.run.db, panels, {}, nullptr, {}});
    if (!store.append(row)) {
        messages.inform(Msg("Hata, İşlem tamamlanamadı!"));
        restore();
        return ManualPassOutcome::StoreFailed;
    }

    // Each refresh callback is optional and runs only when it is set.
    if (s.requeryAccessDatas)
        s.requeryAccessDatas();
    if (s.markMonitorTab)
        s.markMonitorTab(1);
    if (s.refreshMonitorGrid)
        s.refreshMonitorGrid();
    messages.inform(Msg("Tüm işlemler tamamlandı!"));
    restore();
    return ManualPassOutcome::Recorded;
}

} // namespace vt::doors
