/*
 * Builds and runs the panel operations behind the access-group tab's send and erase buttons. send
 * reads the GroupsMaster rows in its plan's select step. For each group and slot, its command step
 * sends the group's values together with that slot's first GroupsDetail row. The slot's rows sit
 * in a hash keyed by group number, and it is reloaded only when the slot changes. Both send
 * handlers differ only in scope. The erase handler passes a prepared erase plan to the same
 * runner.
 */
#include "groups/accessgroupsend.h"

#include "database/database.h"
#include "database/rowset.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "settings/messageservice.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

namespace vt::groups {

using namespace panels;

namespace {

// A number as the handler passes it: Nothing when the value is no number.
std::optional<double> numberOf(const QVariant &value)
{
    // A null or non-numeric value gives nothing, so every caller falls back to its default or to
    // the raw text.
    if (value.isNull() || !legacy::IsNumeric(value))
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? d : legacy::Val(value.toString());
}

// Example: a per-day count of 300 with limits 0..255 gives the fallback 0, and 12 gives 12; a
// value CInt cannot convert also gives the fallback.
int bounded(const QVariant &value, double low, double high, int fallback)
{
    const std::optional<double> d = numberOf(value);
    if (!d || *d < low || *d > high)
        return fallback;
    const auto whole = legacy::CInt(*d);
    return whole ? int(*whole) : fallback;
}

// The key a group number is matched by, whatever type it was read as.
QString groupKey(const QVariant &grupNo)
{
    const std::optional<double> d = numberOf(grupNo);
    // Printing with 15 significant digits makes 5 read as an integer and 5.0 read as a double both
    // give "5", so master and detail rows match whatever type the driver returned.
    return d ? QString::number(*d, 'g', 15) : grupNo.toString().trimmed();
}

QString groupText(const QVariant &grupNo)
{
    // The same text as groupKey but untrimmed, used only for the failure message.
    const std::optional<double> d = numberOf(grupNo);
    return d ? QString::number(*d, 'g', 15) : grupNo.toString();
}

} // namespace

protocol::AccessGroupValues accessGroupValues(const std::function<QVariant(const QString &)> &value,
                                              RunScope scope)
{
    // Zone limit: 2 when sending to all panels, 100 for the selected panel, so zone 3 goes as 1 in
    // an all-panels send.
    const double highestZone = scope == RunScope::AllPanels ? 2 : 100;
    const auto flag = [&](const char *column) { return legacy::YesNo(value(QString::fromLatin1(column))) ? 1 : 0; };
    protocol::AccessGroupValues v;
    v.maxInCount = bounded(value(QStringLiteral("Grup Icerdeki Kisi Sayisi")), 0, 9999, 0);
    v.maxInZone = bounded(value(QStringLiteral("Grup Icerdeki Kisi Sayisi Global Bolge No")), 1, highestZone, 1);
    v.passCount = bounded(value(QStringLiteral("Grup Gecis Sayisi")), 0, 255, 0);
    v.passCountZone = bounded(value(QStringLiteral("Grup Gecis Sayisi Global Bolge No")), 1, highestZone, 1);
    v.dailyApproval = flag("Gunluk Onay Gerekli");
    v.sameTagBlockOff = flag("Mukerrer Engelleme Gecersiz");
    v.localCapacityOff = flag("Lokal Kapasite Gecersiz");
    v.clearInsideAtNight = flag("Gece Icerdeki Kisi Sayisini Sil");
    v.antiPassbackOff = flag("Antipassback Gecersiz");
    return v;
}

AccessGroupSend::AccessGroupSend(const GroupPanelServices &services) : m_s(services) {}

RunOutcome AccessGroupSend::send(RunScope scope)
{
    const bool allPanels = scope == RunScope::AllPanels;
    PanelTable &panels = m_s.selection.panels();
    db::RowSet groups;
    // The detail rows of the slot being served, the first of each group.
    int rowsOfSlot = 0;
    QHash<QString, QSqlRecord> detail;
    const auto loadSlot = [&](int slot) {
        if (rowsOfSlot == slot)
            return;
        // Set before the query runs, so a failed read is not retried for this slot and leaves the
        // hash empty; every group is then passed over as accepted.
        rowsOfSlot = slot;
        detail.clear();
        auto q = m_s.db.select(QStringLiteral("SELECT * FROM GroupsDetail GD WHERE GD.[Panel No] = :slot "
                                              "ORDER BY GD.[Kayit No]"),
                               {{QStringLiteral(":slot"), slot}});
        if (!q)
            return;
        while (q->next()) {
            const QSqlRecord row = q->record();
            const QString key = groupKey(row.value(QStringLiteral("Grup No")));
            // Rows come ordered by Kayit No, so each group keeps its lowest-numbered row.
            if (!detail.contains(key))
                detail.insert(key, row);
        }
    };

    PanelOperationPlan op;
    op.owner = QStringLiteral("send access groups");
    op.checks = {
        RunCheck::question(allPanels ? Msg("Grup ayarlarını tüm panellere göndermek istiyor musunuz?")
                                     : Msg("Grup ayarlarını seçilen panele göndermek istiyor musunuz?")),
        RunCheck::supervisor(),
    };
    op.select = [&] {
        groups.query(m_s.db, db::Statement{QStringLiteral("SELECT * FROM GroupsMaster GM ORDER BY GM.[Grup No]"), {}});
        return groups.rowCount();
    };
    // The selected panel reads its list once connected, the all-panels send
    // before anything else.
    op.selectAfterConnect = !allPanels;
    op.emptyText = allPanels ? Msg("Grup listesi boş") : Msg("Geçiş grup listesi boş!");
    op.scope = scope;
    op.testsCancel = true;
    op.command = [&](protocol::CommandChannel &ch, int slot, int record) {
        loadSlot(slot);
        // The group's key must find a row read for this slot; otherwise the group is not sent to
        // this panel.
        const auto row = detail.constFind(groupKey(groups.value(record, QStringLiteral("Grup No"))));
        if (row == detail.constEnd())
            return StepResult::Accepted;   // no door rights on this panel: passed over
        const auto value = [&](const QString &column) { return groups.value(record, column); };
        // The slot number is passed as both arguments of address.
        return stepResult(
            protocol::SendAccessGroup(ch, panels.address(slot, slot), *row, accessGroupValues(value, scope)).value);
    };
    op.recordFailure = [&](int record, int, RunScope) {
        // The question names the group, e.g. "7 nolu grup ayarları gönderilemedi…", and asks
        // whether to go on.
        return RunFailure::ask(groupText(groups.value(record, QStringLiteral("Grup No"))) + " "
                               + Msg("nolu grup ayarları gönderilemedi, Devam etmek istiyor musunuz?"));
    };
    closeAsRowSend(op, scope);
    return runWith(m_s, op);
}

RunOutcome AccessGroupSend::cmdSendZoneSelectedPanel_Click()
{
    return send(RunScope::SelectedPanel);
}

RunOutcome AccessGroupSend::cmdSendTimeZoneAllPanels_Click()
{
    return send(RunScope::AllPanels);
}

RunOutcome AccessGroupSend::cmdEraseAllGroups_Click()
{
    // The two translated lines are joined with CR LF, so the duration note appears on its own line
    // of the confirmation.
    const PanelOperationPlan op = selectedPanelErase(
        QStringLiteral("erase access groups"),
        Msg("Tüm geçiş grup hafızasını silmek istediğinizden emin misiniz?") + "\r\n"
            + Msg("(Not: Bu işlem 5-6 saniye sürecektir!)"),
        m_s.selection.panels(), protocol::EraseAllAccessGroups);
    return runWith(m_s, op);
}

} // namespace vt::groups
