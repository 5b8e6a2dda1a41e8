#pragma once

// The visitor register: one row of Visitors per visit. The visit list
// (newest first, with the visited staff member's names), the entry boxes
// txtVFields(0) to (10) over the current visit, "Yeni"/"Vazgeç", "Kaydet",
// "Sil", "Güncelle", "Ara", the visitor-card and staff pickers, the date
// picker, the row change with the staff names, the door list and the photo,
// and the list's layout. No widgets: VisitorPage shows this state and hands
// it the operator's clicks.
//
// The list's current visit is known by its key (Kayit No); the entry boxes
// show the visit with that key, and "Sil" deletes the row with that key.
// Edits stay pending, also while the operator looks at other visits, until
// "Kaydet" writes every pending visit together; "Vazgeç", a refresh and a
// deletion drop them. The save checks every pending visit and shows a
// refused one with its message. A refused save writes nothing, says why and
// keeps the typed visits.

#include "cardholders/cardholderlist.h"
#include "cardholders/cardholderservices.h"
#include "cardholders/visitordoors.h"
#include "database/rowset.h"
#include "widgets/editingmodel.h"
#include "widgets/gridlayout.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace vt {
class PanelTable;
}

namespace vt::cardholders {

// One run of the pick-list dialog with up to four fields handed back.
struct VisitorPickRequest
{
    QAbstractItemModel *rows = nullptr;
    QString title;
    QStringList returnFields;    // ReturnITEMName .. ReturnITEMName4
    QStringList hiddenColumns;   // columns the dialog's grid does not show
};

struct VisitorPickAnswer
{
    bool chosen = false;      // false: closed without a choice
    QList<QVariant> values;   // ReturnITEMValue .. ReturnITEMValue4
};

using VisitorPickRunner = std::function<VisitorPickAnswer(const VisitorPickRequest &)>;

// What the manual pass reads of the current visit.
struct CurrentVisit
{
    QVariant kayitNo;   // Kayit No; Null for a visit not saved yet
    QVariant userId;    // User ID of the visitor card
    QVariant kartId;    // Kart ID
    QDate tarih;        // the day of the visit; invalid when not set
};

class VisitorRegister : public QObject
{
    Q_OBJECT
public:
    // The Visitors columns the register writes.
    static QStringList visitColumns();
    // The controls disabled while a new visit is pending, in order.
    static QStringList switchedControlNames();
    // The column behind txtVFields(index); empty for 3 (the date, see
    // fieldText), 5 and 6 (the staff names) and indexes without a box.
    static QString textFieldColumn(int index);
    // The date as the box shows it.
    static QString dateText(const QVariant &value);
    // A typed date: d.M.yyyy, d/M/yyyy, d-M-yyyy or yyyy-M-d; invalid
    // otherwise.
    static QDate readTypedDate(const QString &text);

    // listRows: the visit list shared with the main window's views (read by
    // whoever opens them); groups: the access-group rows shared with the
    // access-group tab. Null: the register keeps its own.
    VisitorRegister(CardHolderServices services, const PanelTable &panels, db::RowSet *listRows = nullptr,
                    db::RowSet *groups = nullptr, QObject *parent = nullptr);
    ~VisitorRegister() override;

    // The pick-list dialog ("Seç", "Seç", "Ara"); without one they do nothing.
    VisitorPickRunner runPickList;

    // Start-up: browsing, the groups and the visit list read, the list on
    // its first visit.
    void open();

    // --- the list ---
    db::RowSet &rows() { return *m_rows; }
    const db::RowSet &rows() const { return *m_rows; }
    int rowCount() const { return m_rows->rowCount(); }
    int currentRow() const { return m_current; }
    QVariant currentKey() const;
    // A click in the grid.
    void setCurrentRow(int row);
    // The grid's columns as RefreshVisitorGrid lays them out: the list's
    // columns in their order, found by name (a column the list lacks is
    // passed over).
    grid::GridLayout gridLayout() const;

    // --- the shown visit ---
    EditingModel &model() { return m_model; }
    const EditingModel &model() const { return m_model; }
    SwitchedControls &switchedControls() { return m_switched; }
    db::RowSet &groups() { return m_sharedGroups ? *m_sharedGroups : m_groups; }
    // A group was saved or deleted elsewhere: the register's own group rows
    // (the group combo's list) are read again; shared rows are their
    // owner's to read.
    void refreshGroups();
    VisitorDoors &doors() { return m_doors; }
    const VisitorDoors &doors() const { return m_doors; }

    bool addMode() const;   // NewRecordVisitor = -1
    QString cmdVAddCaption() const { return m_addCaption; }
    bool cmdVUpdateEnabled() const { return m_updateEnabled; }
    // The text txtVFields(index) shows.
    QString fieldText(int index) const;
    // What the operator types into txtVFields(index) (5 and 6 are not kept).
    bool setFieldText(int index, const QString &text);
    // The photo shown; empty for none.
    const QString &pictureFile() const { return m_picture; }
    CurrentVisit currentVisit() const;

    // --- handlers ---
    void cmdVAdd_Click();
    void cmdVUpdate_Click();
    void cmdVDelete_Click();
    void cmdVFind_Click();
    void cmdVRefresh_Click();
    void cmdSelectVisitor_Click();
    void cmdSelectP_Click();
    void dateVisitor_CloseUp(const QDate &day);
    void datVisitors_MoveComplete();
    void RefreshVisitorGrid();

signals:
    // Caption and enabled states changed.
    void stateChanged();
    // The staff names (txtVFields(5), (6)) changed.
    void staffNamesChanged();
    // A refused check puts the focus on this control.
    void focusRequested(const QString &objectName);
    void currentRowChanged(int row);
    void gridLaidOut();
    void pictureChanged(const QString &file);

private:
    void enterBrowseState();
    void leaveAddMode();
    void setAddCaption(bool adding);
    void standOn(int row);
    // Reads the list again and stands on the visit with key (none, or a key
    // no longer listed: row fallbackRow, else the first row).
    void rebind(const QVariant &key = {}, int fallbackRow = 0);
    void followList();
    void setStaffNames(const QString &first, const QString &last);
    void setPicture(const QString &file);
    void rebuildDoors();
    VisitorPickAnswer pick(db::RowSet &rows, const QString &title, const QStringList &fields,
                           const QStringList &hidden, bool translateCaptions);
    // The typed values of one visit made ready for the table: the shown
    // visit (key Null) or another pending one by its key; false (told, the
    // visit shown, focus moved) when one cannot be stored.
    bool prepareSave(const QVariant &key);

    CardHolderServices m_s;
    db::RowSet m_ownRows;
    db::RowSet *m_rows;
    db::RowSet m_groups;
    db::RowSet *m_sharedGroups = nullptr;
    EditingModel m_model;
    SwitchedControls m_switched;
    VisitorDoors m_doors;

    int m_current = -1;
    bool m_positioning = false;
    QString m_staffFirst;
    QString m_staffLast;
    QString m_picture;
    QString m_addCaption;
    bool m_updateEnabled = true;
};

} // namespace vt::cardholders
