#pragma once

// Commands that act on a panel's outputs: pulsing, holding and releasing
// relays by a relay mask, and taking a panel out of its fire-alarm state.
// Their callers (the monitoring board, the door page) pass a Panel ID and
// take the header serial from the panel-table slot numbered like it, not
// from the current slot.

#include "protocol/commandresult.h"

#include <QByteArray>
#include <array>
#include <optional>

namespace vt::protocol {

enum class DoorCommand : int {
    Trigger = 0,    // "%DT", "Tetikle"
    ForceOpen = 1,  // "%FO", "Aç"
    ForceClose = 2, // "%FC", "Bırak"
};

// The code a door command is sent with; nothing for a value outside 0..2.
std::optional<QByteArray> doorCommandCode(DoorCommand command);

// Sixteen digits: door relays 1..4, "0000" for the doors this panel does not
// have, master relays 1..4, "0000". The same layout is the relay part of a
// programmed-relay slot.
class RelayMask
{
public:
    static constexpr int kWidth = 16;

    RelayMask() = default;
    RelayMask(const std::array<bool, 4> &doorRelays, const std::array<bool, 4> &masterRelays)
        : m_doors(doorRelays), m_masters(masterRelays)
    {
    }

    // Reads a mask of the layout above: a "1" selects, any other digit does
    // not; nothing when the text is not sixteen digits.
    static std::optional<RelayMask> fromText(QByteArrayView text);

    const std::array<bool, 4> &doorRelays() const { return m_doors; }
    const std::array<bool, 4> &masterRelays() const { return m_masters; }
    bool selectsNothing() const;

    QByteArray text() const;

    bool operator==(const RelayMask &) const = default;

private:
    std::array<bool, 4> m_doors{};
    std::array<bool, 4> m_masters{};
};

// 1 accepted, -1 another reply, 0 no reply. An unknown command, or a panel
// number outside 1..255 (no panel-table slot, and no three-digit header
// field), sends nothing and gives 0 with the reason.
CommandOutcome SendDoorCommand(CommandChannel &channel, const PanelAddress &to, DoorCommand command,
                               const RelayMask &relayMask);

// 1 confirmed, 0 another reply, -1 no reply (or a panel number outside
// 1..255, for which nothing is sent; reason says so).
CommandOutcome CancelFireAlarm(CommandChannel &channel, const PanelAddress &to);

} // namespace vt::protocol
