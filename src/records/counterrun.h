#pragma once

// The road every counter button takes (the card holders' anti-passback
// states and access counters, the access groups' inside counts, the local
// zones' capacity counters), written once on the panel-operation run:
//
//   checks in the button's order -> busy state and the channel's lease
//   -> the selected panel (gCurrentPanel), or every configured slot 1..64
//   -> one command per panel.
//
// On the selected panel a refused or unanswered command says "Hata, İşlem
// tamamlanamadı!", an accepted one "İşlem başarı ile tamamlandı!" (unless
// the button shows nothing on success), both after the busy state ended.
// On all panels a failing panel asks the button's question (Yes goes on
// with the next slot) and the run ends with "Tüm işlemler tamamlandı!"
// while still busy. A panel that cannot be connected ends either with
// "TCPIP Portu Açılamadı".
//
// A command addresses the slot its pass connected to, with the slot as the
// frame's panel number.

#include "database/database.h"
#include "panels/paneloperationrun.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vt {
class MessageService;
class SupervisorGate;
}
namespace vt::protocol {
class CommandChannel;
struct PanelAddress;
}
namespace vt::panels {
class PanelSelection;
}

namespace vt::records {

struct CounterCommand
{
    QString owner;                        // the channel's lease is taken under it
    std::vector<panels::RunCheck> checks; // in the button's order
    panels::RunScope scope = panels::RunScope::SelectedPanel;
    // Selected-panel scope: the slot on show in the window that asks, when
    // it is not the current panel.
    std::optional<int> slot;
    // All panels: PrBar runs through the 64 slots (hidden at the end
    // whatever this says).
    bool showsProgress = false;
    // The selected panel's success message; nullopt shows nothing.
    std::optional<Msg> success = Msg("İşlem başarı ile tamamlandı!");
    // The command: 1 is acceptance, anything else a failure.
    std::function<int(protocol::CommandChannel &, const protocol::PanelAddress &, int slot)> send;
    // All panels: the question after slot `slot` failed.
    std::function<Msg(int slot)> failureQuestion;
};

panels::RunOutcome runCounterCommand(const panels::PanelRunServices &services, const CounterCommand &command);

// A counter read on the selected panel: no question and no gate of its own
// (checks may add the button's tests), the connection, one read.
struct CounterRead
{
    panels::RunOutcome outcome = panels::RunOutcome::Declined;
    // What the read gave ("ERROR" for another reply or none); empty when
    // nothing was read (declined, unreachable, the channel held elsewhere).
    QString reply;
    bool read() const { return outcome == panels::RunOutcome::Completed; }
};

// slot: as CounterCommand::slot.
CounterRead readCounter(const panels::PanelRunServices &services, const QString &owner,
                        const std::vector<panels::RunCheck> &checks,
                        const std::function<QString(protocol::CommandChannel &, const protocol::PanelAddress &)> &read,
                        std::optional<int> slot = std::nullopt);

// A panel number or slot in a message: one leading blank where the sign
// of a negative number would stand.
QString signedNumber(qint64 n);

} // namespace vt::records
