#pragma once

// Access groups on the settings sub-page frSettings(1): the access-group
// page (the group list grdGroups, the door rights grdGroupsDetail, the
// editor's frames and buttons), with the inside-count buttons in its frame
// frGroupsMaxInProcess and the three panel buttons on the command channel.
//
// Joins: the start-up's ClearState (the page is built once the window's
// administrator gate is known), AccessGroups (the two grids),
// PanelListHeaders (the inside-count buttons, once the command channel
// exists) and UpdateLocalDoorsGroups; the language change
// (RefreshGroupsDetailGrid, cmdRefreshGroup_Click); the change of settings
// sub-page (dropAccessGroupEdits); the panel search's follow-ups
// (UpdateGroupsDetailTable, UpdateAllGroups); reloadAfterTimeGroups (the
// time-group lists). With somebody joined to cmdDailyPermission_Click the
// page gets the button cmdDailyPermission beside chkDailyPermission, which
// raises it for the current group.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "settings/supervisorgate.h"

#include <QObject>

namespace vt::groups {

class AccessGroupPage;

class GroupsModule : public QObject
{
    Q_OBJECT
public:
    GroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~GroupsModule() override;

    // Holds off the group list's move event while the group views are read.
    int SuspendGroupEvents = 0;

    // Null until the start-up has built it.
    AccessGroupPage *page() const { return m_page; }

private:
    SupervisorGate &gate();
    void buildPage();
    void placeMaxInButtons();
    void wirePanelButtons();
    void placeDailyPermissionButton();

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    AccessGroupPage *m_page = nullptr;
    QWidget *m_maxIn = nullptr;
};

GroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::groups
