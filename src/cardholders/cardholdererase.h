#pragma once

// Removing card holders from the panels' memory: "Seçileni Sil" ("%DC" for
// the card holder the editor shows) and "Tümünü Panelden Sil" ("%EC", the
// whole card memory), on the current panel or on every configured panel as
// opsPanelOption says. Users is never changed: a card holder deleted from a
// panel stays in the table and goes out again with the next send.
//
// Both go the panel-operation run's road: confirmation, the checks before
// the gate (an ID outside 1..10000 is refused there), gate, busy state,
// scope, connection, one command per panel with a question after a failure
// (naming the slot for a delete, the slot's panel number for an erase),
// closing. Neither tests the cancel request. The closing order differs:
//   delete:             message, socket closed, busy state ended;
//   erase, one panel:   busy state ended, message, socket closed;
//   erase, all panels:  message, busy state ended, socket closed.
// The all-panels erase shows its progress by slot out of 64; the erase
// waits up to 50 s (scaled by the channel's timing) for each panel.

#include "cardholders/cardholderpanelservices.h"
#include "panels/paneloperationrun.h"

namespace vt::cardholders {

inline constexpr int kMaxDeletableId = 10000;

class CardHolderErase
{
public:
    explicit CardHolderErase(const PanelOpsServices &services);

    // "Seçileni Sil".
    panels::RunOutcome cmdDeleteUserSelected_Click();
    // "Tümünü Panelden Sil".
    panels::RunOutcome cmdDeleteAllUsers_Click();

private:
    PanelOpsServices m_s;
};

} // namespace vt::cardholders
