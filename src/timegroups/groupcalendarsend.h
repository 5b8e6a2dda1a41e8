#pragma once

// The group calendars on the panels: the two send buttons of the group
// calendar editor, each on the panel-operation run's road.
//   cmdSendCalendarSelectedPanel  "Seçilen Panele Gönder": the calendars are
//                                 read once the panel is connected; the
//                                 closing message comes while the main
//                                 window is still busy
//   cmdSendCalendarZoneAllPanels  "Tüm Panellere Gönder": read once before
//                                 anything else; the closing message comes
//                                 after the busy state has ended
// One "%CZ" per calendar (numbered below 9, ascending) and panel, from the
// rows as saved: an edit the editor has not written yet is not sent.
// Nothing is erased on a panel first, nothing is written to the database.

#include "panels/paneloperationrun.h"

namespace vt::timegroups {

using CalendarPanelServices = panels::PanelRunServices;

class GroupCalendarSend
{
public:
    explicit GroupCalendarSend(const CalendarPanelServices &services);

    panels::RunOutcome cmdSendCalendarSelectedPanel_Click();
    panels::RunOutcome cmdSendCalendarZoneAllPanels_Click();

private:
    panels::RunOutcome send(panels::RunScope scope);

    CalendarPanelServices m_s;
};

} // namespace vt::timegroups
