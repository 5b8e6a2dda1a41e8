#pragma once

// The card-holder editor: one row of Users at a time, in the controls of
// the "Kullanıcı Ayarları" frame. New and Cancel, the gated save with its
// question, checks and Null fills, Refresh, Find, the next free ID, the
// access-group pick list, and the user-type and switch handlers. No
// widgets: CardHolderPage shows this state and calls these handlers.
//
// The editor shows the card holder whose key (Kayit No) the list shows.
// Edits stay pending in the editor's model, also while the operator looks
// at other card holders, until "Kaydet" writes every pending row together;
// "Vazgeç", a change of sub-page, a refresh, the sort switch and a deletion
// drop them. The save checks every pending row; a refused one is shown
// with its message. A refused save writes nothing, says why, and keeps
// the typed rows.

#include "cardholders/cardholderservices.h"
#include "database/rowset.h"
#include "widgets/editingmodel.h"

#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vt::cardholders {

class CardHolderList;

// The values the save reads from the ID, card number, PIN and flat number
// boxes (typed texts, or the stored values when untouched).
struct SaveFields
{
    QVariant id;
    QVariant card;
    QVariant pin;
    QVariant flat;
};

// What the save's checks make of them.
struct CheckedFields
{
    enum class Refusal { None, CardNumber, Id };
    Refusal refusal = Refusal::None;
    qlonglong id = 0;
    qlonglong card = 0;
    qlonglong pin = 0;    // 0 when the text is no whole number 0..9999
    qlonglong flat = 0;   // 0 when the text is no whole number
};

// The card number must be a whole number of at most 10 digits, checked
// first; then the ID a whole number 1..20000. Each reads its whole trimmed
// text.
CheckedFields checkSaveFields(const SaveFields &fields);

// The columns a save fills where they are empty (Null), and what with:
// companies, departments, blocks, the temporary group and the group
// calendar 0, the access group 1, the temporary group's end today and its
// time the current hour and minute.
QList<std::pair<QString, QVariant>> emptyColumnFills(const QDateTime &now);

class CardHolderEditor : public QObject
{
    Q_OBJECT
public:
    // The Users columns the editor shows and writes, in the view's order.
    static QStringList editorColumns();
    // The controls disabled while a new row is pending, in order.
    static QStringList switchedControlNames();
    // The column behind txtFields(index); empty for an index without one.
    static QString textFieldColumn(int index);
    static QList<int> textFieldIndexes();

    explicit CardHolderEditor(CardHolderServices services, QObject *parent = nullptr);
    ~CardHolderEditor() override;

    void setList(CardHolderList *list) { m_list = list; }
    CardHolderList *list() const { return m_list; }

    // The pick-list dialog (Find, Choose group); without one both do nothing.
    PickListRunner runPickList;
    CardHolderFollowUps followUps;

    // Start-up: browsing (the flags cleared), the lookups and the editor's
    // rows read, the row the list stands on shown.
    void open();
    // Reads the editor's rows in the list's order again (sort switch);
    // drops what was pending.
    void reopen(bool descending);
    // The access-group rows shared with the access-group tab, instead of
    // the editor's own copy (read by the caller).
    void shareGroups(db::RowSet *groups);

    EditingModel &model() { return m_model; }
    const EditingModel &model() const { return m_model; }
    SwitchedControls &switchedControls() { return m_switched; }

    // The lookups behind the combos.
    db::RowSet &userTypes() { return m_userTypes; }
    db::RowSet &accessModes() { return m_accessModes; }
    db::RowSet &groups() { return m_sharedGroups ? *m_sharedGroups : m_groups; }
    db::RowSet &calendars() { return m_calendars; }
    db::RowSet &companies() { return m_companies; }
    db::RowSet &departments() { return m_departments; }
    db::RowSet &blocks() { return m_blocks; }
    // Reads the lookups again; which ones, in order, as the handler names.
    enum class Lookup { UserTypes, AccessModes, Groups, Calendars, Companies, Departments, Blocks };
    void requeryLookups(std::initializer_list<Lookup> which);

    // --- state shown by the page ---
    bool addMode() const;                 // NewRecordUser = -1
    QString cmdAddCaption() const { return m_addCaption; }
    bool cmdUpdateEnabled() const { return m_updateEnabled; }
    bool calendarVisible() const { return m_calendarVisible; }     // chkTakvim, cmbTakvim
    bool calendarEnabled() const { return m_calendarEnabled; }     // cmbTakvim
    bool tempGroupEnabled() const { return m_tempGroupEnabled; }   // cmbSubTimeZoneID, cmdSelectTempGroup,
                                                                   // lblUserLabels(5), DTPicker3, DTPicker4
    // The text txtFields(index) shows.
    QString fieldText(int index) const;
    // What the operator types into txtFields(index).
    bool setFieldText(int index, const QString &text);

    // --- the current card holder, for the other card-holder operations ---
    int cardHolderCount() const;
    QVariant currentId() const;
    QVariant currentGroupNo() const;
    // The shown row as stored (no pending edits); empty without one.
    QSqlRecord currentRecord() const;

    // --- handlers ---
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdRefresh_Click();
    void cmdFind_Click();
    void cmdLastID_Click();
    void cmdSelectGroup_Click();
    void cmdSelectTempGroup_Click() {}   // enabled with the temporary group; no action
    void cmbAccessMode_Click();
    void chkTakvim_Click();
    void chkSubZone_Click();
    void datPrimaryRS_MoveComplete() {}  // nothing

    // A change of the settings sub-page: whatever was not saved goes, the
    // editor browses the list's row again.
    void dropCardHolderEdits();

    // --- used by the list ---
    // Shows the card holder with this key (none: an empty editor).
    void followList(const QVariant &key);
    // Not adding: "Yeni", the switched controls enabled.
    void enterBrowseState();
    // The calendar and temporary-group switches as the list's row sets them.
    void showRowSwitches(bool calendarVisible, bool calendarEnabled, bool tempGroupEnabled);

signals:
    // Caption, enabled, visible states changed.
    void stateChanged();
    // A refused check puts the focus on this control.
    void focusRequested(const QString &objectName);

private:
    // The save's checks and fills on one pending row: the shown one
    // (key Null) or another card holder's by its key. False when refused
    // (told, the row shown, the focus moved).
    bool prepareRow(const QVariant &key);
    void leaveAddMode();
    void setAddCaption(bool adding);
    QVariant listKey() const;
    bool descending() const;
    PickAnswer pick(db::RowSet &rows, const QString &title, const QString &field);

    CardHolderServices m_s;
    CardHolderList *m_list = nullptr;
    EditingModel m_model;
    SwitchedControls m_switched;

    db::RowSet m_userTypes;
    db::RowSet m_accessModes;
    db::RowSet m_groups;
    db::RowSet *m_sharedGroups = nullptr;
    db::RowSet m_calendars;
    db::RowSet m_companies;
    db::RowSet m_departments;
    db::RowSet m_blocks;

    QString m_addCaption;
    bool m_updateEnabled = true;
    bool m_calendarVisible = true;
    bool m_calendarEnabled = true;
    bool m_tempGroupEnabled = true;
};

} // namespace vt::cardholders
