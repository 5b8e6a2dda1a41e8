#pragma once

// Looking after a panel's record memory without fetching it: reading how
// many records it holds (cmdReadCounter "Kayıt Sayısını Oku", shown in
// lblRecordCounter) and erasing it (cmdClearCounter "Panel Geçiş
// Hafızasını Sil") for the selected panel or every configured panel.

#include "panels/paneloperationrun.h"
#include "records/recorddownload.h"

#include <functional>

namespace vt::records {

class StatusLabel;

class RecordMemory
{
public:
    RecordMemory(const RecordServices &services, StatusLabel &lblRecordCounter);

    // The read always addresses the selected panel. With "Tüm Paneller"
    // chosen the operator is asked first; Yes calls chooseSelectedPanel
    // (opsPanelOptionR(0) stays chosen afterwards).
    panels::RunOutcome cmdReadCounter_Click(bool allPanelsChosen, const std::function<void()> &chooseSelectedPanel);

    // Administrator gate, question, then "%EM" to the selected panel or to
    // every configured slot.
    panels::RunOutcome cmdClearCounter_Click(panels::RunScope scope);

private:
    RecordServices m_s;
    StatusLabel &m_counter;
};

} // namespace vt::records
