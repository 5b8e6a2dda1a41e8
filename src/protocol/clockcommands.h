#pragma once

// Setting and reading a panel's real-time clock, and the output power and
// buzzer/LED switches of a UHF reader on one of its doors. Each procedure
// runs one exchange on a channel its caller has connected; the header is
// `to` (the callers take the serial of the current slot). A reader number
// that does not fit its one digit sends nothing: cut, it would set another
// reader.

#include "protocol/commandresult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vt::protocol {

class CommandChannel;

// Where the panel settings window shows the panel's clock (its
// lblDeviceRTC); the window implements it.
class DeviceClockLabel
{
public:
    virtual ~DeviceClockLabel() = default;
    virtual void setDeviceClockText(const QString &text) = 0;
};

// "%DR": the channel clock's local date and time, read once. 1 accepted,
// 0 another reply, -1 no reply.
int SetPanelClock(CommandChannel &channel, const PanelAddress &to);

// "%UR": on an accepted reply the panel's time goes to lblDeviceRTC as
// dd/MM/20yy HH:mm:ss and the result is 1; 0 another reply, -1 no reply,
// and the label keeps its text.
int ReadPanelClock(CommandChannel &channel, const PanelAddress &to, DeviceClockLabel *lblDeviceRTC);

// "%PS": power outside 15..31 dBm goes out as 30. 1 accepted, -1 otherwise.
CommandOutcome SetReaderPower(CommandChannel &channel, const PanelAddress &to, int reader, int power);

// "%PR": the power in dBm, or -1.
CommandOutcome ReadReaderPower(CommandChannel &channel, const PanelAddress &to, int reader);

// "%LW": buzzer and LED other than 0 or 1 go out as 1 (a greyed check box
// means on). 1 accepted, -1 otherwise.
CommandOutcome SetReaderBuzzerLed(CommandChannel &channel, const PanelAddress &to, int reader, int buzzer,
                                  int led);

// "%LR": buzzer digit times 10 plus LED digit, or -1.
CommandOutcome ReadReaderBuzzerLed(CommandChannel &channel, const PanelAddress &to, int reader);

// The "%DR" body for one instant: day, month, two-digit year, hour,
// minute, second, weekday (00 Monday .. 06 Sunday).
QByteArray panelClockBody(const QDateTime &localNow);

// The label text of "%UR" data (ddMMyyHHmmss): dd/MM/20yy HH:mm:ss.
QString panelClockText(QByteArrayView data);

} // namespace vt::protocol
