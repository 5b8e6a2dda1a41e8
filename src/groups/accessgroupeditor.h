#pragma once

// The access-group editor of the tab "Geçiş Grupları": the group list
// (GroupsMaster) with the group's options in the bound controls, and the
// door-rights list of the current group (its GroupsDetail rows of the slots
// holding a panel) with the rights and time groups of the current row.
// New and Cancel, "Son +1", Find, Refresh, Delete, the two global-zone
// pickers, and "Kaydet" with the rebuild of the group's 64 door-rights
// rows; the walks over all groups and the serial update that other parts
// call after the panel table changed. No widgets: AccessGroupPage shows
// this state and hands the operator's clicks to these handlers.
//
// Edits reach the database only through "Kaydet" (and the walks, which
// save each group through the same gated, checked road). Edits of a
// group's own columns and of its door-rights rows wait for "Kaydet" while
// the operator moves between groups and rows; "Vazgeç", a refresh, a
// deletion and a change of sub-page drop them all. A save writes every
// edited group with its 64 door-rights rows in one transaction; a refused
// save writes nothing, says why and keeps every typed value. Of a stored
// group's own columns a save writes only those the operator edited: what
// the page read may have been saved over by another station since, so the
// name the door-rights rows carry, and a stored inside limit the checks
// refuse (written as 0), are read from the file inside the transaction.

#include "groups/doorrights.h"
#include "groups/groupservices.h"
#include "database/rowset.h"
#include "widgets/editingmodel.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>

namespace vt::groups {

// The checks of the save, on what the group-number box and the inside
// limit box hold (typed text or the stored value):
// the group number must be a whole number 1..1280 (blanks around it aside);
std::optional<int> groupNumberOf(const QVariant &typed);
// the daily entry count is empty or a whole number 0..255;
bool passCountAccepted(const QVariant &typed);
// the inside limit is empty or a number, never other text;
bool insideLimitAccepted(const QVariant &typed);
// the inside limit is 0 unless it is a number not above 9999 (a negative
// one included), rounded to a whole number as the column keeps it.
qlonglong insideLimitOf(const QVariant &typed);

class AccessGroupEditor : public QObject
{
    Q_OBJECT
public:
    // The GroupsMaster columns the editor shows and writes.
    static QStringList groupColumns();
    // The controls disabled while a new group is pending (the group-editing
    // lock), in order.
    static QStringList lockedControlNames();
    // The column behind txtFields(index): 12, 26, 27, 6; empty otherwise.
    static QString textFieldColumn(int index);
    static QList<int> textFieldIndexes();
    // The option check boxes and their columns.
    static QList<std::pair<QString, QString>> optionChecks();

    // timeGroups: the time-group list shared with the time-group editor
    // (read by whoever opens it); null: the editor reads its own.
    explicit AccessGroupEditor(GroupServices services, db::RowSet *timeGroups = nullptr, QObject *parent = nullptr);
    ~AccessGroupEditor() override;

    PickListRunner runPickList;
    GroupFollowUps followUps;

    // Start-up: the lookups, the group list on its first group and that
    // group's door rights, browsing.
    void open();

    EditingModel &groups() { return m_groups; }
    const EditingModel &groups() const { return m_groups; }
    EditingModel &rights() { return m_rights; }
    const EditingModel &rights() const { return m_rights; }
    db::RowSet &globalZones() { return m_globalZones; }
    db::RowSet &timeGroups() { return m_sharedTimeGroups ? *m_sharedTimeGroups : m_timeGroups; }
    SwitchedControls &lock() { return m_lock; }

    // --- state shown by the page ---
    int NewRecordGroup() const { return m_newRecordGroup; }
    bool newMode() const { return m_newRecordGroup == -1; }
    QString cmdAddNewGroupCaption() const { return m_addCaption; }
    QString frAccessGroupsCaption() const { return m_groupCaption; }
    QString frGroupsDetailCaption() const { return m_detailCaption; }
    const std::array<QString, 4> &doorCaptions() const { return m_doorCaptions; }
    // True once doorCaptions() hold a panel's door names; before that they
    // are the design captions, which the window's translation owns.
    bool doorCaptionsFromPanel() const { return m_doorSlot.has_value(); }
    // Back colours of chkReaderPermissions(k) and cmbTimeGroups(k), 0xBBGGRR.
    const std::array<std::uint32_t, 4> &doorColours() const { return m_doorColours; }
    QList<GridColumn> groupGridColumns() const;
    QList<GridColumn> doorRightsGridColumns() const;
    // The text txtFields(index) shows; what the operator types into it.
    QString fieldText(int index) const;
    bool setFieldText(int index, const QString &text);

    // --- for the other parts ---
    // The current group's stored number (Null for none and for a new group).
    QVariant currentGroupNo() const;
    // Its name as shown (the operator's unsaved edit included).
    QString currentGroupName() const;
    // A change of the settings sub-page: whatever was not saved goes.
    void dropAccessGroupEdits();
    // Unsaved edits of any group or door-rights row.
    bool hasPendingEdits() const;
    // After the time groups were saved or read again: the time groups the
    // door combos list read again, the door-rights list moved to its last
    // and then its first row, and the group list read again with the group
    // events held off (the current group and unsaved edits stay).
    void reloadAfterTimeGroups();

    // --- public methods of the main window ---
    void RefreshGroupGrid();
    void RefreshGroupsDetailGrid();
    // Every group saved again, without the busy state (after the panel
    // table changed). Cannot run while a new group is pending.
    void UpdateAllGroups();
    // The serial numbers of the slots holding a panel into every group's
    // rows, and the door-rights list read again.
    void UpdateGroupsDetailTable();
    // The door captions of panel-table slot `slot` (mode 1: the door rights).
    void UpdateLocalDoorsGroups(int slot, int mode);
    // After a change of language: the door captions of the slot shown last
    // built again, so a door without a name reads "Kapı" in the new language
    // also while the current group has no door-rights row to rebuild them.
    void retranslateDoorCaptions();

    // --- handlers ---
    void cmdAddNewGroup_Click();
    void cmdLastGroupNo_Click();
    void cmdRefreshGroup_Click();
    void cmdFindGroup_Click();
    void cmdDeleteGroup_Click();
    void cmdSelectAccessCountZone_Click();
    void cmdSelectMaxInCountZone_Click();
    void cmdUpdateGroup_Click();
    void cmdUpdateAllGroups_Click();
    void datGroupsMaster_MoveComplete();
    void datGroupsDetail_MoveComplete();

signals:
    // Captions, colours and enabled states changed.
    void stateChanged();
    // RefreshGroupGrid / RefreshGroupsDetailGrid: lay the grid out again.
    void groupGridLaidOut();
    void doorRightsGridLaidOut();

private:
    // One group's save as it goes to the database.
    struct GroupWrite
    {
        QVariant storedNo;                      // Null: a new group
        int grupNo = 0;
        QVariant grupAdi;                       // a new group's name (a stored
                                                // group's is read in the save)
        QHash<QString, QVariant> values;        // GroupsMaster columns to write:
                                                // those the operator edited
        QList<std::pair<QVariant, QHash<QString, QVariant>>> rightsEdits;
    };

    GroupWrite currentWrite(int grupNo) const;
    // A group edited and left, by its stored number, as it will be saved.
    GroupWrite pendingWrite(const QVariant &storedNo, int grupNo) const;
    // The stored numbers of the groups other than the shown one that hold
    // unsaved edits (of their own columns or of their door rights).
    QList<QVariant> otherPendingGroups() const;
    static QString groupKeyText(const QVariant &grupNo);
    void dropAllEdits();
    db::Status writeGroup(DoorRightsWriter &writer, const GroupWrite &write);
    void tellRefusal(const db::Status &why);
    void walk(bool asButton);
    // The group list read again (nothing pending) standing on key, or on
    // the first group; its door rights read for it.
    void reloadGroups(const QVariant &key);
    void reopenRights();
    void endNewMode();
    void setNewMode(bool on);
    PickAnswer pick(db::RowSet &rows, const QString &title, const QString &field, const QString &field2,
                    bool translateHeaders);
    void pickZone(const QString &column);

    GroupServices m_s;
    EditingModel m_groups;
    EditingModel m_rights;
    SwitchedControls m_lock;
    db::RowSet m_globalZones;
    db::RowSet m_timeGroups;
    db::RowSet *m_sharedTimeGroups = nullptr;

    // The door-rights edits of groups the operator left, by group number;
    // the rights list holds those of m_rightsGroup.
    QHash<QString, QList<std::pair<QVariant, QHash<QString, QVariant>>>> m_heldRights;
    QVariant m_rightsGroup;

    int m_newRecordGroup = 0;
    QString m_addCaption;
    QString m_groupCaption;
    QString m_detailCaption;
    std::array<QString, 4> m_doorCaptions;
    std::optional<int> m_doorSlot;
    std::array<std::uint32_t, 4> m_doorColours;
};

} // namespace vt::groups
