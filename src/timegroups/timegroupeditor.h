#pragma once

// The time-group editor of the sub-page "Zaman Bölgeleri": the fixed list
// of time groups (TimeGroups with the type's name from TimeZoneIDs), the
// current row's name and restriction type, the type's own settings edited
// by the type settings dialog, and the buttons "Kaydet", "Güncelle", "Ara"
// and "Zaman Bölge Ayarları". No widgets: TimeGroupPage and
// frmTimeGroupSettings show this state and hand the operator's input to it.
//
// The rows come with the database file: nothing here adds, removes or
// renumbers one. An edit of the current row stays pending until "Kaydet",
// the dialog's "Kapat", or another row becoming current writes it (a row
// change whose write is refused keeps the row and says why). The page and
// the dialog edit the same pending row.
//
// A save refused for a number taken twice is told, its pending edits are
// dropped and the list read again, so the page shows what is stored. Any
// other refusal (another station holding the file, in the operator's words)
// is told once and keeps the edits for the next press; nothing is read
// again. A read of the list that fails is told and leaves the rows shown.

#include "database/rowset.h"
#include "groups/groupservices.h"
#include "widgets/editingmodel.h"
#include "timegroups/timegroupsettings.h"

#include <QObject>
#include <QVariant>
#include <functional>

namespace vt {
class MessageService;
class Translator;
namespace db {
class Database;
}
} // namespace vt

namespace vt::timegroups {

struct TimeGroupServices
{
    db::Database &db;
    MessageService &messages;
    // Captions and grid headers set at run time; none: Turkish.
    const Translator *translator = nullptr;

    QString Translate(const QString &text) const;
};

// Work of other parts after a save or a refresh.
struct TimeGroupFollowUps
{
    // The access-group tab reads its group list again (its group events
    // held off meanwhile), so its door combos list the time groups as
    // stored.
    std::function<void()> reloadAccessGroups;
};

// One shown column of grdTimeGroups.
struct TimeGroupGridColumn
{
    QString field;
    int widthTwips = 0;   // 0: the width stays
    QString caption;
};

class TimeGroupEditor : public QObject
{
    Q_OBJECT
public:
    // The controls "Kaydet" and "Güncelle" enable at their end, in order.
    static QStringList enabledAfterSave();

    explicit TimeGroupEditor(const TimeGroupServices &services, QObject *parent = nullptr);
    ~TimeGroupEditor() override;

    groups::PickListRunner runPickList;
    TimeGroupFollowUps followUps;

    // Start-up: the type list, the time groups on their first row, the grid.
    void open();

    EditingModel &timeGroups() { return m_groups; }
    const EditingModel &timeGroups() const { return m_groups; }
    db::RowSet &timeZoneIds() { return m_types; }
    SwitchedControls &enabledControls() { return m_enabled; }

    // --- state shown by the page ---
    bool settingsButtonVisible() const { return m_settingsVisible; }
    // The three shown columns of grdTimeGroups; every other one is hidden.
    QList<TimeGroupGridColumn> gridColumns() const;
    // The row of the type list last chosen in cmbTimeZoneType (-1: none).
    int chosenTypeRow() const { return m_typeRow; }

    // --- the settings dialog ---
    // The type whose frame the dialog shows: the type list is first moved
    // to the combo's item (comboIndex; -1 when none is selected, the list
    // then keeps its row) and its row's type is read.
    QVariant settingsType(int comboIndex);
    // What a settings box shows; what the operator typed into it (false,
    // and nothing kept, for a text its column cannot hold).
    QString fieldText(const TextInput &input) const;
    bool setFieldText(const TextInput &input, const QString &text);
    // "Kapat": every pending edit written. A refused write is told with its
    // reason and the edits stay pending.
    bool writeSettings();

    // --- public method of the main window ---
    void RefreshTimeGroupGrid();

    // --- handlers ---
    void cmbTimeZoneType_Click(int listRow);
    void datTimeGroups_MoveComplete();
    void cmdUpdateTimeGroup_Click();
    void cmdRefreshTimeGroup_Click();
    // A change of language: the list read again, as by "Güncelle", so the
    // grid's captions follow. A read that fails keeps the rows shown without
    // a word: the operator asked nothing of the file, and every page that
    // reads on a language change would tell the same held file again.
    void retranslate();
    void cmdFindTimeGroup_Click();

signals:
    void stateChanged();
    // RefreshTimeGroupGrid: lay the grid out again.
    void gridLaidOut();

private:
    void tellRefusal(const db::Status &why);
    // The list read again, pending edits dropped; false (told, the rows and
    // edits as they were) when the read failed.
    bool reread(bool tellFailure = true);
    void endOfReread(bool read);
    void refresh(bool tellFailure);

    TimeGroupServices m_s;
    EditingModel m_groups;
    db::RowSet m_types;
    SwitchedControls m_enabled;
    int m_typeRow = -1;
    bool m_settingsVisible = true;
};

} // namespace vt::timegroups
