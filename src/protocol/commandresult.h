#pragma once

// Turning a reply into a command procedure's result, by the command's accept
// test and result kind.

#include "protocol/commandchannel.h"
#include "protocol/commandtable.h"

namespace vt::protocol {

// The command's accept test passes on the reply. A reply that carries
// another panel's serial or number never passes.
bool accepted(const CommandSpec &spec, const Reply &reply);

// The value a confirming command returns: accepted / other reply / no reply
// as its kind lays down (32-bit code test 1/0/-1, O test 1/-1/-1, 16-bit
// 1/-1/0).
int confirmation(const CommandSpec &spec, const Reply &reply);

// One confirming command, start to end: exchange and judge.
int runConfirmation(CommandChannel &channel, QByteArrayView code, int slot, int panelNo,
                    const std::function<QByteArray()> &body = {});

// The same on the table's current panel, whose serial most frames carry.
// A body given as bytes is fixed before the settle; one given as a function
// is built after it (clock fields).
int runConfirmationOnCurrent(CommandChannel &channel, QByteArrayView code, int panelNo,
                             const std::function<QByteArray()> &body = {});
int runConfirmationOnCurrent(CommandChannel &channel, QByteArrayView code, int panelNo, const QByteArray &body);

} // namespace vt::protocol
