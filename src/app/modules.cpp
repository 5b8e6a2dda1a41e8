#include "app/modules.h"

#include "cardholders/cardholdersmodule.h"
#include "devices/devicesmodule.h"
#include "doors/doorsmodule.h"
#include "groups/groupsmodule.h"
#include "masterdata/masterdatamodule.h"
#include "monitoring/monitoringmodule.h"
#include "panellists/panellistsmodule.h"
#include "panelsettings/panelsettingsmodule.h"
#include "records/recordsmodule.h"
#include "reports/reportsmodule.h"
#include "timegroups/calendarsmodule.h"
#include "timegroups/timegroupsmodule.h"

namespace vt::mainwindow {

void installModules(MainWindowShell &shell, MainContext &context)
{
    panellists::install(shell, context);
    panelsettings::install(shell, context);
    monitoring::install(shell, context);
    timegroups::install(shell, context);
    groups::install(shell, context);
    timegroups::calendars::install(shell, context);
    cardholders::install(shell, context);
    records::install(shell, context);
    doors::install(shell, context);
    devices::install(shell, context);
    reports::install(shell, context);
    masterdata::install(shell, context);
}

} // namespace vt::mainwindow
