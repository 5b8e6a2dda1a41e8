/*
 * Builds the access-group page on the settings sub-page and hooks it into the main window's event
 * chains. The constructor only joins steps; the page is created at the start-up's ClearState, so
 * most handlers check m_page and do nothing before then. buildPage hands the page its services,
 * including this module's SuspendGroupEvents by reference, and follow-ups that raise the window's
 * own events. The inside-count buttons wait for PanelListHeaders, when run services can exist.
 */
#include "groups/groupsmodule.h"

#include "groups/accessgrouppage.h"
#include "groups/accessgroupsend.h"
#include "panels/paneloperationrun.h"
#include "widgets/designsize.h"
#include "protocol/commandchannel.h"
#include "records/groupsmaxinbuttons.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>

namespace vt::groups {

GroupsModule::GroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context)
{
    setObjectName(QStringLiteral("groupsModule"));
    mainwindow::MainEvents &events = m_ctx.events;

    using mainwindow::StartupStep;
    // The shared flag is reset before the build; buildPage returns at once when the page exists,
    // so a second ClearState only clears the flag.
    events.startup.join(this, StartupStep::ClearState, [this] {
        SuspendGroupEvents = 0;
        buildPage();
    });
    // Grids that cannot be read show empty; the start-up goes on.
    events.startup.join(this, StartupStep::AccessGroups, [this] { m_page->open(); });
    events.startup.join(this, StartupStep::PanelListHeaders, [this] { placeMaxInButtons(); });
    events.startup.join(this, StartupStep::UpdateLocalDoorsGroups, [this] {
        const int slot = m_ctx.panels.currentPanel();
        // A negative slot means no current panel, and then nothing is updated.
        if (slot >= 0)
            m_page->UpdateLocalDoorsGroups(slot, 1);
    });

    events.languageChanged.join(this, LanguageStep::RefreshGroupsDetailGrid, [this] {
        if (!m_page)
            return;
        m_page->RefreshGroupsDetailGrid();
        // The window's translation leaves the door boxes' captions to the
        // page; the refresh below rebuilds them only from a door-rights row.
        m_page->editor().retranslateDoorCaptions();
    });
    events.languageChanged.join(this, LanguageStep::cmdRefreshGroup_Click, [this] {
        if (m_page)
            m_page->cmdRefreshGroup_Click();
    });
    events.TabMain_Click.join(this, mainwindow::SubPageStep::dropAccessGroupEdits, [this] {
        // Leaving the settings sub-page throws away the group editor's unsaved edits.
        if (m_page)
            m_page->dropAccessGroupEdits();
    });
    events.cmdRefreshGroup_Click.join(this, [this] {
        if (m_page)
            m_page->cmdRefreshGroup_Click();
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
    events.globalZonesChanged.join(this, [this] {
        if (m_page)
            (void)m_page->editor().globalZones().requery(m_ctx.db);
    });
    events.reloadAfterTimeGroups.join(this, [this] {
        if (m_page)
            m_page->reloadAfterTimeGroups();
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
    // The page gets a reference to SuspendGroupEvents, so the page and this module read and write
    // the same int.
    GroupServices services{m_ctx.db, m_ctx.messages(), gate(), m_ctx.panels, SuspendGroupEvents,
                           &m_ctx.translator()};
    // The frame is the page's parent; the page is then added to that frame's row with stretch 1.
    m_page = new AccessGroupPage(services, nullptr, m_shell.frame(frame));
    m_shell.frameRow(frame)->addWidget(m_page, 1);
    GroupFollowUps followUps;
    followUps.cmdVRefresh_Click = [this] { m_ctx.events.cmdVRefresh_Click.raise(); };
    followUps.groupsChanged = [this] { m_ctx.events.accessGroupsChanged.raise(); };
    followUps.setBusy = [this](bool on) {
        // m_ctx.busy is checked on each call, so without a busy indicator the page's busy requests
        // do nothing.
        if (m_ctx.busy)
            m_ctx.busy->setBusy(on);
    };
    m_page->setFollowUps(followUps);
    wirePanelButtons();
    placeDailyPermissionButton();
}

void GroupsModule::placeDailyPermissionButton()
{
    // Only handlers joined before the page is built produce the button; a later join gets none.
    if (m_ctx.events.cmdDailyPermission_Click.isEmpty())
        return;
    QPushButton *button = ui::button("cmdDailyPermission", QStringLiteral("Günlük Geçiş Listesi (Hergün Güncellenmelidir)"),
                                     m_page->frGeneralGroupSettings());
    m_page->placeBesideDailyPermission(button);
    connect(button, &QPushButton::clicked, this, [this] {
        // The group number and name are read at click time, so the event carries the editor's
        // current group.
        m_ctx.events.cmdDailyPermission_Click.raise(m_page->editor().currentGroupNo(),
                                                    m_page->editor().currentGroupName());
    });
}

void GroupsModule::wirePanelButtons()
{
    // A function is passed rather than the services themselves, so each send reads
    // m_ctx.runServices() when it runs.
    panels::installPanelSends(
        *m_page, [this] { return m_ctx.runServices(); },
        &AccessGroupSend::cmdSendZoneSelectedPanel_Click, &AccessGroupSend::cmdSendTimeZoneAllPanels_Click,
        &AccessGroupSend::cmdEraseAllGroups_Click);
}

void GroupsModule::placeMaxInButtons()
{
    const std::optional<panels::PanelRunServices> services = m_ctx.runServices();
    // The buttons are placed once; without a page or run services this call does nothing.
    if (m_maxIn || !m_page || !services)
        return;
    AccessGroupPage *page = m_page;
    records::CurrentAccessGroup current = [page]() -> std::optional<records::AccessGroupRef> {
        const QVariant no = page->editor().currentGroupNo();
        // An invalid or Null number, as a new unsaved group has, gives no group to the buttons.
        if (!no.isValid() || no.isNull())
            return std::nullopt;
        return records::AccessGroupRef{no.toInt(), page->editor().currentGroupName()};
    };
    QGroupBox *frame = m_page->frGroupsMaxInProcess();
    m_maxIn = new records::GroupsMaxInButtons(*services, std::move(current), frame);
    // The frame's own layout is reused when it has one; otherwise a horizontal layout is created
    // on the frame.
    auto *layout = frame->layout() ? frame->layout() : new QHBoxLayout(frame);
    layout->addWidget(m_maxIn);
}

GroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    // The QObject parent is shell.owner(), so the module is deleted along with it.
    return new GroupsModule(shell, context);
}

} // namespace vt::groups
