#include "timegroups/calendarsmodule.h"

#include "cardholders/cardholderpage.h"
#include "cardholders/cardholdersmodule.h"
#include "groups/accessgrouppage.h"
#include "groups/groupsmodule.h"
#include "panels/paneloperationrun.h"
#include "panels/panelsmodule.h"
#include "panels/progressbarrun.h"
#include "platform/designsize.h"
#include "timegroups/dailypermission.h"
#include "timegroups/frmdailypermission.h"
#include "timegroups/frmtimezonecalendar.h"
#include "timegroups/groupcalendar.h"
#include "timegroups/groupcalendarsend.h"

#include <QDialog>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

namespace vt::timegroups {

CalendarsModule::CalendarsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context),
      m_progress(std::make_unique<panels::ProgressBarRun>(shell.sharedControls().PrBar))
{
    setObjectName(QStringLiteral("calendarsModule"));
    runDialog = [](QDialog &dialog) { dialog.exec(); };

    m_shell.setWindowOpener(mainwindow::MenuWindow::TimeZoneCalendar, [this] { openGroupCalendars(); });
    // The access-group page is built at this step, before this handler.
    m_ctx.events.startup.join(this, mainwindow::StartupStep::ClearState, [this] {
        placeDailyPermissionButton();
        installCardHolderOpener();
    });
}

CalendarsModule::~CalendarsModule() = default;

SupervisorGate &CalendarsModule::gate()
{
    return m_shell.supervisorGate();
}

int *CalendarsModule::cancelRequested() const
{
    auto *cardHolders = m_shell.owner()->findChild<cardholders::CardHoldersModule *>();
    return cardHolders ? &cardHolders->editors().gCancelRequested : nullptr;
}

void CalendarsModule::placeDailyPermissionButton()
{
    if (m_cmdDailyPermission)
        return;
    auto *groupsModule = m_shell.owner()->findChild<groups::GroupsModule *>();
    groups::AccessGroupPage *page = groupsModule ? groupsModule->page() : nullptr;
    if (!page)
        return;
    m_cmdDailyPermission = ui::button("cmdDailyPermission", QStringLiteral("Günlük Geçiş Listesi (Hergün Güncellenmelidir)"),
                                      page->frGeneralGroupSettings());
    page->placeBesideDailyPermission(m_cmdDailyPermission);
    connect(m_cmdDailyPermission, &QPushButton::clicked, this, [this] { cmdDailyPermission_Click(); });
}

void CalendarsModule::installCardHolderOpener()
{
    auto *cardHolders = m_shell.owner()->findChild<cardholders::CardHoldersModule *>();
    if (cardHolders && cardHolders->cardHolderPage())
        cardHolders->cardHolderPage()->setWindowOpener(cardholders::CardHolderPage::Opener::GroupCalendar,
                                                       [this] { openGroupCalendars(); });
}

void CalendarsModule::showOverMainWindow(QDialog &dialog)
{
    // Not a child of the main window: a panel run's busy state disables
    // that window and would take the dialog that runs it along. Modal over
    // the whole program instead, centred on the window.
    dialog.setWindowModality(Qt::ApplicationModal);
    if (QWidget *main = m_shell.window()) {
        dialog.adjustSize();
        QRect r = dialog.frameGeometry();
        r.moveCenter(main->frameGeometry().center());
        dialog.move(r.topLeft());
    }
    runDialog(dialog);
}

void CalendarsModule::openGroupCalendars()
{
    GroupCalendarServices services{m_ctx.db, m_ctx.messages(), &m_ctx.translator(), {}};
    // The dialog's end reads the list behind the card-holder editor's
    // cmbTakvim again.
    services.reloadCalendarList = [this] {
        auto *cardHolders = m_shell.owner()->findChild<cardholders::CardHoldersModule *>();
        if (cardHolders && cardHolders->cardHolderPage())
            cardHolders->cardHolderPage()->editor().requeryLookups(
                {cardholders::CardHolderEditor::Lookup::Calendars});
    };
    GroupCalendarEditor editor(services);
    frmTimeZoneCalendar::SendRun send;
    if (panels::PanelsModule::runServices(m_shell, gate(), m_progress.get())) {
        send = [this](panels::RunScope scope) {
            const auto services = panels::PanelsModule::runServices(m_shell, gate(), m_progress.get());
            if (!services)
                return;
            GroupCalendarSend run(*services);
            if (scope == panels::RunScope::AllPanels)
                run.cmdSendCalendarZoneAllPanels_Click();
            else
                run.cmdSendCalendarSelectedPanel_Click();
        };
    }
    frmTimeZoneCalendar dialog(editor, &m_ctx.translator(), std::move(send));
    showOverMainWindow(dialog);
}

void CalendarsModule::cmdDailyPermission_Click()
{
    auto *groupsModule = m_shell.owner()->findChild<groups::GroupsModule *>();
    groups::AccessGroupPage *page = groupsModule ? groupsModule->page() : nullptr;
    auto *panelsModule = m_shell.owner()->findChild<panels::PanelsModule *>();
    DailyPermissionServices services{m_ctx.db,
                                     m_ctx.messages(),
                                     gate(),
                                     m_ctx.channel.get(),
                                     panelsModule ? &panelsModule->selection() : nullptr,
                                     cancelRequested(),
                                     &m_ctx.translator()};
    const QVariant groupNo = page ? page->editor().currentGroupNo() : QVariant();
    const QString groupName = page ? page->editor().currentGroupName() : QString();
    std::optional<DailyPermissionOpening> opening = openDailyPermission(groupNo, groupName, services);
    if (!opening)
        return;
    DailyPermissionList list(services, std::move(*opening));
    list.open();
    frmDailyPermission dialog(list, &m_ctx.translator());
    dialog.UpdateDailyPermGrid();
    dialog.setWindowTitle(list.caption());
    showOverMainWindow(dialog);
}

} // namespace vt::timegroups

namespace vt::timegroups::calendars {

CalendarsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new CalendarsModule(shell, context);
}

} // namespace vt::timegroups::calendars
