/*
 * Installs every subsystem's module on the shell in one fixed order, and that order is also the
 * order in which modules joining the same step of an event run. Only when loopbackTerminals is set
 * and the devices install returns a module does the other-devices panel get LoopbackBioOffice and
 * LoopbackZkControl drivers aimed at terminalPort. Otherwise setDrivers is not called here.
 */
#include "app/modules.h"

#include "cardholders/cardholdersmodule.h"
#include "devices/devicesmodule.h"
#include "devices/otherdevicespanel.h"
#include "devices/terminaldrivers.h"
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

#include <memory>

namespace vt::mainwindow {

void installModules(MainWindowShell &shell, MainContext &context, const ModuleOptions &options)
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
    devices::DevicesModule *devicesModule = devices::install(shell, context);
    // A null devicesModule skips the loopback drivers rather than dereferencing it.
    if (options.loopbackTerminals && devicesModule) {
        auto bioOffice = std::make_unique<devices::LoopbackBioOffice>();
        bioOffice->setDefaultPort(options.terminalPort);
        auto zk = std::make_unique<devices::LoopbackZkControl>();
        zk->setDefaultPort(options.terminalPort);
        devicesModule->otherDevices().setDrivers(std::move(bioOffice), std::move(zk));
    }
    reports::install(shell, context);
    masterdata::install(shell, context);
}

} // namespace vt::mainwindow
