/*
 * Sets and reads the panel clock, and sets and reads each reader's power and buzzer/LED state. The
 * setters build a body and go through sendConfirming or runConfirmation. The two read commands
 * share readValue, which sends the reader number and parses the two characters after the reply's
 * "O". ReadPanelClock checks the confirmation first, then requires twelve digits before it writes
 * the label.
 */
#include "protocol/clockcommands.h"

#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/fieldformat.h"
#include "protocol/panelcommand.h"

#include <algorithm>

namespace vt::protocol {

namespace {

QByteArray zeroPad(int value, int width)
{
    return fmt::ZeroPadLong(value, width).toLatin1();
}

// The two characters after the "O" as a whole number; blanks around them
// do not matter, anything else that is no number gives -1.
int twoDigitValue(const Reply &reply, QByteArrayView code)
{
    // Three characters are taken after the code: the "O" and two digits. Example: "O07" gives 7; a
    // pair that is not numeric gives -1.
    const QByteArray data = replyData(reply.text, code, 3);
    const QString digits = QString::fromLatin1(data.mid(1, 2));
    if (!legacy::IsNumeric(digits))
        return -1;
    return legacy::CLng(QVariant(digits)).value_or(-1);
}

CommandBody readerBody(int reader)
{
    CommandBody body;
    body.number(QStringLiteral("reader"), reader, 1);
    return body;
}

CommandOutcome readValue(CommandChannel &channel, QByteArrayView code, const PanelAddress &to, int reader)
{
    const CommandSpec &spec = command(code);
    const CommandBody body = readerBody(reader);
    // A reader number that does not fit one digit returns notSent with its reason, and no exchange
    // is run.
    if (!body.ok())
        return notSent(body.reason());
    const QByteArray bytes = body.bytes();
    const Reply r = channel.RunCommandExchange(spec, to, [bytes] { return bytes; });
    if (r.status == Reply::Status::Refused)
        return {-1, kChannelBusyReason};
    // A reply that is not accepted gives -1 with no reason. Digits that cannot be read also give
    // -1, so the two cases share one value.
    if (!accepted(spec, r))
        return {-1, {}};
    return {twoDigitValue(r, spec.codeView()), {}};
}

} // namespace

QByteArray panelClockBody(const QDateTime &localNow)
{
    const QDate d = localNow.date();
    const QTime t = localNow.time();
    // Example: Tuesday 5 March 2024 08:09:10 gives "050324080910" then "01". dayOfWeek is 1 on
    // Monday, so Monday is sent as 00 and Sunday as 06.
    return zeroPad(d.day(), 2) + zeroPad(d.month(), 2) + zeroPad(d.year() % 100, 2) + zeroPad(t.hour(), 2)
        + zeroPad(t.minute(), 2) + zeroPad(t.second(), 2) + zeroPad(d.dayOfWeek() - 1, 2);
}

QString panelClockText(QByteArrayView data)
{
    const QString s = QString::fromLatin1(data);
    // The century is always written as "20". Example: "050324080910" shows as "05/03/2024
    // 08:09:10".
    return s.mid(0, 2) + u'/' + s.mid(2, 2) + QStringLiteral("/20") + s.mid(4, 2) + u' ' + s.mid(6, 2) + u':'
        + s.mid(8, 2) + u':' + s.mid(10, 2);
}

int SetPanelClock(CommandChannel &channel, const PanelAddress &to)
{
    // One reading of the clock, taken as the frame is built after the
    // settle: date and time of the same instant, even across midnight.
    return runConfirmation(channel, "DR", to, [&channel] { return panelClockBody(channel.clock().now()); });
}

int ReadPanelClock(CommandChannel &channel, const PanelAddress &to, DeviceClockLabel *lblDeviceRTC)
{
    const CommandSpec &spec = command("UR");
    const Reply r = channel.RunCommandExchange(spec, to);
    const int result = confirmation(spec, r);
    if (result != 1)
        return result;
    // A reply cut short would put its end mark into the label: only twelve
    // digits are a clock.
    const QByteArray data = replyData(r.text, spec.codeView(), 12);
    const bool digits = data.size() == 12 && std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits)
        return 0;
    if (lblDeviceRTC)
        lblDeviceRTC->setDeviceClockText(panelClockText(data));
    return result;
}

CommandOutcome SetReaderPower(CommandChannel &channel, const PanelAddress &to, int reader, int power)
{
    // Power outside 15..31 is sent as 30: 40 goes out as 30, while 15 stays 15.
    const int sent = power >= 15 && power <= 31 ? power : 30;
    CommandBody body = readerBody(reader);
    body.number(QStringLiteral("power"), sent, 2);
    return sendConfirming(channel, "PS", to, body);
}

CommandOutcome ReadReaderPower(CommandChannel &channel, const PanelAddress &to, int reader)
{
    return readValue(channel, "PR", to, reader);
}

CommandOutcome SetReaderBuzzerLed(CommandChannel &channel, const PanelAddress &to, int reader, int buzzer,
                                  int led)
{
    // Any buzzer or LED value other than 0 or 1 is sent as 1.
    auto onOff = [](int v) { return v == 0 || v == 1 ? v : 1; };
    CommandBody body = readerBody(reader);
    body.number(QStringLiteral("buzzer"), onOff(buzzer), 1).number(QStringLiteral("LED"), onOff(led), 1);
    return sendConfirming(channel, "LW", to, body);
}

CommandOutcome ReadReaderBuzzerLed(CommandChannel &channel, const PanelAddress &to, int reader)
{
    return readValue(channel, "LR", to, reader);
}

} // namespace vt::protocol
