/*
 * Implements the daily-permission list of one access group. openDailyPermission checks the group
 * number and builds the list statement and the caption. DailyPermissionList wraps an EditingModel
 * over Users that may write only the approval column. Its commands write to the database either
 * with one bound UPDATE for the whole group or with the model's save, then read the rows again
 * through readRowsAgain, which keeps the shown rows when the read fails. The send saves first,
 * then runs a PanelOperationPlan that queries the saved list again after connecting and sends one
 * SendDailyPermission per card holder. busyChanged and sendingChanged let the dialog hide its
 * approval box and lock its buttons.
 */
#include "timegroups/dailypermission.h"

#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/calendarcommands.h"
#include "protocol/commandchannel.h"
#include "settings/databasefailure.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QScopeGuard>
#include <QSqlField>
#include <QSqlRecord>

namespace vt::timegroups {

using namespace panels;

QString DailyPermissionServices::Translate(const QString &text) const
{
    // Without a translator every caption stays in Turkish.
    return translator ? translator->Translate(text) : text;
}

db::Statement dailyPermissionList(int groupNo)
{
    // The group number is bound as a parameter. The ID order is both the order the grid shows and
    // the order the send walks the records.
    return {QStringLiteral("SELECT Users.ID, Users.[Kart ID], Users.Adi, Users.Soyadi, Users.[Gunluk Gecis Onayi] "
                           "FROM Users WHERE Users.[Grup No] = :grupNo ORDER BY Users.[ID]"),
            {{QStringLiteral(":grupNo"), groupNo}}};
}

std::optional<DailyPermissionOpening> openDailyPermission(const QVariant &groupNo, const QString &groupName,
                                                          const DailyPermissionServices &services)
{
    // A whole number above 0; an empty number, a text or no group at all
    // is refused alike.
    std::optional<std::int32_t> number;
    // Example: "3" gives Val 3.0, which is whole, so number becomes 3. "2.5" differs from its
    // truncation 2 and is refused. "0" and "-1" fail d > 0. A null, invalid or non-numeric value
    // never reaches Val.
    if (groupNo.isValid() && !groupNo.isNull() && legacy::IsNumeric(groupNo)) {
        const double d = legacy::Val(groupNo.toString());
        if (d > 0 && d == double(qint64(d)))
            number = legacy::CLng(d);
    }
    // Every kind of refusal gets the same message and no opening.
    if (!number || *number < 1) {
        services.run.messages.inform(Msg("Grup numarası 0'dan büyük olmalıdır"));
        return std::nullopt;
    }
    DailyPermissionOpening o;
    o.groupNo = *number;
    o.list = dailyPermissionList(*number);
    // Example: group name Gece gives "'Gece' " followed by the translated title.
    o.caption = QLatin1Char('\'') + groupName + QStringLiteral("' ")
        + services.Translate(QStringLiteral("Grubu İçin Günlük Geçiş Onay Listesi"));
    return o;
}

grid::GridLayout dailyPermGridLayout(const QStringList &columns, const DailyPermissionServices &s)
{
    grid::GridLayout g(columns);
    // Widths are given in twips. ID gets no caption here, so its header keeps the column name.
    g.setWidthTwips(QStringLiteral("ID"), 800);
    g.setWidthTwips(QStringLiteral("Kart ID"), 1000);
    g.setCaption(QStringLiteral("Kart ID"), s.Translate(QStringLiteral("Kart ID")));
    g.setWidthTwips(QStringLiteral("Adi"), 1500);
    g.setCaption(QStringLiteral("Adi"), s.Translate(QStringLiteral("Adi")));
    g.setWidthTwips(QStringLiteral("Soyadi"), 1500);
    g.setCaption(QStringLiteral("Soyadi"), s.Translate(QStringLiteral("Soyadi")));
    g.setWidthTwips(kApprovalColumn, 1850);
    g.setCaption(kApprovalColumn, s.Translate(QStringLiteral("Gunluk Gecis Onayi")));
    // The pair is given as the "no" text first and the "yes" text second.
    g.setYesNo(kApprovalColumn, {s.Translate(QStringLiteral("Hayır")), s.Translate(QStringLiteral("Evet"))});
    return g;
}

Msg saveRefusal(const db::Status &why)
{
    // A taken key gets its own message; any other failure puts the database's reason after a CRLF.
    if (why.kind() == db::ErrorKind::DuplicateKey)
        return Msg("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!");
    return Msg("Değişiklikler kaydedilemedi:") + "\r\n" + databaseFailureReason(why);
}

db::Status readRowsAgain(const db::Database &db, EditingModel &rows)
{
    // Read whole before the shown rows are replaced: a read that fails
    // (another station holding the file past the busy time) is no empty
    // list.
    db::RowSet fresh;
    if (const db::Status read = fresh.query(db, rows.rows().statement()); !read)
        return read;
    rows.rowSet().swapRows(fresh);
    return db::Status::success();
}

// ------------------------------------------------------------------ list

DailyPermissionList::DailyPermissionList(const DailyPermissionServices &services, DailyPermissionOpening opening,
                                         QObject *parent)
    : QObject(parent), m_s(services), m_opening(std::move(opening)),
      // Only the approval is the list's to write; ticks wait for the save
      // whichever row becomes current.
      m_list(services.run.db, {QStringLiteral("Users"), QStringLiteral("ID"), {kApprovalColumn}},
             EditingModel::OnRowChange::Keep)
{
}

DailyPermissionList::~DailyPermissionList() = default;

db::Status DailyPermissionList::open()
{
    return m_list.open(m_opening.list);
}

grid::GridLayout DailyPermissionList::UpdateDailyPermGrid() const
{
    return dailyPermGridLayout(m_list.rows().columns(), m_s);
}

void DailyPermissionList::setBusy(int busy)
{
    // Emits only on a real change, so the guard's and setAll's repeated setBusy(0) calls cost
    // nothing when already idle.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(m_busy);
}

void DailyPermissionList::tellRefusal(const db::Status &why)
{
    m_s.run.messages.inform(saveRefusal(why), MsgIcon::Warning);
}

bool DailyPermissionList::setAll(bool approved)
{
    // Busy is -1 only for the duration of the UPDATE, which hides the approval box, and is back to
    // 0 before any refusal is shown.
    setBusy(-1);
    const db::Status s = m_s.run.db.exec(QStringLiteral("UPDATE Users SET [Gunluk Gecis Onayi] = :approved "
                                                    "WHERE [Grup No] = :grupNo"),
                                     {{QStringLiteral(":approved"), db::yesNoValue(approved)},
                                      {QStringLiteral(":grupNo"), m_opening.groupNo}});
    setBusy(0);
    if (!s) {
        tellRefusal(s);
        return false;
    }
    // Pending edits are dropped before the read. Otherwise readRowsAgain would keep the edits of
    // rows still listed, and they would override the group-wide value just written.
    m_list.cancel();
    readAgain();
    return true;
}

void DailyPermissionList::readAgain()
{
    if (const db::Status read = readRowsAgain(m_s.run.db, m_list); !read)
        m_s.run.messages.inform(Msg("Günlük geçiş onay listesi okunamadı:") + "\r\n" + databaseFailureReason(read),
                                MsgIcon::Warning);
}

bool DailyPermissionList::cmdSave_Click()
{
    // Refuses only when there is neither a current row nor any pending edit.
    if (!m_list.hasCurrent() && !m_list.hasPending()) {
        m_s.run.messages.inform(Msg("Kayıt yok!"));
        return false;
    }
    return save();
}

bool DailyPermissionList::save()
{
    const db::Status s = m_list.save();
    if (!s) {
        tellRefusal(s);
        return false;
    }
    readAgain();
    return true;
}

RunOutcome DailyPermissionList::cmdSend_Click(RunProgress *progress)
{
    // A second send started while one is running is declined and leaves the running one untouched.
    if (m_sending)
        return RunOutcome::Declined;
    m_sending = true;
    emit sendingChanged(true);
    // Runs on every return path, including the Stopped one after a failed save, and clears the -1
    // that select may have set.
    const auto done = qScopeGuard([this] {
        setBusy(0);
        m_sending = false;
        emit sendingChanged(false);
    });

    // The values sent are the saved ones: a save that failed ends the send.
    if (!save())
        return RunOutcome::Stopped;

    PanelTable &panels = m_s.run.selection.panels();
    // Filled by select after the panel is connected; command and recordFailure then read it by
    // record index.
    db::RowSet rows;
    PanelOperationPlan op;
    op.owner = QStringLiteral("send daily permissions");
    op.checks = {
        RunCheck::question(Msg("Kullanıcı Günlük Geçiş Onay listesini göndermek istiyor musunuz?")),
        RunCheck::supervisor(),
        // An empty list is told before anything is connected.
        RunCheck::check([this] {
            // This check counts the rows shown in the list; select later queries the database
            // afresh.
            if (m_list.rowCount() > 0)
                return true;
            m_s.run.messages.inform(Msg("Kayıt yok!"));
            return false;
        }),
    };
    // Read afresh once the panel is connected: what was saved is sent.
    op.select = [&] {
        rows.query(m_s.run.db, m_opening.list);
        // Busy goes to -1 only when there is something to send, so an empty result leaves the
        // approval box visible.
        if (rows.rowCount() > 0)
            setBusy(-1);
        return rows.rowCount();
    };
    op.selectAfterConnect = true;
    op.emptyText = Msg("Kayıt yok!");
    op.scope = RunScope::SelectedPanel;
    op.testsCancel = true;
    op.command = [&](protocol::CommandChannel &ch, int slot, int record) {
        QSqlRecord user;
        // The panel record carries only the card holder's ID and approval, taken from the freshly
        // read row.
        for (const QString &column : {QStringLiteral("ID"), kApprovalColumn}) {
            QSqlField f(column);
            f.setValue(rows.value(record, column));
            user.append(f);
        }
        return stepResult(protocol::SendDailyPermission(ch, panels.address(slot, slot), user).value);
    };
    op.recordFailure = [&](int record, int, RunScope) {
        // This question is shown as it is, in every language.
        const QVariant id = rows.value(record, QStringLiteral("ID"));
        // The card holder's ID leads the question; the operator's answer decides whether the
        // remaining records are still sent.
        return RunFailure::ask(Msg::raw(
            id.toString() + QStringLiteral(" nolu kullanıcı Günlük Geçiş Onay bilgisi gönderilemedi, Devam etmek "
                                           "istiyor musunuz?")));
    };
    op.doneSelected = Msg("İşlem Tamamlandı!");
    op.finalMessage = PanelOperationPlan::FinalMessage::WhileBusy;
    // The gate, command channel, selection and cancel flag come from the main window's run
    // services; only the progress bar is the dialog's.
    return PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
        .withGate(&m_s.run.gate)
        .withProgress(progress)
        .withCancelFlag(m_s.run.cancelRequested)
        .run(op);
}

} // namespace vt::timegroups
