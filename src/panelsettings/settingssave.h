#pragma once

// Storing what the operator entered in the panel settings window: first
// into the slot being edited, then into that slot's PanelSettings row.
//
// The window hands over the texts, ticks and chosen options of its controls
// (the loaders' PanelControls, read back) together with the current door's
// name and relay time. Boxes with a range rule are repaired in the form, so
// the window shows what was stored. The door settings other than the name
// and relay time are not in the form: the door options' rules wrote them
// into the slot as the operator chose them.

#include "database/database.h"
#include "panels/panelrecord.h"
#include "panels/panelsettingscolumns.h"
#include "panels/settingsloaders.h"

#include <QString>
#include <functional>
#include <optional>

namespace vt {
class PanelTable;
}

namespace vt::panelsettings {

struct SaveForm
{
    panels::PanelControls panel; // opsStatusDataUpdate -1: none chosen; opsSingleUart -1: none
    QString txtReaderName;
    QString txtRelayTime;
    // The capacity frame's own store of its zones (active, capacity, clear
    // at night); none: the form's capacity boxes under the same rule.
    std::function<void(PanelRecord &)> storeCapacities;
};

// The number at the start of a box, rounded half to even into a 16-bit
// field; nullopt when it does not fit.
std::optional<int> boxNumber(const QString &text);

// A range rule: the rounded number when the box holds a number above 0, at
// most max, that does not round to 0; otherwise nullopt (the caller stores
// its default). "0.5" rounds to 0 and would be a relay that never opens.
std::optional<int> inRange(const QString &text, int max);

// Step one alone: the form into the slot, range boxes repaired in the form.
// door is the current door's index 0..3.
void storeFormInSlot(SaveForm &form, PanelRecord &slot, int door);

enum class SaveOutcome {
    Saved,
    NoRow,       // no PanelSettings row with the slot's Sira No; the slot keeps the new values
    WriteFailed, // the row could not be written; nothing of it changed
    NotRead,     // no read of the table gave the slot's row: nothing to tell the operator's changes by
};

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::Saved;
    QString error;
    db::ErrorKind errorKind = db::ErrorKind::None;
};

// Which columns a save writes.
enum class SaveScope {
    // The columns whose values differ from the slot's row as read
    // (PanelTable::rowAsRead), in one statement: a column another station
    // saved meanwhile and this window did not change keeps the other
    // station's value. A value the window's loaders corrected differs and
    // is written. A value the panel takes as one setting (an address's four
    // bytes, the panel model with the same-tag block time and its unit, a
    // door's reader with its relay choice and number) is written whole when
    // any part of it differs.
    ChangedColumns,
    // Every column: a whole-row write the operator asked for ("Paneli Kaldır").
    WholeRow,
};

// SaveSettingsNEW: the form into slot panels.currentPanel() (door
// panels.currentDoor()), then the columns it changed into its row in one
// transaction. Shows nothing: the caller reports what did not save.
SaveResult SaveSettingsNEW(db::Database &db, PanelTable &panels, SaveForm &form);
// The same for slot slotNo and door `door` (0..3): the slot a window edits,
// whatever is current when its button is clicked. A save that commits
// brings the slot's row as read up to date with the columns it wrote; one
// that does not leaves it as it was.
SaveResult SaveSettingsNEW(db::Database &db, PanelTable &panels, int slotNo, int door, SaveForm &form,
                           SaveScope scope = SaveScope::ChangedColumns);

// The setting a PanelSettings column belongs to: the columns the panel
// takes as one value share one (each address's "Panel IP" and so on; the
// panel model with the same-tag block time and its unit; each door's
// reader model, relay option and master relay); any other column is a
// setting alone.
QString settingOfColumn(const QString &column);

} // namespace vt::panelsettings
