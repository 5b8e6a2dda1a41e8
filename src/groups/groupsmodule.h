#pragma once

// Access groups on the settings sub-page frSettings(1): the group list
// grdGroups, the door rights grdGroupsDetail of the first group, and the
// frames of the group editor; and the editor's SuspendGroupEvents switch.
//
// Joins: the start-up's ClearState and AccessGroups (the two grids).

#include "database/rowset.h"
#include "database/rowsetmodel.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/startupstate.h"

#include <QObject>

namespace vt::groups {

class GroupsModule : public QObject
{
    Q_OBJECT
public:
    GroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

    // Holds off the group list's move event while the start-up fills it.
    int SuspendGroupEvents = 0;

    db::RowSet &accessGroups() { return m_groups; }
    db::RowSet &doorRights() { return m_doorRights; }

private:
    void placePage(mainwindow::MainWindowShell &shell);
    void openViews();

    mainwindow::MainContext &m_ctx;
    db::RowSet m_groups;
    db::RowSetModel m_groupsModel{&m_groups};
    db::RowSet m_doorRights;
    db::RowSetModel m_doorRightsModel{&m_doorRights};
};

GroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::groups
