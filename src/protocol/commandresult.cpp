/*
 * Turns a channel's Reply into the values command procedures return. accepted runs the spec's
 * accept test only on a received reply, and confirmation maps accepted, other reply and no reply
 * to the three values of the spec's result kind. outcomeOf adds the busy reason, and
 * runConfirmation and sendConfirming look the spec up by code, run one exchange and judge it.
 */
#include "protocol/commandresult.h"

#include "protocol/panelcommand.h"

namespace vt::protocol {

const QString kChannelBusyReason = QStringLiteral("another exchange holds the command channel");

bool accepted(const CommandSpec &spec, const Reply &reply)
{
    if (!reply.received())
        return false;
    switch (spec.test) {
    case AcceptTest::Code: return codeTest(reply.text, spec.codeView());
    case AcceptTest::O: return oTest(reply.text, spec.codeView());
    case AcceptTest::CodeAnywhere: return codeAnywhereTest(reply.text, spec.codeView());
    case AcceptTest::Special: return false;
    }
    return false;
}

int confirmation(const CommandSpec &spec, const Reply &reply)
{
    const bool ok = accepted(spec, reply);
    const bool silent = !reply.received();
    switch (spec.kind) {
    // A Refused exchange counts as silent. For Confirm32Code a rejected reply gives 0 and silence
    // -1, for Confirm16 it is the reverse (-1 and 0), and every other kind gives -1 for both.
    case ResultKind::Confirm32Code: return ok ? 1 : silent ? -1 : 0;
    case ResultKind::Confirm16: return ok ? 1 : silent ? 0 : -1;
    case ResultKind::Confirm32O:
    default: return ok ? 1 : -1;
    }
}

CommandOutcome outcomeOf(const CommandSpec &spec, const Reply &reply)
{
    CommandOutcome out;
    out.value = confirmation(spec, reply);
    if (reply.status == Reply::Status::Refused)
        out.reason = kChannelBusyReason;
    return out;
}

CommandOutcome notSent(const QString &reason)
{
    return {-1, reason};
}

int runConfirmation(CommandChannel &channel, QByteArrayView code, const PanelAddress &to,
                    const std::function<QByteArray()> &body)
{
    const CommandSpec &spec = command(code);
    return confirmation(spec, channel.RunCommandExchange(spec, to, body));
}

int runConfirmation(CommandChannel &channel, QByteArrayView code, const PanelAddress &to,
                    const QByteArray &body)
{
    return runConfirmation(channel, code, to, [body] { return body; });
}

CommandOutcome sendConfirming(CommandChannel &channel, QByteArrayView code, const PanelAddress &to,
                              const CommandBody &body)
{
    // A body that failed a field check is never sent; its first reason comes back with -1.
    if (!body.ok())
        return notSent(body.reason());
    const CommandSpec &spec = command(code);
    // The bytes are captured by value, so the frame built after the settle uses this fixed copy.
    const QByteArray bytes = body.bytes();
    return outcomeOf(spec, channel.RunCommandExchange(spec, to, [bytes] { return bytes; }));
}

} // namespace vt::protocol
