/*
 * Maps door commands to their two-letter codes, converts relay masks to and from their
 * sixteen-digit text, and sends door and fire-alarm-cancel commands. SendDoorCommand and
 * CancelFireAlarm check their input before any exchange. On bad input they still run a settle and
 * return a reason without sending. Otherwise they run one exchange with the command's table row
 * and turn the reply into an outcome.
 */
#include "protocol/doorcommands.h"

#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"

namespace vt::protocol {

std::optional<QByteArray> doorCommandCode(DoorCommand command)
{
    switch (command) {
    case DoorCommand::Trigger: return QByteArray("DT");
    case DoorCommand::ForceOpen: return QByteArray("FO");
    case DoorCommand::ForceClose: return QByteArray("FC");
    }
    // Reached only for a value cast into the enum outside its three members.
    return std::nullopt;
}

std::optional<RelayMask> RelayMask::fromText(QByteArrayView text)
{
    // All sixteen characters must be digits. Only the door part (positions 0..3) and the master
    // part (8..11) are read. The "0000" gaps at 4..7 and 12..15 need only be digits.
    if (text.size() != kWidth)
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    RelayMask m;
    for (int i = 0; i < 4; ++i) {
        m.m_doors[i] = text.at(i) == '1';
        m.m_masters[i] = text.at(8 + i) == '1';
    }
    return m;
}

bool RelayMask::selectsNothing() const
{
    for (int i = 0; i < 4; ++i)
        if (m_doors[i] || m_masters[i])
            return false;
    return true;
}

QByteArray RelayMask::text() const
{
    QByteArray t;
    t.reserve(kWidth);
    for (bool b : m_doors)
        t.append(b ? '1' : '0');
    t.append("0000");
    for (bool b : m_masters)
        t.append(b ? '1' : '0');
    t.append("0000");
    return t;
}

namespace {

bool isPanelNumber(int n)
{
    return n >= 1 && n <= 255;
}

QString badPanel(int n)
{
    return QStringLiteral("panel %1 is not a panel number of 1..255").arg(n);
}

} // namespace

CommandOutcome SendDoorCommand(CommandChannel &channel, const PanelAddress &to, DoorCommand command,
                               const RelayMask &relayMask)
{
    const std::optional<QByteArray> code = doorCommandCode(command);
    if (!code || !isPanelNumber(to.panelNo)) {
        // Callers are paced by the settle whether or not a frame goes out.
        channel.settle(protocol::command("DT").settlePasses);
        // Both rejections give 0, like a silent panel, and differ only in the reason text.
        return {0, code ? badPanel(to.panelNo) : QStringLiteral("unknown door command %1").arg(int(command))};
    }
    const QByteArray mask = relayMask.text();
    const CommandSpec &spec = protocol::command(*code);
    return outcomeOf(spec, channel.RunCommandExchange(spec, to, [mask] { return mask; }));
}

CommandOutcome CancelFireAlarm(CommandChannel &channel, const PanelAddress &to)
{
    if (!isPanelNumber(to.panelNo)) {
        channel.settle(command("AS").settlePasses);
        return {-1, badPanel(to.panelNo)};
    }
    const CommandSpec &spec = command("AS");
    return outcomeOf(spec, channel.RunCommandExchange(spec, to));
}

} // namespace vt::protocol
