#pragma once

// What a panel's status message does to the station: its door line states
// and door states into the two tables (the board's row repainted), and its
// message cell: "Yangın" while it reports a fire alarm, "Dolu" while a
// local zone under capacity control is at or over its capacity.
//
// The station-wide fire flag keeps its rule (a message without fire alarm
// after one with it, from any panel, empties the sender's cell); each panel
// also remembers its own alarm, so a panel's next message without fire
// alarm ends its "Yangın" even when another panel's message cleared the
// station flag first. With both zones under capacity control the cell shows
// "Dolu" while either is full.
//
// The status refresh puts every configured panel's doors back to not
// reported, repaints them and asks all panels at once ("%GMS**").

#include "monitoring/monitorboard.h"
#include "panels/paneltable.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

namespace vt::monitoring {

inline constexpr QByteArrayView kStatusRequest = "%GMS**\r";

// The board's painters.
struct BoardPainters
{
    std::function<void(int panel)> UpdateStatusData;
    std::function<void(const QString &text, int panel)> UpdateMesajData;
};

class PanelStatus
{
public:
    PanelStatus(const PanelTable &panels, DoorStates &lineState, DoorStates &doorState, int &fireAlarmActive,
                BoardPainters painters);

    // A taken status message of panel n (1..64), 32 characters.
    void take(int n, QByteArrayView message);

    // The doors of every configured slot back to not reported, repainted.
    void resetConfigured();

    bool panelFire(int n) const { return n >= 1 && n <= 64 && m_fire[size_t(n)]; }

private:
    const PanelTable &m_panels;
    DoorStates &m_lineState;
    DoorStates &m_doorState;
    int &m_fireAlarmActive;
    BoardPainters m_paint;
    std::array<bool, 65> m_fire{};
};

} // namespace vt::monitoring
