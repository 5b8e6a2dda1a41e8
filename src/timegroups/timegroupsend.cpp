/*
 * Builds one PanelOperationPlan per panel button and hands it to runWith, which carries out the
 * run. send fills its plan with a question and a supervisor check, a select step that reads every
 * TimeGroups row into the local list rows, and a command that sends rows.at(record). The plan's
 * lambdas capture rows and panels by reference, so they are valid only during send's own runWith
 * call. The all-panels plan also erases each slot's memory before its records.
 */
#include "timegroups/timegroupsend.h"

#include "database/database.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/timegroupcommands.h"
#include "settings/messageservice.h"
#include "timegroups/timegroupsettings.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vt::timegroups {

using namespace panels;

TimeGroupSend::TimeGroupSend(const TimeGroupPanelServices &services) : m_s(services) {}

RunOutcome TimeGroupSend::send(RunScope scope)
{
    const bool allPanels = scope == RunScope::AllPanels;
    PanelTable &panels = m_s.selection.panels();
    QList<QSqlRecord> rows;

    PanelOperationPlan op;
    op.owner = QStringLiteral("send time groups");
    op.checks = {
        RunCheck::question(allPanels ? Msg("Zaman grup ayarlarını tüm panellere göndermek istiyor musunuz?")
                                     : Msg("Zaman grup ayarlarını seçilen panele göndermek istiyor musunuz?")),
        RunCheck::supervisor(),
    };
    op.select = [&] {
        // The list is cleared first so that a second select in the same run does not add the rows
        // twice.
        rows.clear();
        auto q = m_s.db.select(QStringLiteral("SELECT * FROM TimeGroups GD ORDER BY GD.[Zaman Grup No]"));
        if (q)
            while (q->next())
                rows << q->record();
        return int(rows.size());
    };
    // The selected panel reads the rows once connected; all panels before
    // anything else.
    op.selectAfterConnect = !allPanels;
    op.emptyText = Msg("Zaman grup listesi boş!");
    op.scope = scope;
    if (allPanels) {
        op.beforeRecords = [&](protocol::CommandChannel &ch, int slot) {
            return stepResult(protocol::EraseAllTimeGroups(ch, panels.address(slot, slot)));
        };
        // The message names the panel's slot, for example "Hata, 3 nolu panelin…" for slot 3, and
        // asks whether to go on with the next panel.
        op.beforeRecordsFailure = [](int slot, RunScope) {
            return RunFailure::ask(
                Msg("Hata") + ", " + QString::number(slot) + " "
                + Msg("nolu panelin zaman grup hafızası silinemedi! Sıradaki panelden devam etmek istiyor musunuz?"));
        };
    }
    op.command = [&](protocol::CommandChannel &ch, int slot, int record) {
        // A record that cannot be built is not sent and not accepted.
        return stepResult(protocol::SendTimeGroup(ch, panels.address(slot, slot), rows.at(record)).value);
    };
    op.recordFailure = [&](int record, int, RunScope) {
        // The message names the group by its Zaman Grup No rather than its record index, so record
        // 0 holding group 1 is told as "1 nolu zaman grubu…".
        return RunFailure::ask(numberText(rows.at(record).value(QStringLiteral("Zaman Grup No"))) + " "
                               + Msg("nolu zaman grubu ayarları gönderilemedi, Devam etmek istiyor musunuz?"));
    };
    closeAsRowSend(op, scope);
    return runWith(m_s, op);
}

RunOutcome TimeGroupSend::cmdSendTimeGroups_Click()
{
    return send(RunScope::SelectedPanel);
}

RunOutcome TimeGroupSend::cmdSendTimeGroupsAllPanels_Click()
{
    return send(RunScope::AllPanels);
}

RunOutcome TimeGroupSend::cmdEraseAllTimeGroups_Click()
{
    // The erase takes the shared shape of a selected-panel erase, with its own question and the
    // "%EG" command.
    const PanelOperationPlan op = selectedPanelErase(
        QStringLiteral("erase time groups"),
        Msg("Tüm zaman grup hafızasını silmek istediğinizden emin misiniz?") + "\r\n"
            + Msg("(Not: Bu işlem 5-6 saniye sürecektir!)"),
        m_s.selection.panels(), protocol::EraseAllTimeGroups);
    return runWith(m_s, op);
}

} // namespace vt::timegroups
