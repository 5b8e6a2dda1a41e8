#pragma once

// The actions of the settings window's UHF reader buttons (and the panel
// clock buttons), installed on every opening by the module.

#include "panelsettings/uhfsettings.h"

namespace vt {
class MessageService;
class PanelTable;
namespace protocol {
class CommandChannel;
}
} // namespace vt

namespace vt::panelsettings {

class frmPanelSettings;

// The handlers live as long as the window (they are its children).
void installUhfHandlers(frmPanelSettings &window, UhfServices services);
void installClockHandlers(frmPanelSettings &window, PanelTable &panels, MessageService &messages,
                          protocol::CommandChannel &channel);

} // namespace vt::panelsettings
