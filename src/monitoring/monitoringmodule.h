#pragma once

// The live monitoring page (frMainWindow(0)): the board FlexMonitor and the
// event panel picRecords with its picture, the event grid and the coloured
// event list; and the monitoring state the start-up puts in place.
//
// Joins: the start-up's ClearState, RefreshMonitorGrid (the event list in
// mode Granted) and DoorStates (no door reported yet); the board's
// SelectMonitorPanel step (panel 1 is the monitored panel).

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/startupstate.h"
#include "monitoring/monitorstate.h"

#include <QObject>

namespace vt::monitoring {

class MonitoringModule : public QObject
{
    Q_OBJECT
public:
    MonitoringModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

    MonitorState &state() { return m_state; }

private:
    void placePage(mainwindow::MainWindowShell &shell);

    MonitorState m_state;
};

MonitoringModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::monitoring
