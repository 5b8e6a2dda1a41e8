#include "timegroups/timegroupsmodule.h"

#include "groups/accessgrouppage.h"
#include "groups/groupsmodule.h"
#include "panels/paneloperationrun.h"
#include "panels/panelsmodule.h"
#include "panels/progressbarrun.h"
#include "timegroups/timegrouppage.h"
#include "timegroups/timegroupsend.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QProgressBar>

namespace vt::timegroups {

TimeGroupsModule::TimeGroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context),
      m_progress(std::make_unique<panels::ProgressBarRun>(shell.sharedControls().PrBar))
{
    setObjectName(QStringLiteral("timeGroupsModule"));
    placePage();

    using mainwindow::StartupStep;
    m_ctx.events.startup.join(this, StartupStep::ClearState, [this] { NewRecordTimeGroup = 0; });
    // A list that cannot be read shows empty; the start-up goes on.
    m_ctx.events.startup.join(this, StartupStep::TimeGroups, [this] { m_page->open(); });
    m_ctx.events.languageChanged.join(this, LanguageStep::cmdRefreshTimeGroup_Click,
                                      [this] { m_page->cmdRefreshTimeGroup_Click(); });
}

TimeGroupsModule::~TimeGroupsModule() = default;

SupervisorGate &TimeGroupsModule::gate()
{
    return m_shell.supervisorGate();
}

void TimeGroupsModule::placePage()
{
    const QString frame = QStringLiteral("frSettings(0)");
    TimeGroupServices services{m_ctx.db, m_ctx.messages(), &m_ctx.translator()};
    m_page = new TimeGroupPage(services, m_shell.frame(frame));
    m_shell.frameRow(frame)->addWidget(m_page, 1);
    m_page->setFollowUps(TimeGroupFollowUps{[this] { reloadAccessGroups(); }});
    wirePanelButtons();
}

void TimeGroupsModule::reloadAccessGroups()
{
    auto *groupsModule = m_shell.owner()->findChild<groups::GroupsModule *>();
    if (groupsModule && groupsModule->page())
        groupsModule->page()->reloadAfterTimeGroups();
}

void TimeGroupsModule::wirePanelButtons()
{
    panels::installPanelSends(
        *m_page, [this] { return panels::PanelsModule::runServices(m_shell, gate(), m_progress.get()); },
        &TimeGroupSend::cmdSendTimeGroups_Click, &TimeGroupSend::cmdSendTimeGroupsAllPanels_Click,
        &TimeGroupSend::cmdEraseAllTimeGroups_Click);
}

TimeGroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new TimeGroupsModule(shell, context);
}

} // namespace vt::timegroups
