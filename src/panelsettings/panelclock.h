#pragma once

// The panel's real-time clock: read and set from the settings window's
// frRTC buttons for the slot whose settings are open, and set to the PC's
// clock for the selected panel or for every configured panel by the clock
// window's run. Every command goes to the slot as stored (address, port,
// panel number, serial), never to the window's unsaved boxes. None of it
// asks for administrator rights.

#include "panels/paneloperationrun.h"
#include "protocol/clockcommands.h"

#include <vector>

namespace vt {
class MessageService;
class PanelTable;
namespace protocol {
class CommandChannel;
}
} // namespace vt

namespace vt::panelsettings {

// What the frRTC buttons need of the settings window.
class ClockForm : public protocol::DeviceClockLabel
{
public:
    virtual void setFormEnabled(bool enabled) = 0;
};

class SettingsClock
{
public:
    // slot: the slot the settings window edits; 0: the current panel when
    // the actions are made.
    SettingsClock(PanelTable &panels, MessageService &messages, protocol::CommandChannel &channel, ClockForm &form,
                  int slot = 0);

    // "Saati Oku": lblDeviceRTC shows the clock read; nothing is said
    // unless the panel cannot be reached.
    void cmdReceiveRTC_Click();
    // "Saati Ayarla": asks, sends the PC's clock, says how it went.
    void cmdSendRTC_Click();

private:
    template <typename Command>
    bool onPanel(Command &&command);

    PanelTable &m_panels;
    MessageService &m_messages;
    protocol::CommandChannel &m_channel;
    ClockForm &m_form;
    int m_slot;
};

// The clock window's run over the PC's clock. For all panels the run goes
// on past a failure when the operator says Yes; `notSet` then collects the
// slots whose clock was not set, and doneAll is left to the caller (see
// allPanelsClosing).
panels::PanelOperationPlan adjustClockPlan(panels::RunScope scope, const PanelTable &panels, std::vector<int> *notSet);

// The closing of a complete all-panels run: "Saat gönderildi" only when no
// slot failed, else the slots whose clock was not set.
Msg allPanelsClosing(const std::vector<int> &notSet);

// The questions of the all-panels run, line by line with CR LF.
Msg connectionQuestion(int slot);
Msg clockQuestion(int slot);

} // namespace vt::panelsettings
