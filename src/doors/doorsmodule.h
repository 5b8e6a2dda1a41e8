#pragma once

// Doors and programmed relays on the doors' page (frMainWindow(2)): the
// frame of the manual door operations, and the weekly relay schedule with
// its weekday strip TabRingDays and grid grdProgRelay.
//
// Joins: the start-up's ClearState and ProgRelay (the schedule of the panel
// in slot 1 on the selected weekday); the first activation's TabRingDays.

#include "database/rowset.h"
#include "database/rowsetmodel.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"

#include <QObject>

class QTabBar;

namespace vt::doors {

class DoorProcessFrame;

class DoorsModule : public QObject
{
    Q_OBJECT
public:
    DoorsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

    // The highlighted tab of TabRingDays: 1 = Monday.
    int relayWeekday = 1;

    db::RowSet &relaySchedule() { return m_relay; }
    // The manual operations in frRelay(1).
    DoorProcessFrame &doorProcess() { return *m_doorProcess; }

private:
    void placePage(mainwindow::MainWindowShell &shell);
    void selectFirstWeekday();

    mainwindow::MainContext &m_ctx;
    QTabBar *TabRingDays = nullptr;
    DoorProcessFrame *m_doorProcess = nullptr;
    db::RowSet m_relay;
    db::RowSetModel m_relayModel{&m_relay};
};

DoorsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::doors
