#pragma once

// The in-memory panel table and the selection that addresses it. One object
// owns what the program calls gPanels, gCurrentPanel, gCurrentDoor,
// gPanelRowCount, gFoundPanels and gSettingsBroadcastAck; the main window
// creates it, tests create their own.

#include "panels/panelrecord.h"
#include "protocol/paneladdress.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace vt {

class PanelTable
{
public:
    static constexpr int kSlotCount = 255;   // slots 1..255
    static constexpr int kPanelSlots = 64;   // slots 1..64 are panel slots

    PanelTable();

    // Slot n (1..255). Any other n gives a scratch record that is cleared on
    // every such call, so a bad slot number can never reach a real panel.
    PanelRecord &slot(int n);
    const PanelRecord &slot(int n) const;
    static bool isValidSlot(int n) { return n >= 1 && n <= kSlotCount; }

    // A slot holds a usable panel: address, port, a non-zero serial and a
    // panel number.
    bool isPanelConfigured(int n) const;

    // Puts slot n back to all zeros and blanks.
    void clearSlot(int n);

    // Slot n's PanelSettings row as the last read of the table that
    // succeeded gave it (column name and value, in the order a save writes
    // them; a slot the read found no row for: its defaults), taken before
    // anything corrected or edited the slot, and brought up to date with
    // the columns a save committed since. A save compares with it, never
    // with the slot as it stands: the slot also holds what a save that
    // failed copied into it and the door options of a window closed
    // unsaved. A read or a save that failed leaves it as it was. Null
    // until a read of the table has succeeded.
    using RowAsRead = QList<QPair<QString, QVariant>>;
    const RowAsRead *rowAsRead(int n) const;
    void setRowAsRead(int n, RowAsRead row);

    // Whom a command frame goes to: the serial of slot n (zeros for a slot
    // outside the table) with panelNo in the header.
    protocol::PanelAddress address(int n, int panelNo) const
    {
        const PanelRecord &r = slot(n);
        return {r.serialHigh, r.serialLow, panelNo};
    }
    // Most commands carry the current slot's serial, whatever panel number
    // the caller gives.
    protocol::PanelAddress currentAddress(int panelNo) const { return address(m_currentPanel, panelNo); }

    int currentPanel() const { return m_currentPanel; }
    void setCurrentPanel(int n) { m_currentPanel = n; }
    PanelRecord &current() { return slot(m_currentPanel); }
    const PanelRecord &current() const { return slot(m_currentPanel); }

    int currentDoor() const { return m_currentDoor; }
    void setCurrentDoor(int d) { m_currentDoor = d; }

    int panelRowCount() const { return m_panelRowCount; }
    void setPanelRowCount(int n) { m_panelRowCount = n; }

    std::vector<PanelRecord> &foundPanels() { return m_foundPanels; }
    const std::vector<PanelRecord> &foundPanels() const { return m_foundPanels; }

    int settingsBroadcastAck() const { return m_settingsBroadcastAck; }
    void setSettingsBroadcastAck(int v) { m_settingsBroadcastAck = v; }

private:
    std::array<PanelRecord, kSlotCount + 1> m_slots{}; // index 0 is the scratch
    std::vector<RowAsRead> m_rowsAsRead;                // empty: no read gave one yet
    mutable PanelRecord m_scratch;
    int m_currentPanel = 1;
    int m_currentDoor = 0;
    int m_panelRowCount = kPanelSlots;
    std::vector<PanelRecord> m_foundPanels;
    int m_settingsBroadcastAck = 0;
};

// The configured-slot rule on one record.
bool isPanelConfigured(const PanelRecord &p);

} // namespace vt
