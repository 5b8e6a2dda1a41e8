#pragma once

// The time groups on the panels: the three panel buttons of the time-group
// sub-page, each on the panel-operation run's road (question first, then
// the administrator gate).
//   cmdSendTimeGroups           "Seçilen Panele Gönder": every stored time
//                               group to the selected panel, its memory not
//                               erased first; the rows are read once the
//                               panel is connected
//   cmdSendTimeGroupsAllPanels  "Tüm Panellere Gönder": the rows read before
//                               anything else; per configured slot "%EG",
//                               then every row
//   cmdEraseAllTimeGroups       "Seçilen Panel Zaman Bölge Hafızasını Sil":
//                               "%EG" to the selected panel
// The rows are what TimeGroups holds when the run starts, in ascending
// Zaman Grup No; edits not saved yet are not sent. A row whose record
// cannot be built is sent nowhere and counts as not accepted. Nothing is
// written to the database.

#include "panels/paneloperationrun.h"

namespace vt::timegroups {

using TimeGroupPanelServices = panels::PanelRunServices;

class TimeGroupSend
{
public:
    explicit TimeGroupSend(const TimeGroupPanelServices &services);

    panels::RunOutcome cmdSendTimeGroups_Click();
    panels::RunOutcome cmdSendTimeGroupsAllPanels_Click();
    panels::RunOutcome cmdEraseAllTimeGroups_Click();

private:
    panels::RunOutcome send(panels::RunScope scope);

    TimeGroupPanelServices m_s;
};

} // namespace vt::timegroups
