/*
 * Button handlers that read and set the output power and the buzzer and LED of a UHF reader on the
 * panel a window edits. Each handler first passes the supervisor gate, then checks the input or
 * asks the operator, then runs one command through onPanel. onPanel disables the form, opens a
 * panel operation on the command channel, connects to the slot's address and port and re-enables
 * the form. The slot is fixed when the object is built, while the reader number follows whatever
 * door is current at each click.
 */
#include "panelsettings/uhfsettings.h"

#include "panels/paneltable.h"
#include "protocol/clockcommands.h"
#include "protocol/commandchannel.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"

#include <cmath>

namespace vt::panelsettings {

namespace {
const char *const kFailed = "Hata, İşlem tamamlanamadı!";
const char *const kDone = "İşlem başarı ile tamamlandı!";
} // namespace

// Text that is not a finite number in 15..31 is refused; otherwise it is rounded half to even, so
// "24.5" gives 24 and "25.5" gives 26.
std::optional<int> uhfPowerToSend(const QString &typed)
{
    bool numeric = false;
    const double value = typed.trimmed().toDouble(&numeric);
    if (!numeric || !std::isfinite(value) || value < 15.0 || value > 31.0)
        return std::nullopt;
    // rint rounds in the default mode: to nearest, halves to even.
    return int(std::rint(value));
}

// A read-back below 0, such as the -1 a handler keeps when nothing was read, or above 22 gives
// nullopt; otherwise bit 1 is the buzzer and bit 0 the LED, so 2 is buzzer on with LED off and 3
// is both on.
std::optional<BuzzerLed> buzzerLedOf(int readBack)
{
    if (readBack < 0 || readBack > 22)
        return std::nullopt;
    return BuzzerLed{(readBack & 2) != 0, (readBack & 1) != 0};
}

UhfSettings::UhfSettings(UhfServices services, UhfForm &form) : m_s(services), m_form(form)
{
    // A slot below 1 takes the current panel once, so every later click works on that slot even if
    // the current panel changes.
    if (m_s.slot < 1)
        m_s.slot = m_s.panels.currentPanel();
}

int UhfSettings::panelId() const
{
    return m_s.panels.slot(m_s.slot).panelId;
}

int UhfSettings::reader() const
{
    // Door indices run 0..3, so reader numbers run 1..4.
    return m_s.panels.currentDoor() + 1;
}

template <typename Command>
bool UhfSettings::onPanel(Command &&command)
{
    bool connected = false;
    // The braces end the operation's lifetime before the form is re-enabled and before the
    // operator is told of a failed connection.
    m_form.setFormEnabled(false);
    {
        protocol::PanelOperation op(m_s.channel, QStringLiteral("UHF reader"));
        PanelRecord &slot = m_s.panels.slot(m_s.slot);
        // The command runs only when the operation was acquired and the connection succeeded.
        connected = op.acquired() && op.connectPanel(slot.ipText, slot.connectPort);
        if (connected)
            command(op.channel(), m_s.panels.address(m_s.slot, slot.panelId));
    }
    m_form.setFormEnabled(true);
    if (!connected)
        m_s.messages.inform(Msg("TCPIP Portu Açılamadı"));
    return connected;
}

void UhfSettings::cmdGetUHFPower_Click()
{
    // The box is cleared first, so a refused or failed read leaves it empty.
    m_form.setUhfPowerText(QString());
    if (!m_s.gate.RequireSupervisor())
        return;
    int power = -1;
    if (!onPanel([&](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
            power = protocol::ReadReaderPower(ch, to, reader()).value;
        }))
        return;
    // A power below 1, including the untouched -1, counts as a failed read.
    if (power >= 1)
        m_form.setUhfPowerText(QString::number(power));
    else
        m_s.messages.inform(Msg(kFailed));
}

void UhfSettings::cmdSetUHFPower_Click()
{
    if (!m_s.gate.RequireSupervisor(true))
        return;
    const std::optional<int> power = uhfPowerToSend(m_form.uhfPowerText());
    if (!power) {
        m_s.messages.inform(Msg("UHF Okuyucu çıkış gücü 15 dBm - 31 dBm arasında seçilebilir"));
        m_form.focusUhfPower();
        return;
    }
    if (!m_s.messages.ask(Msg("Çıkış gücünün değiştirilmesini onaylıyor musunuz?")))
        return;
    int r = -1;
    if (!onPanel([&](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
            r = protocol::SetReaderPower(ch, to, reader(), *power).value;
        }))
        return;
    // Only a result of 1 counts as success.
    m_s.messages.inform(Msg(r == 1 ? kDone : kFailed));
}

void UhfSettings::cmdGetBuzzerLed_Click()
{
    if (!m_s.gate.RequireSupervisor())
        return;
    int read = -1;
    if (!onPanel([&](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
            read = protocol::ReadReaderBuzzerLed(ch, to, reader()).value;
        }))
        return;
    if (const auto state = buzzerLedOf(read))
        m_form.setBuzzerLed(state->buzzer, state->led);
    else
        m_s.messages.inform(Msg(kFailed));
}

void UhfSettings::cmdSetBuzzerLed_Click()
{
    if (!m_s.gate.RequireSupervisor())
        return;
    // Only the last piece is a translatable text; the numbers go as they are.
    // (The blank before it stays outside: a key holds no outer blanks.)
    const Msg question = QString::number(panelId()) + QStringLiteral(" nolu panele bağlı ") +
                         QString::number(reader()) + QStringLiteral(" ") +
                         Msg("nolu UHF okuyucunun Buzzer ve Led ayarlarını değiştirmek istiyor musunuz?");
    if (!m_s.messages.ask(question))
        return;
    int r = -1;
    if (!onPanel([&](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
            r = protocol::SetReaderBuzzerLed(ch, to, reader(), m_form.buzzerValue(), m_form.ledValue()).value;
        }))
        return;
    m_s.messages.inform(Msg(r == 1 ? kDone : kFailed));
}

} // namespace vt::panelsettings
