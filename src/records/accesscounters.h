#pragma once

// The anti-passback states and access counters a panel keeps for every
// card holder: the buttons of the card-holder page's frames frAllUsers
// (cmdAPBAllUser, cmdDeleteAllAccessCounters: all card holders) and
// frSingleUser (cmdAPBSelectedUser, cmdDeleteSingleAccessCounters,
// cmdReadSingleAccessCounter: the card holder shown in the editor).
//
// The resets go to the selected panel or to every configured panel, as
// opsPanelOption chooses; the read always asks the selected panel.

#include "records/counterrun.h"

#include <QVariant>
#include <functional>
#include <optional>

namespace vt::records {

// The card-holder editor's current row (datPrimaryRS).
struct CardHolderRef
{
    int id = 0;        // the saved ID, 1..20000; below 1 when the row has none
    QVariant groupNo;  // [Grup No]; Null when none is set
};

// The card-holder page: nullopt when the card-holder list has no row.
using CurrentCardHolder = std::function<std::optional<CardHolderRef>()>;

// What one access-counter reply says. Only its first three characters
// count: their leading digits as a number v.
struct AccessCounterValues
{
    int passesUsed = 0;      // v
    int remaining = 0;       // Grup Gecis Sayisi - v
    int mealTime1 = 0;       // v AND 3
    int mealTime2 = 0;       // (v AND 12) / 4
    int mealTime3 = 0;       // (v AND 16) / 16
};
AccessCounterValues accessCounterValues(const QString &reply, int groupPassLimit);

// The three lines of the read's message.
Msg accessCounterMessage(int id, const AccessCounterValues &values);

class AccessCounters
{
public:
    AccessCounters(const panels::PanelRunServices &services, CurrentCardHolder currentCardHolder);

    // scope: opsPanelOption (member 0 the selected panel, member 1 all).
    panels::RunOutcome cmdAPBAllUser_Click(panels::RunScope scope);
    panels::RunOutcome cmdDeleteAllAccessCounters_Click(panels::RunScope scope);
    panels::RunOutcome cmdAPBSelectedUser_Click(panels::RunScope scope);
    panels::RunOutcome cmdDeleteSingleAccessCounters_Click(panels::RunScope scope);

    // With "Tüm Paneller" chosen the operator is asked first; Yes calls
    // chooseSelectedPanel (opsPanelOption(0) stays chosen afterwards).
    panels::RunOutcome cmdReadSingleAccessCounter_Click(bool allPanelsChosen,
                                                        const std::function<void()> &chooseSelectedPanel);

private:
    // The current card holder's ID for the frames; nullopt when the list
    // has no row any more or the row has no ID a panel knows.
    std::optional<int> currentId() const;
    // Tells why no frame can be sent for this card holder (no row, or an
    // ID below 1); false when it can.
    bool refusesHolder(const std::optional<CardHolderRef> &holder) const;

    panels::PanelRunServices m_s;
    CurrentCardHolder m_current;
};

} // namespace vt::records
