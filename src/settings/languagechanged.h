#pragma once

// What follows a switch of language, once the language menu has translated
// the main window's captions: grids and lists laid out again with translated
// headers and the editors requeried. Each step is work of another subsystem,
// which joins the event at its step when its module is installed; the menu
// raises it and the steps run in the order below, whoever joined first.

#include "platform/event.h"

namespace vt {

enum class LanguageStep {
    InitAllFlexPanelLists = 40,   // panel lists: the three list grids' headers
    InitFlexMonitor = 50,         // live monitoring: hide FlexMonitor, rebuild, show again
    VisitorGroupCaptions = 60,    // card holders: Kapi1..Kapi4 captions of grdVisitorGroup
    RefreshGrid = 70,             // card holders
    RefreshVisitorGrid = 71,      // card holders
    RefreshAccessGrid = 72,       // access records
    RefreshGroupsDetailGrid = 73, // access groups
    RefreshMonitorGrid = 80,      // live monitoring, with its current gMonitorMode
    cmdVRefresh_Click = 90,       // card holders (visitors)
    cmdRefreshZilTakvimi_Click = 91, // programmed relays
    cmdRefreshTimeGroup_Click = 92,  // time groups
    cmdRefreshGroup_Click = 93,      // access groups
    cmdRefresh_Click = 94,           // card holders
    TabLastDaysData = 100,        // access records: select tab 3, then tab 1
};

using LanguageChanged = EventList<LanguageStep>;

} // namespace vt
