#pragma once

// Group calendars and daily permissions on the main window: the group
// calendar editor frmTimeZoneCalendar behind the menu entry
// mnuTimeZoneCalendar and the card-holder page's cmdGroupCalendar (one
// opener for both), with its two sends on the main window's PrBar; and the
// button cmdDailyPermission beside chkDailyPermission on the access-group
// page, which opens frmDailyPermission for the current group.
//
// Joins: the start-up's ClearState (the button is placed on the access-group
// page once that page is built; the card-holder page gets the opener).

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "settings/supervisorgate.h"

#include <QObject>
#include <functional>
#include <memory>

class QDialog;
class QPushButton;

namespace vt::panels {
class RunProgress;
}

namespace vt::timegroups {

class CalendarsModule : public QObject
{
    Q_OBJECT
public:
    CalendarsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~CalendarsModule() override;

    // The group calendar editor, modal; the opener of the menu entry and
    // of cmdGroupCalendar (each refreshes the card-holder editor after it).
    void openGroupCalendars();
    // cmdDailyPermission_Click: the daily-permission list of the access
    // group current on the access-group page.
    void cmdDailyPermission_Click();

    // Null until the start-up has placed it.
    QPushButton *cmdDailyPermission() const { return m_cmdDailyPermission; }

    // Shows a dialog modally; by default exec(). Tests work the dialog
    // from here instead.
    std::function<void(QDialog &)> runDialog;

private:
    SupervisorGate &gate();
    void showOverMainWindow(QDialog &dialog);
    void placeDailyPermissionButton();
    void installCardHolderOpener();
    int *cancelRequested() const;

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    // Used only while the window has no gate of its own: it refuses.
    std::unique_ptr<panels::RunProgress> m_progress;
    QPushButton *m_cmdDailyPermission = nullptr;
};

} // namespace vt::timegroups

namespace vt::timegroups::calendars {

// Installed after the access groups, so the access-group page exists when
// the start-up places the button on it.
CalendarsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::timegroups::calendars
