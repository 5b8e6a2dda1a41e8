#include "protocol/countercommands.h"

#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/fieldformat.h"
#include "protocol/panelcommand.h"

namespace vt::protocol {

namespace {

QByteArray zeroPad(int value, int width)
{
    return fmt::ZeroPadLong(value, width).toLatin1();
}

// The data of an accepted reply, at most width characters, unchecked.
QByteArray readText(CommandChannel &channel, QByteArrayView code, int panel, const QByteArray &body, int width)
{
    const CommandSpec &spec = command(code);
    const Reply r = channel.RunCommandExchange(spec, channel.panels().currentPanel(), panel,
                                               [body] { return body; });
    if (!accepted(spec, r))
        return QByteArray(kCounterError);
    return replyData(r.text, spec.codeView(), width);
}

} // namespace

int EraseAllMaxIn(CommandChannel &channel, int panel)
{
    return runConfirmationOnCurrent(channel, "MA", panel);
}

int EraseMaxIn(CommandChannel &channel, int panel, int groupNo)
{
    return runConfirmationOnCurrent(channel, "MS", panel, zeroPad(groupNo, 4));
}

QByteArray ReadMaxIn(CommandChannel &channel, int panel, int groupNo)
{
    return readText(channel, "MR", panel, zeroPad(groupNo, 4), 4);
}

QByteArray ReadCapacityCounter(CommandChannel &channel, int panel, int zone)
{
    return readText(channel, "GR", panel, zeroPad(zone, 2), 4);
}

int WriteCapacityCounter(CommandChannel &channel, int panel, int zone, int value)
{
    return runConfirmationOnCurrent(channel, "GW", panel, zeroPad(zone, 2) + zeroPad(value, 4));
}

int ResetUserAntiPassback(CommandChannel &channel, int panel, int userId)
{
    return runConfirmationOnCurrent(channel, "SA", panel, zeroPad(userId, 5));
}

int ResetAllAntiPassback(CommandChannel &channel, int panel)
{
    return runConfirmationOnCurrent(channel, "PA", panel);
}

int EraseAllAccessCounters(CommandChannel &channel, int panel)
{
    return runConfirmationOnCurrent(channel, "ES", panel);
}

int EraseUserAccessCounter(CommandChannel &channel, int panel, int userId)
{
    return runConfirmationOnCurrent(channel, "EP", panel, zeroPad(userId, 5));
}

QByteArray ReadUserAccessCounter(CommandChannel &channel, int panel, int userId)
{
    return readText(channel, "RP", panel, zeroPad(userId, 5), 9);
}

} // namespace vt::protocol
