#include "groups/groupsmodule.h"

#include "groups/accessgrouppage.h"
#include "groups/accessgroupsend.h"
#include "mainwindow/windowbusy.h"
#include "panels/paneloperationrun.h"
#include "panels/panelsmodule.h"
#include "panels/progressbarrun.h"
#include "records/groupsmaxinbuttons.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QProgressBar>

namespace vt::groups {

GroupsModule::GroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context),
      m_progress(std::make_unique<panels::ProgressBarRun>(shell.control<QProgressBar>(QStringLiteral("PrBar"))))
{
    setObjectName(QStringLiteral("groupsModule"));
    mainwindow::MainEvents &events = m_ctx.events;

    using mainwindow::StartupStep;
    events.startup.join(this, StartupStep::ClearState, [this] {
        SuspendGroupEvents = 0;
        buildPage();
    });
    // Grids that cannot be read show empty; the start-up goes on.
    events.startup.join(this, StartupStep::AccessGroups, [this] { m_page->open(); });
    events.startup.join(this, StartupStep::PanelListHeaders, [this] { placeMaxInButtons(); });
    events.startup.join(this, StartupStep::UpdateLocalDoorsGroups, [this] {
        const int slot = m_ctx.panels.currentPanel();
        if (slot >= 0)
            m_page->UpdateLocalDoorsGroups(slot, 1);
    });

    events.languageChanged.join(this, LanguageStep::RefreshGroupsDetailGrid, [this] {
        if (m_page)
            m_page->RefreshGroupsDetailGrid();
    });
    events.languageChanged.join(this, LanguageStep::cmdRefreshGroup_Click, [this] {
        if (m_page)
            m_page->cmdRefreshGroup_Click();
    });
    events.TabMain_Click.join(this, mainwindow::SubPageStep::dropAccessGroupEdits, [this] {
        if (m_page)
            m_page->dropAccessGroupEdits();
    });
    events.cardHoldersChanged.join(this, mainwindow::CardHoldersChangedStep::RefreshGroupGrid, [this] {
        if (m_page)
            m_page->RefreshGroupGrid();
    });
    events.PanelTableFollowUps.join(this, panels::PanelTableFollowUp::UpdateGroupsDetailTable, [this] {
        if (m_page)
            m_page->UpdateGroupsDetailTable();
    });
    events.PanelTableFollowUps.join(this, panels::PanelTableFollowUp::UpdateAllGroups, [this] {
        if (m_page)
            m_page->UpdateAllGroups();
    });
}

GroupsModule::~GroupsModule() = default;

SupervisorGate &GroupsModule::gate()
{
    return m_shell.supervisorGate();
}

void GroupsModule::buildPage()
{
    if (m_page)
        return;
    const QString frame = QStringLiteral("frSettings(1)");
    GroupServices services{m_ctx.db, m_ctx.messages(), gate(), m_ctx.panels, SuspendGroupEvents,
                           &m_ctx.translator()};
    m_page = new AccessGroupPage(services, nullptr, m_shell.frame(frame));
    m_shell.frameRow(frame)->addWidget(m_page, 1);
    GroupFollowUps followUps;
    followUps.cmdVRefresh_Click = [this] { m_ctx.events.cmdVRefresh_Click.raise(); };
    followUps.groupsChanged = [this] { m_ctx.events.accessGroupsChanged.raise(); };
    followUps.setBusy = [busy = std::make_shared<mainwindow::WindowBusy>(m_shell, m_ctx)](bool on) {
        busy->setBusy(on);
    };
    m_page->setFollowUps(followUps);
    wirePanelButtons();
}

void GroupsModule::wirePanelButtons()
{
    panels::installPanelSends(
        *m_page, [this] { return panels::PanelsModule::runServices(m_shell, gate(), m_progress.get()); },
        &AccessGroupSend::cmdSendZoneSelectedPanel_Click, &AccessGroupSend::cmdSendTimeZoneAllPanels_Click,
        &AccessGroupSend::cmdEraseAllGroups_Click);
}

void GroupsModule::placeMaxInButtons()
{
    if (m_maxIn || !m_page)
        return;
    auto *panelsModule = m_shell.owner()->findChild<panels::PanelsModule *>();
    records::CounterServices services;
    services.channel = m_ctx.channel.get();
    services.selection = panelsModule ? &panelsModule->selection() : nullptr;
    services.messages = &m_ctx.messages();
    services.gate = &gate();
    services.progressBar = m_progress.get();
    services.db = &m_ctx.db;
    AccessGroupPage *page = m_page;
    records::CurrentAccessGroup current = [page]() -> std::optional<records::AccessGroupRef> {
        const QVariant no = page->editor().currentGroupNo();
        if (!no.isValid() || no.isNull())
            return std::nullopt;
        return records::AccessGroupRef{no.toInt(), page->editor().currentGroupName()};
    };
    QGroupBox *frame = m_page->frGroupsMaxInProcess();
    m_maxIn = new records::GroupsMaxInButtons(services, std::move(current), frame);
    auto *layout = frame->layout() ? frame->layout() : new QHBoxLayout(frame);
    layout->addWidget(m_maxIn);
}

GroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new GroupsModule(shell, context);
}

} // namespace vt::groups
