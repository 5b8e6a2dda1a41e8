#pragma once

// Doors and programmed relays on the doors' page (frMainWindow(2)): the
// frame of the manual door operations, and the weekly relay schedule with
// its weekday strip TabRingDays and grid grdProgRelay.
//
// Joins: the start-up's ProgRelay (the schedule of the panel in slot 1 on
// the selected weekday); the first activation's TabRingDays; the language
// change's cmdRefreshZilTakvimi_Click; the shown page (the door page marks
// its selected day tab); a panel chosen on the door page's list (its door
// names on the relay boxes, then its schedule); the start-up's
// UpdateLocalDoorsGroups (the current panel's door names, mode 2). Raises
// doorPagePanelShown whenever it sets the panel the page shows.

#include "database/rowset.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"

#include <QObject>

namespace vt::doors {

class DoorProcessFrame;
class RelayScheduleFrame;

class DoorsModule : public QObject
{
    Q_OBJECT
public:
    DoorsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

    // The shown day's rows of the weekly relay schedule.
    const db::RowSet &relaySchedule() const;
    RelayScheduleFrame &relayScheduleFrame() { return *m_schedule; }
    // The manual operations in frRelay(1).
    DoorProcessFrame &doorProcess() { return *m_doorProcess; }

    // The door names of panel-table slot `slot` as captions: mode 2 puts
    // them on chkReader and copies those onto chkProgRelay; mode 1 (the
    // access group's door rights) belongs to the groups module.
    void UpdateLocalDoorsGroups(int slot, int mode);
    // The panel whose door names the page shows; its "Seçilen Panel".
    int shownSlot() const { return m_shownSlot; }

private:
    void placePage(mainwindow::MainWindowShell &shell);
    void selectFirstWeekday();

    mainwindow::MainContext &m_ctx;
    DoorProcessFrame *m_doorProcess = nullptr;
    RelayScheduleFrame *m_schedule = nullptr;
    int m_shownSlot = 1;
};

DoorsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::doors
