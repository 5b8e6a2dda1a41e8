/*
 * Reads card holders from Users and sends them to panels: one record command per card holder, then
 * a count command per panel. The select helpers build bound queries over a fixed column list, and
 * highestCardHolderId with cardHolderCount turns the table's highest ID into that count. Each
 * button handler fills a PanelOperationPlan whose lambdas capture the handler's locals by
 * reference. In that plan, select fills rows and count, command and recordFailure read rows by
 * index, and followUp sends count. The plan is run by a PanelOperationRun that run() builds fresh,
 * inside the handler, so the captured locals are still alive for every callback.
 */
#include "cardholders/cardholdersend.h"

#include "cardholders/cardholderrange.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "database/database.h"
#include "protocol/cardholdercommands.h"
#include "settings/messageservice.h"

#include <algorithm>

namespace vt::cardholders {

using namespace panels;

namespace {

std::vector<QSqlRecord> readRows(db::Database &db, const QString &sql, const db::Bindings &bindings)
{
    std::vector<QSqlRecord> rows;
    auto q = db.select(sql, bindings);
    // A failed query yields the same empty list as a query with no match, and callers cannot tell
    // the two apart.
    if (!q)
        return rows;
    while (q->next())
        rows.push_back(q->record());
    return rows;
}

QString idText(const QSqlRecord &row)
{
    return row.value(QStringLiteral("ID")).toString();
}

// "%MU" with one retry on the same count.
StepResult sendCount(protocol::CommandChannel &ch, const protocol::PanelAddress &to, int count)
{
    // Only a reply of 1 is accepted at once; anything else sends the same count a second time and
    // that result decides, so at most two attempts go out.
    if (protocol::SendUserCount(ch, to, count) == 1)
        return StepResult::Accepted;
    return stepResult(protocol::SendUserCount(ch, to, count));
}

Msg sentToSlot(int slot)
{
    // The trailing blank lets callers append the next sentence directly.
    return QString::number(slot) + " " + Msg("nolu panele kullanıcı bilgileri gönderildi.") + " ";
}

// The failure question of a record in the all-panels scope.
Msg notSentToSlot(const QString &id, int slot)
{
    return id + " " + Msg("nolu kullanıcı") + " " + QString::number(slot) + " "
        + Msg("nolu panele gönderilemedi, Devam etmek istiyor musunuz?");
}

Msg notSent(const QString &id)
{
    return id + " " + Msg("nolu kullanıcı bilgisi gönderilemedi, Devam etmek istiyor musunuz?");
}

} // namespace

QString sendColumns()
{
    return QStringLiteral("Users.[Kayit No], Users.ID, Users.[Kart ID], Users.Adi, "
                          "Users.Soyadi, Users.[Kullanici Tipi], "
                          "Users.Sifre, Users.[Gecis Modu], Users.[Grup No], "
                          "Users.[Grup Takvimi Aktif], Users.[Grup Takvimi No], "
                          "Users.[Gecici Grup Aktif], Users.[Gecici Grup No], Users.[Gecici Grup Tarih], "
                          "Users.[Gecici Grup Saat]");
}

std::vector<QSqlRecord> selectCardHolders(db::Database &db, std::optional<std::pair<int, int>> range)
{
    // Without a range only IDs above zero go out, in ascending order.
    if (!range)
        return readRows(db, QStringLiteral("SELECT %1 FROM Users WHERE Users.ID > 0 ORDER BY Users.ID").arg(sendColumns()),
                        {});
    // Both bounds are inclusive and travel as bound values: first 10 and last 20 select IDs 10
    // through 20.
    return readRows(db,
                    QStringLiteral("SELECT %1 FROM Users WHERE Users.ID >= :first AND Users.ID <= :last "
                                   "ORDER BY Users.ID")
                        .arg(sendColumns()),
                    {{QStringLiteral(":first"), range->first}, {QStringLiteral(":last"), range->second}});
}

std::vector<QSqlRecord> selectCardHolderByKey(db::Database &db, const QVariant &kayitNo)
{
    // No key means no query and an empty list.
    if (kayitNo.isNull() || !kayitNo.isValid())
        return {};
    return readRows(db,
                    QStringLiteral("SELECT %1 FROM Users WHERE Users.[Kayit No] = :key ORDER BY Users.ID")
                        .arg(sendColumns()),
                    {{QStringLiteral(":key"), kayitNo}});
}

std::optional<qint64> highestCardHolderId(db::Database &db, bool positiveOnly)
{
    auto v = db.scalar(positiveOnly ? QStringLiteral("SELECT MAX(Users.ID) FROM Users WHERE Users.ID > 0")
                                          : QStringLiteral("SELECT MAX(Users.ID) FROM Users"));
    // MAX over no rows gives NULL, which reads as none, the same as a failed query.
    if (!v || v->isNull() || !v->isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

int cardHolderCount(std::optional<qint64> highestId)
{
    if (!highestId)
        return 2000;
    // The clamp works on the 64-bit value before the narrowing to int, so an ID beyond int's range
    // cannot wrap into a small or negative count; clampedUserCount then applies the protocol's own
    // bounds.
    return protocol::clampedUserCount(int(std::clamp<qint64>(*highestId, 0, protocol::kMaxUserCount + 1)));
}

CardHolderSend::CardHolderSend(const PanelOpsServices &services) : m_s(services) {}

PanelOperationRun CardHolderSend::run()
{
    // A new run for each operation, wired to the shared gate, progress display and cancel flag.
    PanelOperationRun r(m_s.run.channel, m_s.run.selection, m_s.run.messages);
    r.withGate(&m_s.run.gate).withProgress(m_s.run.progress).withCancelFlag(m_s.run.cancelRequested);
    return r;
}

RunOutcome CardHolderSend::cmdSendUserAll_Click(const IdRangeInput &input)
{
    std::vector<QSqlRecord> rows;
    std::optional<IdRange> range;
    int count = 0;
    PanelTable &panels = m_s.run.selection.panels();

    PanelOperationPlan op;
    op.owner = QStringLiteral("send card holders");
    op.checks = {RunCheck::question(Msg("Kullanıcı listesini göndermek istiyor musunuz?")), RunCheck::supervisor()};
    // The range check is appended behind the question and the supervisor check, so the range is
    // parsed only after both pass; the whole-list choice skips it.
    if (!input.wholeList) {
        op.checks.push_back(RunCheck::check([&] {
            range = parseIdRange(input.first, input.last);
            if (range)
                return true;
            // A refused range informs the operator and returns focus to the first field when the
            // caller supplied a way to do so.
            m_s.run.messages.inform(rangeRefusedForSend());
            if (input.focusFirst)
                input.focusFirst();
            return false;
        }));
    }
    op.select = [&] {
        // The count first: the highest ID of the whole table, even when only
        // a range goes out.
        const std::optional<qint64> highest = highestCardHolderId(m_s.run.db);
        // No positive ID at all ends the selection with zero rows before the list is queried.
        if (!highest)
            return 0;
        // The count uses the whole table: for range 10..20 with a highest ID of 1500, the panels
        // still receive the count derived from 1500.
        count = cardHolderCount(highest);
        rows = selectCardHolders(m_s.run.db, range ? std::optional(std::pair(range->first, range->last)) : std::nullopt);
        return int(rows.size());
    };
    op.emptyText = Msg("Kullanıcı listesi boş!");
    op.scope = m_s.scope.allPanels() ? RunScope::AllPanels : RunScope::SelectedPanel;
    // Every card holder of the editor, also when only a range goes out.
    op.progressMaximum = m_s.editor.rowCount();
    op.testsCancel = true;
    op.command = [&](protocol::CommandChannel &ch, int slot, int i) {
        // i indexes rows as select left them, in ID order; the slot serves as both parts of the
        // panel address.
        return stepResult(protocol::SendUserRecord(ch, panels.address(slot, slot), rows[size_t(i)]).value);
    };
    op.recordFailure = [&](int i, int slot, RunScope scope) {
        const QString id = idText(rows[size_t(i)]);
        // On the selected panel the question names only the card holder; across all panels it
        // names the slot too.
        return RunFailure::ask(scope == RunScope::SelectedPanel ? notSent(id) : notSentToSlot(id, slot));
    };
    // Runs once per panel after its records, carrying the count computed in select.
    op.followUp = [&](protocol::CommandChannel &ch, int slot) { return sendCount(ch, panels.address(slot, slot), count); };
    op.followUpFailure = [](int slot, RunScope scope) {
        // With one panel there is nothing left to go on to, so the failure is only reported;
        // across panels the operator chooses whether to continue.
        if (scope == RunScope::SelectedPanel)
            return RunFailure::inform(
                Msg("Kullanıcılar gönderildi, Ancak kullanıcı sayısı gönderilemedi. Tekrar deneyiniz!"));
        return RunFailure::ask(sentToSlot(slot) + Msg("Ancak kullanıcı sayısı gönderilemedi. Devam etmek istiyor musunuz?"));
    };
    op.doneSelected = Msg("Kullanıcı bilgileri gönderme işlemi tamamlandı!");
    return run().run(op);
}

RunOutcome CardHolderSend::cmdSendUserSelected_Click()
{
    std::vector<QSqlRecord> rows;
    QString id;
    int count = 0;
    PanelTable &panels = m_s.run.selection.panels();

    PanelOperationPlan op;
    op.owner = QStringLiteral("send card holder");
    op.checks = {RunCheck::question(Msg("Seçilen kullanıcı bilgisini göndermek istiyor musunuz?")),
                 RunCheck::check([this] {
                     if (m_s.editor.rowCount() > 0)
                         return true;
                     m_s.run.messages.inform(Msg("Kullanıcı listesi boş!"));
                     return false;
                 }),
                 RunCheck::supervisor()};
    op.select = [&] {
        // Unlike the whole-list send, the count uses the highest ID of all rows, IDs of zero or
        // below included; no highest ID still gives 2000.
        count = cardHolderCount(highestCardHolderId(m_s.run.db, false));
        const std::optional<SelectedCardHolder> current = m_s.editor.current();
        // With no current row in the list, rows stays empty and select reports zero.
        if (!current)
            return 0;
        id = current->id.toString();
        // Selected by [Kayit No], the key the list holds, not by ID.
        rows = selectCardHolderByKey(m_s.run.db, current->kayitNo);
        return int(rows.size());
    };
    op.emptyText = Msg("Kullanıcı listesi boş!");
    op.scope = m_s.scope.allPanels() ? RunScope::AllPanels : RunScope::SelectedPanel;
    // A single record, so no progress display.
    op.progress = PanelOperationPlan::Progress::None;
    op.command = [&](protocol::CommandChannel &ch, int slot, int) {
        // Always the first row found for the key; the record index is ignored.
        return stepResult(protocol::SendUserRecord(ch, panels.address(slot, slot), rows.front()).value);
    };
    op.recordFailure = [&](int, int slot, RunScope scope) {
        // One card holder: on the current panel there is nothing to go on
        // with, so the question comes as a message and no count follows.
        if (scope == RunScope::SelectedPanel)
            return RunFailure::inform(notSent(id));
        return RunFailure::ask(notSentToSlot(id, slot));
    };
    op.followUp = [&](protocol::CommandChannel &ch, int slot) { return sendCount(ch, panels.address(slot, slot), count); };
    op.followUpFailure = [](int slot, RunScope scope) {
        // Unlike the whole-list send, this message begins with the slot's sent notice.
        if (scope == RunScope::SelectedPanel)
            return RunFailure::inform(sentToSlot(slot) + Msg("Ancak kullanıcı sayısı gönderilemedi. Tekrar deneyiniz!"));
        return RunFailure::ask(sentToSlot(slot) + Msg("Ancak kullanıcı sayısı gönderilemedi. Devam etmek istiyor musunuz?"));
    };
    op.doneSelected = Msg("İşlem başarı ile tamamlandı!");
    return run().run(op);
}

} // namespace vt::cardholders
