/*
 * Builds one panel-operation plan for a scope and hands it to runWith. The plan asks a question
 * and then a supervisor check. It reads the calendar rows, sends one "%CZ" command per record to a
 * slot's panel, and on a failed record asks whether to go on. The lambdas refer to the locals rows
 * and panels of send, so the plan belongs to this call.
 */
#include "timegroups/groupcalendarsend.h"

#include "database/database.h"
#include "database/rowset.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/calendarcommands.h"
#include "settings/messageservice.h"
#include "timegroups/groupcalendar.h"

namespace vt::timegroups {

using namespace panels;

GroupCalendarSend::GroupCalendarSend(const CalendarPanelServices &services) : m_s(services) {}

RunOutcome GroupCalendarSend::send(RunScope scope)
{
    const bool allPanels = scope == RunScope::AllPanels;
    PanelTable &panels = m_s.selection.panels();
    db::RowSet rows;

    PanelOperationPlan op;
    op.owner = QStringLiteral("send group calendars");
    op.checks = {
        RunCheck::question(allPanels ? Msg("Geçiş grup takvimini tüm panellere göndermek istiyor musunuz?")
                                     : Msg("Geçiş grup takvimini seçilen panele göndermek istiyor musunuz?")),
        RunCheck::supervisor(),
    };
    op.select = [&] {
        rows.query(m_s.db, groupCalendarSendRows());
        return rows.rowCount();
    };
    // The selected panel reads the calendars once connected, all panels
    // before anybody is contacted.
    op.selectAfterConnect = !allPanels;
    op.emptyText = Msg("Geçiş grup takvimi listesi boş!");
    op.scope = scope;
    op.command = [&](protocol::CommandChannel &ch, int slot, int record) {
        const std::optional<protocol::GroupCalendarRecord> calendar =
            calendarRecordOf([&](const QString &column) { return rows.value(record, column); });
        // A row without a calendar number cannot be sent: its question.
        if (!calendar)
            return StepResult::Failed;
        return stepResult(protocol::SendGroupCalendar(ch, panels.address(slot, slot), *calendar).value);
    };
    op.recordFailure = [&](int record, int, RunScope) {
        // The question names the calendar by its stored number, for example "3 nolu geçiş grup
        // takvimi gönderilemedi, …".
        return RunFailure::ask(rows.value(record, QStringLiteral("Grup Takvimi No")).toString() + " "
                               + Msg("nolu geçiş grup takvimi gönderilemedi, Devam etmek istiyor musunuz?"));
    };
    closeAsRowSend(op, scope);
    return runWith(m_s, op);
}

RunOutcome GroupCalendarSend::cmdSendCalendarSelectedPanel_Click()
{
    return send(RunScope::SelectedPanel);
}

RunOutcome GroupCalendarSend::cmdSendCalendarZoneAllPanels_Click()
{
    return send(RunScope::AllPanels);
}

} // namespace vt::timegroups
