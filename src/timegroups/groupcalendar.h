#pragma once

// The group calendar editor's logic: the calendars numbered below 9 with
// the names of their three access groups, edited row by row on the shared
// editing model (a changed row is written when another row becomes
// current, every pending change by "Kaydet"), the access-group list the
// group boxes offer, and the end of the dialog, which reads the calendar
// list behind the card-holder editor's cmbTakvim again.
//
// Rows are edited, never added or removed: the database holds the
// calendars 1 to 8 that card holders refer to.
//
// No widgets here; frmtimezonecalendar.h shows the editor.

#include "database/database.h"
#include "database/rowset.h"
#include "widgets/editingmodel.h"
#include "widgets/gridlayout.h"
#include "settings/messageservice.h"

#include <QDate>
#include <QObject>
#include <QTime>
#include <functional>
#include <optional>

namespace vt {
class Translator;
namespace protocol {
struct GroupCalendarRecord;
}
} // namespace vt

namespace vt::timegroups {

// The calendar types the type box offers, in its order.
inline const QString kBetweenTwoTimes = QStringLiteral("İki Saat Arası");
inline const QString kBetweenTwoDates = QStringLiteral("İki Tarih Arası");

// The editor's calendar rows: [Grup Takvimi No], [Grup Takvimi Adi],
// [Grup Takvimi Tipi], [Grup No 1], [Grup 1], [Tarih 1], [Saat 1],
// [Grup No 2], [Grup 2], [Tarih 2], [Saat 2], [Grup No 3], [Grup 3];
// calendars 1..8 in ascending number, a group's name empty where its
// number matches no group.
db::Statement groupCalendarEditorRows();
// The access groups the group boxes list, by number.
db::Statement groupCalendarGroups();
// The calendars a send reads: every column of TimeZoneCalendar, below 9,
// ascending.
db::Statement groupCalendarSendRows();

// The grid's layout (InitCalendarGrid): the group numbers hidden, widths
// and captions of the others.
grid::GridLayout calendarGridLayout(const QStringList &columns, const std::function<QString(const QString &)> &T);

// "İki Tarih Arası" exactly: the dates can be changed, the times not; any
// other type text (an empty one included) the other way round.
bool datesEnabled(const QString &typeText);

// The "%CZ" record of one calendar row (value reads a column). An empty
// date, time or group goes as zeros; none when the calendar number is
// empty, no whole number or below 1: such a row cannot be sent.
std::optional<protocol::GroupCalendarRecord>
calendarRecordOf(const std::function<QVariant(const QString &)> &value);

// A typed calendar number: a whole number 1..8 (blanks around it aside);
// none otherwise.
std::optional<int> calendarNumberOf(const QVariant &typed);

struct GroupCalendarServices
{
    db::Database &db;
    MessageService &messages;
    const Translator *translator = nullptr;
    // Form_Unload's last step: the calendar list behind the card-holder
    // editor's cmbTakvim is read again.
    std::function<void()> reloadCalendarList;

    QString Translate(const QString &text) const;
};

class GroupCalendarEditor : public QObject
{
    Q_OBJECT
public:
    explicit GroupCalendarEditor(GroupCalendarServices services, QObject *parent = nullptr);
    ~GroupCalendarEditor() override;

    // Form_Load: the group list and the calendar rows, on the first row.
    void Form_Load();

    EditingModel &calendars() { return m_calendars; }
    db::RowSet &groups() { return m_groups; }
    // The two calendar types as lookup rows (column "Tip").
    db::RowSet &calendarTypes() { return m_types; }
    grid::GridLayout InitCalendarGrid() const;

    // Makes a row current; a pending edit of the shown row is written
    // first (a new calendar number too, after the row's other values).
    // False when a new number is no whole number 1..8 or the database
    // refused the write: the operator has been told why and the shown row
    // stays current with its edit.
    bool selectRow(int row);

    // "&Kaydet": writes every pending change, then reads the rows again.
    // False when the number was refused or the database refused: nothing
    // was written, the edits stay and the operator has been told why
    // (nothing is read again then). No calendar shown: told.
    bool cmdUpdatePG_Click();
    // "&Güncelle": reads the rows again.
    void cmdRefreshPG_Click();
    // The dialog closes: the rows read again and the card-holder editor's
    // calendar list with them.
    void Form_Unload();

    // A send of the dialog is running: its buttons stay off and it does
    // not close.
    bool sending() const { return m_sending; }
    void setSending(bool sending);

signals:
    void sendingChanged(bool sending);
    // The rows were read again: the grid lays itself out.
    void rowsReloaded();

private:
    void reload();
    // The rows read again; a read that fails is told and leaves the rows
    // shown (false).
    bool readAgain();
    // The shown calendar's number was changed and not written yet.
    bool renumbered() const;
    bool writeNumberChange();

    GroupCalendarServices m_s;
    EditingModel m_calendars;
    db::RowSet m_groups;
    db::RowSet m_types;
    bool m_sending = false;
};

} // namespace vt::timegroups
