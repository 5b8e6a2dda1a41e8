#include "protocol/commandresult.h"

#include "panels/paneltable.h"
#include "protocol/panelcommand.h"

namespace vt::protocol {

bool accepted(const CommandSpec &spec, const Reply &reply)
{
    if (!reply.received() || reply.otherPanel)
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
    case ResultKind::Confirm32Code: return ok ? 1 : silent ? -1 : 0;
    case ResultKind::Confirm16: return ok ? 1 : silent ? 0 : -1;
    case ResultKind::Confirm32O:
    default: return ok ? 1 : -1;
    }
}

int runConfirmation(CommandChannel &channel, QByteArrayView code, int slot, int panelNo,
                    const std::function<QByteArray()> &body)
{
    const CommandSpec &spec = command(code);
    return confirmation(spec, channel.RunCommandExchange(spec, slot, panelNo, body));
}

int runConfirmationOnCurrent(CommandChannel &channel, QByteArrayView code, int panelNo,
                             const std::function<QByteArray()> &body)
{
    return runConfirmation(channel, code, channel.panels().currentPanel(), panelNo, body);
}

int runConfirmationOnCurrent(CommandChannel &channel, QByteArrayView code, int panelNo, const QByteArray &body)
{
    return runConfirmationOnCurrent(channel, code, panelNo, [body] { return body; });
}

} // namespace vt::protocol
