#pragma once

// Time groups on the settings sub-page frSettings(0): the time-group grid
// grdTimeGroups; and the editor's add-record flag.
//
// Joins: the start-up's ClearState and TimeGroups (the grid).

#include "database/rowset.h"
#include "database/rowsetmodel.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/startupstate.h"

#include <QObject>

namespace vt::timegroups {

class TimeGroupsModule : public QObject
{
    Q_OBJECT
public:
    TimeGroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

    // The time-group editor's add-record flag.
    int NewRecordTimeGroup = 0;

    db::RowSet &timeGroups() { return m_timeGroups; }

private:
    void placePage(mainwindow::MainWindowShell &shell);

    mainwindow::MainContext &m_ctx;
    db::RowSet m_timeGroups;
    db::RowSetModel m_timeGroupsModel{&m_timeGroups};
};

TimeGroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::timegroups
