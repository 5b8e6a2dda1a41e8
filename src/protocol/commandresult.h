#pragma once

// Turning a reply into a command procedure's result, by the command's accept
// test and result kind.

#include "protocol/commandbody.h"
#include "protocol/commandchannel.h"
#include "protocol/commandtable.h"
#include "protocol/paneladdress.h"

#include <QString>

namespace vt::protocol {

// The result of a command that carries a record or an argument that must
// fit its field. value is the documented result (1 accepted, then the
// command's values for another reply and for none). When nothing could be
// sent (a value does not fit, or another exchange holds the channel) reason
// says why; a value that does not fit gives -1, so callers that test for 1
// see a failed command.
struct CommandOutcome
{
    int value = 0;
    QString reason;
    bool accepted() const { return value == 1; }
    bool sent() const { return reason.isEmpty(); }
};

// What a read gives: its text ("ERROR", "INVALID" or "TIMEOUT" when it
// failed) and, when nothing was sent, why.
struct ReadOutcome
{
    QString text;
    QString reason;
};

// Why nothing was sent when another exchange held the channel.
extern const QString kChannelBusyReason;

// The command's accept test passes on the reply.
bool accepted(const CommandSpec &spec, const Reply &reply);

// The value a confirming command returns: accepted / other reply / no reply
// as its kind lays down (32-bit code test 1/0/-1, O test 1/-1/-1, 16-bit
// 1/-1/0).
int confirmation(const CommandSpec &spec, const Reply &reply);

// The value of a confirming exchange with the reason when nothing was sent.
CommandOutcome outcomeOf(const CommandSpec &spec, const Reply &reply);

// Nothing went out because a value does not fit: -1, and why.
CommandOutcome notSent(const QString &reason);

// One confirming command, start to end: exchange and judge. A body given as
// bytes is fixed before the settle; one given as a function is built after
// it (clock fields).
int runConfirmation(CommandChannel &channel, QByteArrayView code, const PanelAddress &to,
                    const std::function<QByteArray()> &body = {});
int runConfirmation(CommandChannel &channel, QByteArrayView code, const PanelAddress &to,
                    const QByteArray &body);

// The same for a body of checked fields: nothing is sent when a field does
// not fit.
CommandOutcome sendConfirming(CommandChannel &channel, QByteArrayView code, const PanelAddress &to,
                              const CommandBody &body);

} // namespace vt::protocol
