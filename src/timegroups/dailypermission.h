#pragma once

// Daily access permissions: the card holders of one access group with their
// approval for the day (Users.[Gunluk Gecis Onayi]), edited in the list,
// approved or cancelled for the whole group at once, saved, and sent to the
// selected panel with one "%CS" per card holder.
//
//     auto opening = openDailyPermission(page.currentGroupNo(), page.currentGroupName(), services);
//     if (!opening)
//         return;                       // the operator has been told why
//     DailyPermissionList list(services, *opening);
//     list.open();
//     ... list.approvals().setValue(kApprovalColumn, -1) for the current row
//     list.cmdSave_Click();             // false: nothing written, told why
//     list.cmdSend_Click();             // saves first; stops when that fails
//
// No widgets here; frmdailypermission.h shows the list.

#include "database/database.h"
#include "database/rowset.h"
#include "panels/paneloperationrun.h"
#include "widgets/editingmodel.h"
#include "widgets/gridlayout.h"
#include "settings/messageservice.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace vt {
class Translator;
}

namespace vt::timegroups {

inline const QString kApprovalColumn = QStringLiteral("Gunluk Gecis Onayi");

// What the list and its send are handed: the main window's run services
// (the send's progress is the dialog's own) and the captions' language.
struct DailyPermissionServices
{
    panels::PanelRunServices run;
    // Captions and grid headers; none: Turkish.
    const Translator *translator = nullptr;

    QString Translate(const QString &text) const;
};

// The card holders of a group in ascending ID, as the list shows them.
db::Statement dailyPermissionList(int groupNo);

// What the dialog opens with: the group, its list and the caption
// "'" + name + "' " + T("Grubu İçin Günlük Geçiş Onay Listesi").
struct DailyPermissionOpening
{
    int groupNo = 0;
    db::Statement list;
    QString caption;
};

// The group number must be a whole number above 0 (an empty one, none, or a
// group not selected gives "Grup numarası 0'dan büyük olmalıdır" and
// nothing).
std::optional<DailyPermissionOpening> openDailyPermission(const QVariant &groupNo, const QString &groupName,
                                                          const DailyPermissionServices &services);

// The grid's columns: widths, captions and the approval as "Evet" / "Hayır".
grid::GridLayout dailyPermGridLayout(const QStringList &columns, const DailyPermissionServices &services);

// The list of one group and what can be done with it.
class DailyPermissionList : public QObject
{
    Q_OBJECT
public:
    DailyPermissionList(const DailyPermissionServices &services, DailyPermissionOpening opening,
                        QObject *parent = nullptr);
    ~DailyPermissionList() override;

    // Reads the list and stands on its first row.
    db::Status open();

    int groupNo() const { return m_opening.groupNo; }
    const db::Statement &listStatement() const { return m_opening.list; }
    const QString &caption() const { return m_opening.caption; }

    // The list's rows, the current row and the pending approvals (kept
    // until a save, whichever row is current).
    EditingModel &approvals() { return m_list; }
    grid::GridLayout UpdateDailyPermGrid() const;

    // DailyPermBusy: -1 while approve all, cancel all or the records of a
    // send run; 0 otherwise. The approval box hides while it is -1.
    int DailyPermBusy() const { return m_busy; }
    // True from the start of a send to its end: the dialog keeps its
    // buttons off and does not close.
    bool sending() const { return m_sending; }

    // Every card holder of the group approved / not approved at once (one
    // bound UPDATE), then the list is read again. Edits not saved yet are
    // dropped: the whole group has just been set. False when the database
    // refused; the operator is told why.
    bool cmdAllSign_Click() { return setAll(true); }
    bool cmdAllCancel_Click() { return setAll(false); }

    // Writes the pending approvals in one transaction and reads the list
    // again. False when the database refused: nothing was written, the
    // edits stay pending and the operator is told why; or when the list
    // shows no card holder, which is told.
    bool cmdSave_Click();

    // Saves, asks, passes the administrator gate and sends every card
    // holder of the saved list to the selected panel. A failed save stops
    // it before anything is asked or sent. progress: the dialog's PR.
    panels::RunOutcome cmdSend_Click(panels::RunProgress *progress);

signals:
    void busyChanged(int DailyPermBusy);
    void sendingChanged(bool sending);

private:
    bool save();
    bool setAll(bool approved);
    void setBusy(int busy);
    void tellRefusal(const db::Status &why);
    // The list read again; a read that fails is told and the rows stay.
    void readAgain();

    DailyPermissionServices m_s;
    DailyPermissionOpening m_opening;
    EditingModel m_list;
    int m_busy = 0;
    bool m_sending = false;
};

// "Birincil anahtar hatası! ..." for a taken key, else
// "Değişiklikler kaydedilemedi:" with the reason (another station holding
// the file in the operator's words).
Msg saveRefusal(const db::Status &why);

// The rows read again with their statement; pending edits of rows still
// listed and the current row (by key) stay. A read that fails leaves the
// rows as they were and returns why.
db::Status readRowsAgain(const db::Database &db, EditingModel &rows);

} // namespace vt::timegroups
