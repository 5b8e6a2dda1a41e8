#pragma once

// Time groups on the settings sub-page frSettings(0): the time-group page
// (the grid grdTimeGroups, the editor's boxes and buttons, the type
// settings dialog) with its three panel buttons on the command channel.
//
// Joins: the start-up's ClearState (the editor's add-record flag) and
// TimeGroups (the type list, the time groups and the grid); the language
// change (cmdRefreshTimeGroup_Click). After its save and refresh the page
// raises reloadAfterTimeGroups: the access-group tab reads its lists again.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"

#include <QObject>

namespace vt::timegroups {

class TimeGroupPage;

class TimeGroupsModule : public QObject
{
    Q_OBJECT
public:
    TimeGroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~TimeGroupsModule() override;

    // The time-group editor's add-record flag.
    int NewRecordTimeGroup = 0;

    TimeGroupPage *page() const { return m_page; }

private:
    void placePage();
    void wirePanelButtons();
    void reloadAccessGroups();

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    TimeGroupPage *m_page = nullptr;
};

TimeGroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::timegroups
