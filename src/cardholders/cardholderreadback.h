#pragma once

// Reading card holders back from the current panel into Users: "Tümünü Al"
// (every ID of the range, one "%UC" each) and "Seçileni Al" (the card
// holder the editor shows; ID 1 when the editor has no row). What the panel
// returns overwrites the panel's columns of the card holder with that ID,
// or adds the card holder when Users has none; names, photos and the other
// personal columns are never touched, nothing is deleted.
//
// Both go the panel-operation run's road with these departures: the scope
// question first ("Tüm Paneller" becomes "Seçilen Panel", one pass for the
// current panel), the range check before the confirmation, no selection,
// no follow-up command, the lists refreshed at the end (and after No to a
// failed ID).
//
// A failed ID is one the panel did not answer, answered wrongly, gave a
// card field that is no number, or whose write the database refused. The
// range asks whether to go on; the selected read says "Hata, İşlem
// tamamlanamadı!" and writes nothing. An empty panel slot, or a card below
// 1, writes nothing and asks nothing. The writes of a range run go in
// batches of at most kReadbackCommitEvery IDs, each one transaction; a
// batch is committed before every question to the operator, at the end and
// at every stop, so what was read before a stop stays and no question
// waits with the database held. A refused commit says "Hata, İşlem
// tamamlanamadı!" and ends the run.

#include "cardholders/cardholderpanelservices.h"
#include "panels/paneloperationrun.h"

namespace vt::cardholders {

// IDs read back between two commits of "Tümünü Al", at most.
inline constexpr int kReadbackCommitEvery = 500;

class CardHolderReadback
{
public:
    explicit CardHolderReadback(const PanelOpsServices &services);

    // "Tümünü Al" (the range's wholeList is not read).
    panels::RunOutcome cmdReceiveUser_Click(const IdRangeInput &range);
    // "Seçileni Al".
    panels::RunOutcome cmdReceiveUserSelected_Click();

private:
    // The scope question; false when the operator keeps "Tüm Paneller".
    bool onlySelectedPanel();
    void refresh();

    PanelOpsServices m_s;
};

} // namespace vt::cardholders
