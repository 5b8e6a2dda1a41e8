#pragma once

// Reading and clearing the counters a panel keeps by itself: the inside
// count of each access group, the count of each local zone (its capacity
// counter), and each card holder's anti-passback state and access counter.
// Each procedure runs one exchange on a channel its caller has connected;
// the header serial is always that of the current slot.
//
// Set and clear: 1 accepted, 0 another reply, -1 no reply. Reads: the data
// characters as they came, or "ERROR" for another reply and for silence.

#include <QByteArray>

namespace vt::protocol {

class CommandChannel;

inline constexpr char kCounterError[] = "ERROR";

int EraseAllMaxIn(CommandChannel &channel, int panel);                       // "%MA"
int EraseMaxIn(CommandChannel &channel, int panel, int groupNo);             // "%MS"
QByteArray ReadMaxIn(CommandChannel &channel, int panel, int groupNo);       // "%MR", 4 characters
QByteArray ReadCapacityCounter(CommandChannel &channel, int panel, int zone); // "%GR", 4 characters
int WriteCapacityCounter(CommandChannel &channel, int panel, int zone, int value); // "%GW"
int ResetUserAntiPassback(CommandChannel &channel, int panel, int userId);   // "%SA"
int ResetAllAntiPassback(CommandChannel &channel, int panel);                // "%PA"
int EraseAllAccessCounters(CommandChannel &channel, int panel);              // "%ES"
int EraseUserAccessCounter(CommandChannel &channel, int panel, int userId);  // "%EP"
QByteArray ReadUserAccessCounter(CommandChannel &channel, int panel, int userId); // "%RP", 9 characters

} // namespace vt::protocol
