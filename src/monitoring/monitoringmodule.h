#pragma once

// The live monitoring page (frMainWindow(0)): MonitoringPage with the board
// FlexMonitor, the mode tabs, the event list and the detail pane; the
// monitoring state the start-up puts in place; and the label on the
// window's status line that counts live events waiting unwritten.
//
// Joins: the start-up's ClearState, InitFlexMonitor's place (the board),
// RefreshMonitorGrid (the event list in mode Granted) and DoorStates (no
// door reported yet); the board's InitFlexMonitor and SelectMonitorPanel
// steps; the language steps InitFlexMonitor and RefreshMonitorGrid; the
// change of card holders' RefreshMonitorGrid.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "monitoring/monitorstate.h"

#include <QObject>
#include <memory>

namespace vt {
class SupervisorGate;
}

namespace vt::monitoring {

class MonitoringPage;
class BoardActions;

class MonitoringModule : public QObject
{
    Q_OBJECT
public:
    MonitoringModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~MonitoringModule() override;

    MonitorState &state() { return m_state; }
    MonitoringPage &page() { return *m_page; }

    // The event list again in the current monitor mode.
    void RefreshMonitorGrid();

private:
    void placePage(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

    MonitorState m_state;
    MonitoringPage *m_page = nullptr;
    std::unique_ptr<BoardActions> m_boardActions;
};

MonitoringModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::monitoring
