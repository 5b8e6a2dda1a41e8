#pragma once

// The UHF reader buttons of the panel settings window: the output power
// ("Al" / "Gönder") and the buzzer and LED switches ("Al" / "Gönder") of the
// reader on the current door of the current slot. Every command goes to the
// slot as stored (its address, port, panel number and serial), never to the
// window's unsaved boxes. Nothing here is stored in the database.

#include <QString>
#include <optional>

namespace vt {
class MessageService;
class PanelTable;
class SupervisorGate;
namespace protocol {
class CommandChannel;
}
} // namespace vt

namespace vt::panelsettings {

// What the buttons need of the window.
class UhfForm
{
public:
    virtual ~UhfForm() = default;
    virtual QString uhfPowerText() const = 0;
    virtual void setUhfPowerText(const QString &text) = 0;
    virtual void focusUhfPower() = 0;
    // Check box values: 0 clear, 1 ticked, 2 greyed.
    virtual int buzzerValue() const = 0;
    virtual int ledValue() const = 0;
    virtual void setBuzzerLed(bool buzzer, bool led) = 0;
    virtual void setFormEnabled(bool enabled) = 0;
};

struct UhfServices
{
    PanelTable &panels;
    MessageService &messages;
    SupervisorGate &gate;
    protocol::CommandChannel &channel;
    // The slot the settings window edits; 0: the current panel when the
    // actions are made.
    int slot = 0;
};

// The power typed: numeric, 15..31 dBm, rounded to the nearest whole
// number with a half going to the even neighbour; nothing otherwise.
std::optional<int> uhfPowerToSend(const QString &typed);

// A buzzer/LED read-back: the LED is on for an odd number, the buzzer for
// the bit of value 2; nothing for a number outside 0..22.
struct BuzzerLed
{
    bool buzzer = false;
    bool led = false;
};
std::optional<BuzzerLed> buzzerLedOf(int readBack);

class UhfSettings
{
public:
    UhfSettings(UhfServices services, UhfForm &form);

    void cmdGetUHFPower_Click();
    void cmdSetUHFPower_Click();
    void cmdGetBuzzerLed_Click();
    void cmdSetBuzzerLed_Click();

private:
    // Connects to the current slot and runs `command` on it with the window
    // disabled; false when the panel could not be reached (the operator was
    // told). The window is enabled again before anything is shown.
    template <typename Command>
    bool onPanel(Command &&command);
    int panelId() const;
    int reader() const;

    UhfServices m_s;
    UhfForm &m_form;
};

} // namespace vt::panelsettings
