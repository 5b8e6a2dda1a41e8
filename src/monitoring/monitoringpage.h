#pragma once

// The live monitoring page: the board (FlexMonitor) with its details switch
// (chkAllDetails) and options button (cmdMonitorSetup), the tab strip of
// monitor modes (TabMonitoring), the event list as a data grid (grdMonitor)
// or colour-coded list (flexAccessRecords), and the detail pane of the
// current record (lblMonLabels(0..12), txtMonFields(0..12), picMonitorA).
//
// It stands on its own with the services it is given; the main window
// places it, forwards the board's and list's public operations to board()
// and lists(), and installs the openers of the windows built elsewhere.

#include "monitoring/eventpictures.h"
#include "monitoring/monitorboard.h"
#include "monitoring/monitorlists.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStyledItemDelegate;
class QTabBar;
class QTableView;

namespace vt {
class MessageService;
class PanelTable;
class SupervisorGate;
class Translator;
namespace db {
class Database;
}
namespace grid {
class GridModel;
}
namespace panels {
struct StationAccess;
}
} // namespace vt

namespace vt::monitoring {

class FlexMonitorView;
class ColourListModel;
class EventPictureBox;

struct MonitoringServices
{
    const db::Database &db;
    const PanelTable &panels;
    const panels::StationAccess &station;
    const DoorStates &lineState;   // gDoorLineState
    const DoorStates &doorState;   // gDoorState
    const Translator &translator;
    MessageService &messages;
    SupervisorGate &gate;
    QString dataFolder;                     // Resimler/Cam1.ico is read from here
    int *monitorMode = nullptr;             // gMonitorMode; null: the page's own
    int *fillingAccessRecords = nullptr;    // gFillingAccessRecords; null: the page's own
    // Where the station reads photos and snapshots, asked at each showing
    // (the station's role and the mounts can change); null: a SERVER's own
    // folders under dataFolder.
    std::function<PictureFolders()> pictureFolders;
};

class MonitoringPage : public QWidget
{
    Q_OBJECT
public:
    explicit MonitoringPage(const MonitoringServices &services, QWidget *parent = nullptr);
    ~MonitoringPage() override;

    MonitorBoard &board() { return *m_board; }
    MonitorLists &lists() { return *m_lists; }

    // The main window's public operations, forwarded. Every rebuild of the
    // board keeps what the panels reported (MonitorBoard::rebuildKeepingState).
    void InitFlexMonitor();
    void UpdateStatusData(int TP) { m_board->UpdateStatusData(TP); }
    void UpdateMesajData(const QString &TMesaj, int TP) { m_board->UpdateMesajData(TMesaj, TP); }
    void SelectMonitorPanel(int TMPIndex) { m_board->SelectMonitorPanel(TMPIndex); }
    void RefreshMonitorGrid(int TDisplayOption) { m_lists->RefreshMonitorGrid(TDisplayOption); }
    // The language changed: the board rebuilt, the list and captions again.
    void languageChanged();

    // Handlers.
    void chkAllDetails_Click();
    void cmdMonitorSetup_Click();
    void TabMonitoring_Click(int tab);

    // Marks tab 1..10 of TabMonitoring without choosing it: a live event
    // flags the list of its kind while the operator watches another one.
    // Out-of-range tabs are ignored.
    void markMonitorTab(int tab);
    bool isMonitorTabMarked(int tab) const;

    // The photo and snapshot of the current record in the picture frames,
    // and the direction field's colour: on every move of the current record
    // (not while the colour-coded list fills) and on every pick of a view.
    void ShowMonitorPictures();
    // The look-back tabs (1..3): marks the picked one and lists the current
    // monitor mode again.
    void TabLastDays_Click(int tab);
    // A click in the colour-coded list: its event becomes the current
    // record; the list's current column stays.
    void flexAccessRecords_Click();
    EventPictureBox &pictureBox() { return *m_pictureBox; }

    // Shows the live-monitoring options dialog; the button is disabled
    // until one is installed.
    void setMonitorSetupOpener(std::function<void()> open);
    // The Kart ID cell button of the undefined-card list; shown only while
    // a handler is installed. The clicked row is the current record then.
    void setCardButtonHandler(std::function<void()> handler);
    // The button "Tüm Paneller Tüm Alarmlar İptal"; disabled until a
    // handler is installed.
    void setClearFireAlarmHandler(std::function<void()> handler);

    // The live intake's two controls: "Anlık Güncelle" and the status refresh.
    QCheckBox *refreshAtOnceBox() const { return chkRefreshAtOnce; }
    QPushButton *refreshStatusButton() const { return cmdRefreshStatus; }

    QLabel *picMonitor() const { return m_picMonitor; }
    QLabel *picMonitorLive() const { return m_picMonitorLive; }

signals:
    // Clicks on the board, for the board's own handlers.
    void boardClicked(int row, int column);
    void boardDoubleClicked(int row, int column);

private:
    void showList();
    void showDetail();
    void cardButtonClicked(int row);
    QString T(const QString &text) const;
    // The board's tooltip in the current language.
    void setBoardToolTip();
    // A build that could not read the door cameras, told once.
    void tellBoardBuilt(const db::Status &built);

    const MonitoringServices m_services;
    MonitorBoard *m_board;
    MonitorLists *m_lists;
    std::function<void()> m_openMonitorSetup;
    std::function<void()> m_cardButton;
    std::function<void()> m_clearFireAlarm;

    FlexMonitorView *FlexMonitor;
    QCheckBox *chkAllDetails;
    QPushButton *cmdMonitorSetup;
    QCheckBox *chkRefreshAtOnce;
    QPushButton *cmdRefreshStatus;
    QPushButton *cmdClearFireAlarm = nullptr;
    QTabBar *TabMonitoring;
    QTableView *grdMonitor;
    QTableView *flexAccessRecords;
    grid::GridModel *m_gridModel;
    QStyledItemDelegate *m_buttonDelegate;
    ColourListModel *m_colourModel;
    std::array<QLabel *, DetailPane::kFields> lblMonLabels{};
    std::array<QLabel *, DetailPane::kFields> txtMonFields{};
    QFrame *picMonitorA;
    QLabel *m_picMonitor;
    QLabel *m_picMonitorLive;
    EventPictureBox *m_pictureBox;
    QTabBar *TabLastDays;
    bool m_syncing = false;
};

} // namespace vt::monitoring
