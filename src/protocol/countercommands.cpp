/*
 * Runs the panel's counter commands. Each public procedure builds a body of fixed-width decimal
 * fields for its group, zone, card holder or count and passes it, with the command code, to an
 * exchange helper. Set and clear commands go through sendConfirming or runConfirmation. Reads go
 * through readText, which sends nothing when the body is not ok, and otherwise returns the
 * accepted reply's data cut to the field's width.
 */
#include "protocol/countercommands.h"

#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/panelcommand.h"

namespace vt::protocol {

namespace {

// A body holding one decimal field of the given width, labelled by name.
CommandBody field(const QString &name, int value, int width)
{
    CommandBody body;
    body.number(name, value, width);
    return body;
}

CommandBody groupBody(int groupNo) { return field(QStringLiteral("access group"), groupNo, 4); }
CommandBody zoneBody(int zone) { return field(QStringLiteral("zone"), zone, 2); }
CommandBody userBody(int userId) { return field(QStringLiteral("card holder ID"), userId, 5); }

// The data of an accepted reply, at most width characters, unchecked.
ReadOutcome readText(CommandChannel &channel, QByteArrayView code, const PanelAddress &to,
                     const CommandBody &body, int width)
{
    // Every failed read gives the same error text. Only the reason tells a refused channel or a
    // bad field from a reply that was not accepted, which has an empty reason.
    const QString error = QString::fromLatin1(kCounterError);
    if (!body.ok())
        return {error, body.reason()};
    const CommandSpec &spec = command(code);
    const QByteArray bytes = body.bytes();
    // The callback returns a copy of the body bytes captured here, not a reference to the caller's
    // body.
    const Reply r = channel.RunCommandExchange(spec, to, [bytes] { return bytes; });
    // A refused exchange is reported with the busy reason rather than as a rejected reply.
    if (r.status == Reply::Status::Refused)
        return {error, kChannelBusyReason};
    if (!accepted(spec, r))
        return {error, {}};
    // The characters after the code, at most width of them: four for MR and GR, nine for RP. They
    // are not checked to be digits.
    return {QString::fromLatin1(replyData(r.text, spec.codeView(), width)), {}};
}

} // namespace

int EraseAllMaxIn(CommandChannel &channel, const PanelAddress &to)
{
    return runConfirmation(channel, "MA", to);
}

CommandOutcome EraseMaxIn(CommandChannel &channel, const PanelAddress &to, int groupNo)
{
    return sendConfirming(channel, "MS", to, groupBody(groupNo));
}

ReadOutcome ReadMaxIn(CommandChannel &channel, const PanelAddress &to, int groupNo)
{
    return readText(channel, "MR", to, groupBody(groupNo), 4);
}

ReadOutcome ReadCapacityCounter(CommandChannel &channel, const PanelAddress &to, int zone)
{
    return readText(channel, "GR", to, zoneBody(zone), 4);
}

CommandOutcome WriteCapacityCounter(CommandChannel &channel, const PanelAddress &to, int zone, int value)
{
    // The body is the two-digit zone followed by the four-digit count, in that order.
    CommandBody body = zoneBody(zone);
    body.number(QStringLiteral("count"), value, 4);
    return sendConfirming(channel, "GW", to, body);
}

CommandOutcome ResetUserAntiPassback(CommandChannel &channel, const PanelAddress &to, int userId)
{
    return sendConfirming(channel, "SA", to, userBody(userId));
}

int ResetAllAntiPassback(CommandChannel &channel, const PanelAddress &to)
{
    return runConfirmation(channel, "PA", to);
}

int EraseAllAccessCounters(CommandChannel &channel, const PanelAddress &to)
{
    return runConfirmation(channel, "ES", to);
}

CommandOutcome EraseUserAccessCounter(CommandChannel &channel, const PanelAddress &to, int userId)
{
    return sendConfirming(channel, "EP", to, userBody(userId));
}

ReadOutcome ReadUserAccessCounter(CommandChannel &channel, const PanelAddress &to, int userId)
{
    return readText(channel, "RP", to, userBody(userId), 9);
}

} // namespace vt::protocol
