#pragma once

// frmMain: the main window. Four pages on the tab strip TabMainWindow
// ("Canlı İzleme", "Ziyaretçiler", "Kapı İşlemleri", "Sistem Ayarları"),
// the fourth with four settings sub-pages on TabMain; the banner with the
// progress bar and the clock; the menus that open the secondary windows.
//
// The window is the shell the subsystems' modules plug into
// (MainWindowShell): it holds the frames, the menus, the clock labels, the
// busy state and a few shared controls, and no subsystem's grid or state.
// It is the program's start-up (Form_Load runs the StartupSequence, whose
// steps the modules joined) and its end (Form_Unload). A menu item whose
// window no module installed stays disabled.

#include "mainwindow/clocktimer.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/shutdown.h"
#include "mainwindow/startup.h"
#include "protocol/commandchannel.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QRadioButton;
class QTabBar;
class QTimeEdit;

namespace vt {
class LanguageMenu;
class SupervisorGate;
namespace panels {
class ProgressBarRun;
}
} // namespace vt

namespace vt::mainwindow {

class frmMain : public QMainWindow, public MainWindowShell, public protocol::BusyIndicator
{
    Q_OBJECT
public:
    explicit frmMain(MainContext &context, QWidget *parent = nullptr);
    ~frmMain() override;

    MainContext &context() { return m_ctx; }

    // --- start-up and shut-down ---
    // The first-run dialog and the log-in (see StartupDialogs); set before
    // Form_Load.
    std::function<void()> firstRunDialog;
    std::function<bool(const QString &lastUserName)> logIn;
    // The note (and wait cursor) while an older database is brought up to
    // date (see StartupDialogs).
    std::function<void(bool updating)> databaseUpdate;
    // The administrator gate of the protected menu items and of the
    // modules' runs (MainContext::gate).
    void setSupervisorGate(SupervisorGate *gate);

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

    // --- the shell (MainWindowShell) ---
    QObject *owner() override { return this; }
    QWidget *window() override { return this; }
    QGroupBox *frame(const QString &name) const override;
    QBoxLayout *frameRow(const QString &name) const override;
    SharedControls sharedControls() const override;
    QObject *controlObject(const QString &objectName) const override;
    void setWindowOpener(MenuWindow window, WindowOpener opener) override;
    int selectedPage() const override;
    int selectedSubPage() const override;
    // Selects tab k (1..4) as a click would.
    void selectPage(int k) override;
    void selectSubPage(int k) override;
    // The busy state of a panel operation: window disabled, wait cursor.
    void setBusy(bool busy) override;
    bool isBusy() const { return m_busy; }
    SupervisorGate &supervisorGate() const override { return m_gate ? *m_gate : *m_noGate; }

    using MainWindowShell::control;

    // --- pages and menus ---
    void TabMainWindow_Click();
    void TabMain_Click();
    QAction *menuItem(MenuWindow window) const;
    // Runs the menu item's handler (as a click does, also when disabled).
    void openMenuWindow(MenuWindow window);

    LanguageMenu *languageMenu() const { return m_languageMenu; }
    ClockTimer *clockTimer() const { return m_clockTimer; }

    // The daily-job controls (Config.cfg at every change).
    void chkDailySendUser_Click();
    void chkDailyReceiveLogs_Click();
    void dtDailySendUserTime_Change();
    void dtDailyReceiveLogsTime_Change();
    void chkAppendToTextFile_Click();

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
    void buildSettingsPage();
    void buildSharedControls();
    void joinEvents();
    void addMenuItem(QMenu *menu, MenuWindow window, const char *objectName, const QString &caption, bool modal,
                     bool serverOnly, bool administrator, bool pageFourOnly = false);
    void updateMenuItem(MenuWindow window);
    void afterModalWindow(MenuWindow window);
    void loadDailyJobControls();
    void setOpsPanelOption(int index);
    void fitToOuterSize();

    MainContext &m_ctx;
    SupervisorGate *m_gate = nullptr;
    std::unique_ptr<SupervisorGate> m_noGate;   // when no gate was set
    // The window's share in the modules' runs (MainContext::progress, busy).
    std::unique_ptr<panels::ProgressBarRun> m_progressRun;
    std::unique_ptr<protocol::BusyIndicator> m_windowBusy;
    LanguageMenu *m_languageMenu = nullptr;
    ClockTimer *m_clockTimer = nullptr;
    std::map<MenuWindow, MenuEntry> m_menu;

    QTabBar *TabMainWindow = nullptr;
    QTabBar *TabMain = nullptr;
    std::array<QGroupBox *, 4> frMainWindow{};
    std::array<QGroupBox *, 4> frSettings{};
    std::map<const QGroupBox *, QBoxLayout *> m_rows;
    QProgressBar *PrBar = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblClock = nullptr;
    // Shared controls that wait here until the module of their page places
    // them (their handlers stay the window's).
    QWidget *m_unplaced = nullptr;
    QLabel *lblProcess = nullptr;
    QLabel *lblRecordCounter = nullptr;
    QCheckBox *chkDailySendUser = nullptr;
    QTimeEdit *dtDailySendUserTime = nullptr;
    QCheckBox *chkDailyReceiveLogs = nullptr;
    QTimeEdit *dtDailyReceiveLogsTime = nullptr;
    QCheckBox *chkAppendToTextFile = nullptr;
    std::array<QRadioButton *, 2> opsPanelOption{};

    bool m_firstActivation = false;
    bool m_shownOnce = false;
    QSize m_fittedSize;
    // What the window shows below its menu bar, scrolled inside it.
    QWidget *m_content = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_busy = false;
    int m_closeWaitMs = 1500;
};

} // namespace vt::mainwindow
