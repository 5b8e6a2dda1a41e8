#pragma once

// The capacity counters of a panel's two local zones (the number of
// vehicles or persons inside each zone, limited by the zone's capacity),
// read, set and cleared from the panel settings form on the slot it edits
// (gCurrentPanel); and the door's local zone chosen on the form.
//
// The counter buttons are control arrays: member k (0 or 1) works on zone
// k + 1. A counter value travels as four digits, so only 0..9999 is sent.

#include "records/counterrun.h"

#include <QString>
#include <optional>

namespace vt {
class PanelTable;
struct PanelRecord;
}

namespace vt::records {

// The settings form's controls the counter buttons read and write; member
// k of each array.
class CapacityControls
{
public:
    virtual ~CapacityControls() = default;
    virtual QString counterText(int k) const = 0;                   // txtCounter(k)
    virtual void setCounterText(int k, const QString &text) = 0;
    virtual QString capacityText(int k) const = 0;                  // txtLocalCapacityValue(k), as typed
    virtual void setCounterCaption(int k, const QString &text) = 0; // lblCounter(k)
    virtual void focusCounter(int k) = 0;
    // The counter buttons, off while a command of theirs waits for its reply.
    virtual void setCounterButtonsEnabled(bool enabled) = 0;
};

// The value the write sends: txtCounter numeric, rounded half to even, not
// above the capacity as typed (an empty or non-numeric capacity counts as
// 0) and within 0..9999; nullopt refuses it.
std::optional<int> capacityCounterValue(const QString &counterText, const QString &capacityText);

// What a "%GR" reply shows: its leading digits as a number.
QString capacityCounterText(const QString &reply);

class CapacityCounters
{
public:
    CapacityCounters(const panels::PanelRunServices &services, CapacityControls &controls);

    // The slot the counters go to: the one the settings window edits, kept
    // whatever moves the selection while it is open. Without it, the
    // current panel at the click.
    void setSlot(int slot) { m_slot = slot; }

    panels::RunOutcome cmdWriteCounter_Click(int index);
    panels::RunOutcome cmdClearCounter_Click(int index);
    panels::RunOutcome cmdReadCounter_Click(int index);

private:
    panels::RunOutcome write(int index, int value, const Msg &question);

    panels::PanelRunServices m_s;
    CapacityControls &m_controls;
    std::optional<int> m_slot;
};

// cmbLocalGroup_Click: door gCurrentDoor of slot gCurrentPanel goes into
// local zone listIndex + 1 (list "1", "2") in the panel table; nothing is
// sent or saved. Any other list position or door changes nothing.
void cmbLocalGroup_Click(PanelTable &panels, int listIndex);
// The same for door `door` (0..3) of the slot a window edits.
void cmbLocalGroup_Click(PanelRecord &slot, int door, int listIndex);

// The zone capacity settings as the form shows them (txtLocalCapacityValue,
// chkLocalCapacityActive, chkLocalCapacityClear of one zone) and as the
// settings save stores them.
struct ZoneCapacitySettings
{
    QString capacity;   // the capacity's decimal text
    bool active = false;
    bool clearAtNight = false;
};
ZoneCapacitySettings zoneCapacitySettings(const PanelRecord &slot, int zone);
// A capacity that is not a number, below 1 or above 9999 is stored as 9999.
void storeZoneCapacitySettings(PanelRecord &slot, int zone, const ZoneCapacitySettings &settings);

} // namespace vt::records
