#pragma once

// Reading and clearing the counters a panel keeps by itself: the inside
// count of each access group, the count of each local zone (its capacity
// counter), and each card holder's anti-passback state and access counter.
// Each procedure runs one exchange on a channel its caller has connected;
// the header is `to` (the callers take the serial of the current slot).
//
// Set and clear: 1 accepted, 0 another reply, -1 no reply. Reads: the data
// characters as they came, or "ERROR" for another reply and for silence.
// A group, zone, card holder or count that does not fit its field sends
// nothing (-1 or "ERROR", with the reason): cut digits would clear or set
// another group's, zone's or card holder's counter.

#include "protocol/commandresult.h"

namespace vt::protocol {

class CommandChannel;

inline constexpr char kCounterError[] = "ERROR";

int EraseAllMaxIn(CommandChannel &channel, const PanelAddress &to);                                  // "%MA"
CommandOutcome EraseMaxIn(CommandChannel &channel, const PanelAddress &to, int groupNo);             // "%MS"
ReadOutcome ReadMaxIn(CommandChannel &channel, const PanelAddress &to, int groupNo);                  // "%MR", 4 characters
ReadOutcome ReadCapacityCounter(CommandChannel &channel, const PanelAddress &to, int zone);          // "%GR", 4 characters
CommandOutcome WriteCapacityCounter(CommandChannel &channel, const PanelAddress &to, int zone, int value); // "%GW"
CommandOutcome ResetUserAntiPassback(CommandChannel &channel, const PanelAddress &to, int userId);   // "%SA"
int ResetAllAntiPassback(CommandChannel &channel, const PanelAddress &to);                           // "%PA"
int EraseAllAccessCounters(CommandChannel &channel, const PanelAddress &to);                         // "%ES"
CommandOutcome EraseUserAccessCounter(CommandChannel &channel, const PanelAddress &to, int userId);  // "%EP"
ReadOutcome ReadUserAccessCounter(CommandChannel &channel, const PanelAddress &to, int userId);      // "%RP", 9 characters

} // namespace vt::protocol
