/*
 * Wires the group calendar editor and the daily-permission list into the main window. The
 * constructor registers one opener for the menu entry and joins the two context events. Each
 * opener builds its services, its model object and its dialog on the stack, then hands the dialog
 * to showOverMainWindow, which runs it modal over the whole program through runDialog. The group
 * calendar sends and the whole daily-permission dialog depend on the context's run services being
 * present.
 */
#include "timegroups/calendarsmodule.h"

#include "panels/paneloperationrun.h"
#include "timegroups/dailypermission.h"
#include "timegroups/frmdailypermission.h"
#include "timegroups/frmtimezonecalendar.h"
#include "timegroups/groupcalendar.h"
#include "timegroups/groupcalendarsend.h"

#include <QDialog>

namespace vt::timegroups {

CalendarsModule::CalendarsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context)
{
    setObjectName(QStringLiteral("calendarsModule"));
    runDialog = [](QDialog &dialog) { dialog.exec(); };

    // The menu entry and the openGroupCalendars event reach the same opener, so both refresh the
    // card-holder editor's calendar list the same way.
    m_shell.setWindowOpener(mainwindow::MenuWindow::TimeZoneCalendar, [this] { openGroupCalendars(); });
    m_ctx.events.openGroupCalendars.join(this, [this] { openGroupCalendars(); });
    m_ctx.events.cmdDailyPermission_Click.join(this, [this](const QVariant &groupNo, const QString &groupName) {
        cmdDailyPermission_Click(groupNo, groupName);
    });
}

CalendarsModule::~CalendarsModule() = default;

void CalendarsModule::showOverMainWindow(QDialog &dialog)
{
    // Not a child of the main window: a panel run's busy state disables
    // that window and would take the dialog that runs it along. Modal over
    // the whole program instead, centred on the window.
    dialog.setWindowModality(Qt::ApplicationModal);
    // Without a main window the dialog keeps its own position but is still application modal.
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
    services.reloadCalendarList = [this] { m_ctx.events.requeryCalendarList.raise(); };
    GroupCalendarEditor editor(services);
    frmTimeZoneCalendar::SendRun send;
    // The send callback is set only when run services exist at opening; otherwise the dialog gets
    // an empty SendRun.
    if (m_ctx.runServices()) {
        send = [this](panels::RunScope scope) {
            // The services are fetched again when a send starts; if they are absent by then the
            // send does nothing.
            const auto services = m_ctx.runServices();
            if (!services)
                return;
            GroupCalendarSend run(*services);
            // Only AllPanels sends to every panel; any other scope sends to the selected panel.
            if (scope == panels::RunScope::AllPanels)
                run.cmdSendCalendarZoneAllPanels_Click();
            else
                run.cmdSendCalendarSelectedPanel_Click();
        };
    }
    frmTimeZoneCalendar dialog(editor, &m_ctx.translator(), std::move(send));
    showOverMainWindow(dialog);
}

void CalendarsModule::cmdDailyPermission_Click(const QVariant &groupNo, const QString &groupName)
{
    // The start-up has made the command channel before any button answers.
    const std::optional<panels::PanelRunServices> run = m_ctx.runServices();
    if (!run)
        return;
    const DailyPermissionServices services{.run = *run, .translator = &m_ctx.translator()};
    // A refused group number has already been told to the operator by openDailyPermission, so
    // returning here shows nothing more.
    std::optional<DailyPermissionOpening> opening = openDailyPermission(groupNo, groupName, services);
    if (!opening)
        return;
    DailyPermissionList list(services, std::move(*opening));
    list.open();
    frmDailyPermission dialog(list, &m_ctx.translator());
    // The grid layout is applied before the dialog is shown, so the columns and the approval box
    // are in place at the first paint.
    dialog.UpdateDailyPermGrid();
    dialog.setWindowTitle(list.caption());
    showOverMainWindow(dialog);
}

} // namespace vt::timegroups

namespace vt::timegroups::calendars {

// The module is parented to shell.owner() in its constructor, so that owner, not the caller,
// deletes it.
CalendarsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new CalendarsModule(shell, context);
}

} // namespace vt::timegroups::calendars
