/*
 * Puts the time-group page into the settings frame frSettings(0) and connects it to the
 * application's start-up, language and reload events through the shared MainContext. The
 * constructor places the page, which also installs the three panel-send buttons, then joins the
 * events that reset the add-record flag, open the page and refresh it.
 */
#include "timegroups/timegroupsmodule.h"

#include "panels/paneloperationrun.h"
#include "timegroups/timegrouppage.h"
#include "timegroups/timegroupsend.h"

#include <QBoxLayout>
#include <QGroupBox>

namespace vt::timegroups {

TimeGroupsModule::TimeGroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context)
{
    setObjectName(QStringLiteral("timeGroupsModule"));
    placePage();

    using mainwindow::StartupStep;
    // Joined after placePage, so m_page exists when these steps run.
    m_ctx.events.startup.join(this, StartupStep::ClearState, [this] { NewRecordTimeGroup = 0; });
    // A list that cannot be read shows empty; the start-up goes on.
    m_ctx.events.startup.join(this, StartupStep::TimeGroups, [this] { m_page->open(); });
    m_ctx.events.languageChanged.join(this, LanguageStep::cmdRefreshTimeGroup_Click,
                                      [this] { m_page->cmdRefreshTimeGroup_Click(); });
}

TimeGroupsModule::~TimeGroupsModule() = default;

void TimeGroupsModule::placePage()
{
    const QString frame = QStringLiteral("frSettings(0)");
    TimeGroupServices services{m_ctx.db, m_ctx.messages(), &m_ctx.translator()};
    // Parented to frSettings(0) and added to its row with stretch 1, so it takes the frame's free
    // room.
    m_page = new TimeGroupPage(services, m_shell.frame(frame));
    m_shell.frameRow(frame)->addWidget(m_page, 1);
    // The page calls this after its save and refresh; raising reloadAfterTimeGroups asks other
    // tabs to reread their lists.
    m_page->setFollowUps(TimeGroupFollowUps{[this] { reloadAccessGroups(); }});
    wirePanelButtons();
}

void TimeGroupsModule::reloadAccessGroups()
{
    m_ctx.events.reloadAfterTimeGroups.raise();
}

void TimeGroupsModule::wirePanelButtons()
{
    panels::installPanelSends(
        *m_page, [this] { return m_ctx.runServices(); },
        &TimeGroupSend::cmdSendTimeGroups_Click, &TimeGroupSend::cmdSendTimeGroupsAllPanels_Click,
        &TimeGroupSend::cmdEraseAllTimeGroups_Click);
}

TimeGroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new TimeGroupsModule(shell, context);
}

} // namespace vt::timegroups
