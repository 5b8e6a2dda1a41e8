#pragma once

// Group calendars and daily permissions on the main window: the group
// calendar editor frmTimeZoneCalendar behind the menu entry
// mnuTimeZoneCalendar and the card-holder page's cmdGroupCalendar (one
// opener for both), with its two sends on the main window's PrBar; and
// frmDailyPermission for the access group whose button cmdDailyPermission
// (beside chkDailyPermission on the access-group page) was pressed.
//
// Joins: openGroupCalendars (the card-holder page's button) and
// cmdDailyPermission_Click (the access-group page's). Raises
// requeryCalendarList when the group calendar editor closes.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "settings/supervisorgate.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QDialog;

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
    // group current on the access-group page (none: its number is empty).
    void cmdDailyPermission_Click(const QVariant &groupNo, const QString &groupName);

    // Shows a dialog modally; by default exec(). Tests work the dialog
    // from here instead.
    std::function<void(QDialog &)> runDialog;

private:
    void showOverMainWindow(QDialog &dialog);

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
};

} // namespace vt::timegroups

namespace vt::timegroups::calendars {

CalendarsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::timegroups::calendars
