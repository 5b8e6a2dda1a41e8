#pragma once

// frmMain: the main window. Four pages on the tab strip TabMainWindow
// ("Canlı İzleme", "Ziyaretçiler", "Kapı İşlemleri", "Sistem Ayarları"),
// the fourth with four settings sub-pages on TabMain; the banner with the
// progress bar and the clock; the menus that open the secondary windows.
//
// The window is the program's start-up (Form_Load runs the StartupSequence
// with the window's hooks) and its end (Form_Unload). Page contents that
// belong to other parts of the program are reached through the named
// controls; the windows the menus open are installed with setWindowOpener
// as they are built, and a menu item without one stays disabled.

#include "mainwindow/clocktimer.h"
#include "mainwindow/shutdown.h"
#include "mainwindow/startup.h"
#include "mainwindow/startupviews.h"
#include "protocol/commandchannel.h"
#include "settings/languagehooks.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;
class QTimeEdit;

namespace vt {
class LanguageMenu;
class SupervisorGate;
namespace panels {
class PanelSearch;
class PanelSelection;
} // namespace panels
} // namespace vt

namespace vt::mainwindow {

// The secondary windows of the menus.
enum class MenuWindow {
    Sirketler,              // mnuSirket, frmSirketler
    Departmanlar,           // mnuDepartman, frmDepartmanlar
    Bloklar,                // mnuBlok, frmBloklar
    Import,                 // mnuImport, frmImport
    TimeZoneCalendar,       // mnuTimeZoneCalendar, frmTimeZoneCalendar
    Cameras,                // mnuCameras, frmCameras
    GlobalZones,            // mnuGlobalZones, frmPanelGroups
    PanelClockSettings,     // mnuPanelClockSettings, frmAdjustClock
    EmployeeList,           // mnuEmployeeList, frmPersonelListReports
    EmployeeReports,        // mnuEmployeeReports, frmReports
    GelmeyenFirstLast,      // mnuGelmeyenFirstLast, frmGelmeyenFirstLastReports
    VisitorReports,         // mnuVisitorReports, frmVReports
    InOutReports,           // mnuInOutReports, frmInOutReport
    OtherReports,           // mnuOtherReports, frmOtherReports
};

class frmMain : public QMainWindow, public protocol::BusyIndicator
{
    Q_OBJECT
public:
    explicit frmMain(MainContext &context, QWidget *parent = nullptr);
    ~frmMain() override;

    MainContext &context() { return m_ctx; }

    // --- start-up and shut-down ---
    // The first-run dialog and the log-in (see StartupHooks); set before
    // Form_Load.
    std::function<void()> firstRunDialog;
    std::function<bool(const QString &lastUserName)> logIn;
    // The administrator gate of the protected menu items.
    void setSupervisorGate(SupervisorGate *gate) { m_gate = gate; }

    // The whole start-up. Ready: show the window. Fatal: the message has
    // been shown; end with result.exitCode(). LoginFailed: the window has
    // already run Form_Unload; end normally.
    StartupResult Form_Load();
    // Completes the start-up on the first activation; later calls do nothing.
    void Form_Activate();
    bool firstActivationPending() const { return m_firstActivation; }

    void Form_Unload();
    bool unloaded() const { return m_unloaded; }
    void mnuClose_Click();
    // The quiet period of mnuClose (1 to 2 s in use; tests shorten it).
    void setCloseWaitMs(int ms) { m_closeWaitMs = ms; }

    // The busy state of a panel operation: window disabled, wait cursor.
    void setBusy(bool busy) override;
    bool isBusy() const { return m_busy; }

    // --- pages and menus ---
    void TabMainWindow_Click();
    void TabMain_Click();
    // Selects tab k (1..4) as a click would.
    void selectPage(int k);
    void selectSubPage(int k);
    int selectedPage() const;
    int selectedSubPage() const;

    // Shows the window (modal: returns once it has closed). Installing one
    // enables the menu item.
    using WindowOpener = std::function<void()>;
    void setWindowOpener(MenuWindow window, WindowOpener opener);
    QAction *menuItem(MenuWindow window) const;
    // Runs the menu item's handler (as a click does, also when disabled).
    void openMenuWindow(MenuWindow window);

    // The start-up steps of other parts (monitoring board, door captions);
    // the window fills the dialogs, the views, the list headers and the timer.
    StartupHooks startupParts;

    // Work of other parts that the window runs at the places its Parts give.
    std::function<void()> cmdRefresh_Click;          // card holders: requery after master data
    std::function<void()> rebuildMonitorBoard;       // after the camera editor
    std::function<void()> dropAccessGroupEdits;      // sub-page change
    std::function<void()> dropCardHolderEdits;       // sub-page change
    std::function<void()> ensureLiveEventSocket;     // clock tick
    std::function<void()> closeLiveEventSocket;      // shut-down
    std::function<void()> activateMonitoring;        // first activation: board rows, status request
    std::function<void(DailyJob)> runDailyJob;       // the daily jobs' work (sending / receiving)

    LanguageHooks &languageHooks() { return m_languageHooks; }
    LanguageMenu *languageMenu() const { return m_languageMenu; }
    ClockTimer *clockTimer() const { return m_clockTimer; }

    // --- the panel lists and the panel search ---
    // Rows are the lists' own: row n is panel slot n, row 0 the header.
    int FindFirstPanelAtTheList() const;
    void SelectPanel(int TPIndex);
    void FlexPanel_Click(int row);
    void FlexPanel_DblClick(int row);
    void FlexPanelGate_Click(int row);
    void FlexPanelVisitor_Click(int row);
    // The panel settings editor for gCurrentPanel. While none is installed
    // a double click on FlexPanel only selects.
    std::function<void()> openPanelSettingsEditor;
    panels::PanelSelection &panelSelection() { return *m_selection; }

    // "Panel Ara": the search over the station's network targets.
    void cmdSearchPanel_Click();
    // Made when the start-up is done (null before).
    panels::PanelSearch *panelSearch() const { return m_search.get(); }

    // The daily-job controls (Config.cfg at every change).
    void chkDailySendUser_Click();
    void chkDailyReceiveLogs_Click();
    void dtDailySendUserTime_Change();
    void dtDailyReceiveLogsTime_Change();
    void chkAppendToTextFile_Click();

    // A named control of the window, e.g. "frMainWindow(2)".
    template <typename T = QWidget>
    T *control(const QString &objectName) const { return findChild<T *>(objectName); }

    // Re-reads the access-data view (after a download or the backup).
    void requeryAccessDatas();

signals:
    // The program should end with this code (after Form_Unload).
    void programEnded(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct MenuEntry
    {
        QAction *action = nullptr;
        WindowOpener opener;
        bool modal = true;
        bool serverOnly = false;
        bool administrator = false;
        bool pageFourOnly = false;
    };

    void buildMenus();
    void buildWindow();
    QWidget *buildMonitorPage();
    QWidget *buildVisitorPage();
    QWidget *buildDoorPage();
    QWidget *buildSettingsPage();
    QWidget *buildTimeGroupsSubPage();
    QWidget *buildAccessGroupsSubPage();
    QWidget *buildCardHoldersSubPage();
    QWidget *buildAccessDataSubPage();
    void addMenuItem(QMenu *menu, MenuWindow window, const char *objectName, const QString &caption, bool modal,
                     bool serverOnly, bool administrator, bool pageFourOnly = false);
    void updateMenuItem(MenuWindow window);
    void afterModalWindow(MenuWindow window);
    StartupHooks startupHooks();
    void openViews();
    void loadDailyJobControls();
    void setOpsPanelOption(int index);
    void runDailyJobOnWindow(DailyJob job);
    void makePanelSelection();
    void makePanelSearch();
    void connectPanelList(QTableView *list, void (frmMain::*click)(int), void (frmMain::*doubleClick)(int));
    void followHighlight(int slot);
    void showSearchProgress(int value, int maximum, bool visible);
    void fitToOuterSize();

    MainContext &m_ctx;
    SupervisorGate *m_gate = nullptr;
    LanguageHooks m_languageHooks;
    LanguageMenu *m_languageMenu = nullptr;
    ClockTimer *m_clockTimer = nullptr;
    std::map<MenuWindow, MenuEntry> m_menu;

    QTabBar *TabMainWindow = nullptr;
    QTabBar *TabMain = nullptr;
    QTabBar *TabRingDays = nullptr;
    std::array<QGroupBox *, 4> frMainWindow{};
    std::array<QGroupBox *, 4> frSettings{};
    QProgressBar *PrBar = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblClock = nullptr;
    QLabel *lblProcess = nullptr;
    QLabel *lblRecordCounter = nullptr;
    QCheckBox *chkDailySendUser = nullptr;
    QTimeEdit *dtDailySendUserTime = nullptr;
    QCheckBox *chkDailyReceiveLogs = nullptr;
    QTimeEdit *dtDailyReceiveLogsTime = nullptr;
    QCheckBox *chkAppendToTextFile = nullptr;
    std::array<QRadioButton *, 2> opsPanelOption{};
    QPushButton *cmdSearchPanel = nullptr;
    std::array<QTableView *, 3> m_panelLists{};   // FlexPanel, FlexPanelVisitor, FlexPanelGate

    // The busy state of the search goes through the command channel, so
    // the channel knows the window is taken.
    class ChannelBusy;
    std::unique_ptr<ChannelBusy> m_searchBusy;
    std::unique_ptr<panels::PanelSelection> m_selection;
    std::unique_ptr<panels::PanelSearch> m_search;

    StartupViews m_views;

    bool m_firstActivation = false;
    bool m_shownOnce = false;
    QSize m_fittedSize;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_busy = false;
    int m_closeWaitMs = 1500;
};

} // namespace vt::mainwindow
