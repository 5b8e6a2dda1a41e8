#pragma once

// The controls of the weekly programmed-relay schedule in the door page's
// frame frRelay(0): the weekday strip TabRingDays, the grid grdProgRelay of
// the shown day, the controls bound to its current row, and the editing
// and transfer buttons. The logic lives in RelaySchedule and the transfer
// functions; this frame only wires them to the controls and the window.

#include "doors/relayschedule.h"
#include "widgets/gridmodel.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTableView;
class QTimeEdit;

namespace vt {
class WidgetBinder;
}
namespace vt::mainwindow {
class MainContext;
}

namespace vt::doors {

class RelayScheduleFrame : public QWidget
{
    Q_OBJECT
public:
    RelayScheduleFrame(mainwindow::MainContext &context, QWidget *parent);
    ~RelayScheduleFrame() override;

    RelaySchedule &schedule() { return m_schedule; }
    // The weekday of the selected tab: 1 Monday .. 7 Sunday.
    int selectedDay() const;

    // The start-up's load: the panel in slot 1 on the selected day; the copy
    // button is left as it is.
    void loadAtStartup();
    // The panel chosen on the door page's list: the current panel's rows on
    // the selected day. From then on the frame shows that panel, whatever
    // moves the selection on other pages, until another panel is chosen
    // here: a day tab, the copy, the clear and the transfer all act on it.
    void panelChosen();
    // The panel table was built again (a search, a settings save): the slot
    // on show may hold another panel now, whose week is then loaded.
    void panelTableReloaded();
    // The slot whose week is on show.
    int shownSlot() const { return m_shownSlot; }
    void TabRingDays_Click();
    // The door page became the shown page: its selected day tab is marked.
    void highlightSelectedDay();
    void InitProgRelayGrid();

    void cmdUpdateZilTakvimi_Click();
    // The language change's re-read ("Güncelle" itself tells a read that
    // fails; this keeps the rows untold).
    void cmdRefreshZilTakvimi_Click();
    void cmdCopyFromMonday_Click();
    void cmdClearAll_Click();
    void cmdSendCalendar_Click();
    void cmdReceiveCalendar_Click();

    QTabBar *TabRingDays = nullptr;
    QTableView *grdProgRelay = nullptr;
    // Over the grid, while the week could not be read at the start.
    QLabel *lblUnread = nullptr;
    QCheckBox *chkTimeUsed = nullptr;
    std::array<QTimeEdit *, 2> dtTime{};
    std::array<QCheckBox *, 4> chkProgRelay{};
    std::array<QCheckBox *, 4> chkMasterRelayDB{};
    QPushButton *cmdUpdateZilTakvimi = nullptr;
    QPushButton *cmdRefreshZilTakvimi = nullptr;
    QPushButton *cmdCopyFromMonday = nullptr;
    QPushButton *cmdClearAll = nullptr;
    QPushButton *cmdSendCalendar = nullptr;
    QPushButton *cmdReceiveCalendar = nullptr;

private:
    void build();
    // Loads a day of the panel in a slot from the panel list or a day tab:
    // the copy button follows the selected day. False when the shown day
    // stays (its edits refused, or the new day not read): its tab is
    // selected again.
    bool loadShown(int slot, int day);
    // The panel number whose rows are on show.
    int shownPanelNo() const;
    // The grid's row follows the model's current row, and back.
    void showCurrentRow();

    mainwindow::MainContext &m_ctx;
    RelaySchedule m_schedule;
    grid::GridModel m_gridModel;
    WidgetBinder *m_binder = nullptr;
    int m_rememberedTab = -1;   // the tab TabRingDays_Click marked last
    int m_shownSlot = 1;
};

} // namespace vt::doors
