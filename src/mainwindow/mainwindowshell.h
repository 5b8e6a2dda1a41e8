#pragma once

// The main window as the subsystems' modules see it. The window (frmMain)
// is a shell: the page strip with its four page frames, the settings
// sub-page strip with its four frames, the banner with the progress bar and
// the clock, the menus, and a few shared controls. Everything on the pages
// comes from the modules.
//
// A subsystem plugs in with one call, install(MainWindowShell &, MainContext &),
// made once before the start-up (installModules() in src/app makes them
// all). It builds its object as a child of owner(), so whatever it joins
// leaves with the window; places its pages into the frames handed out here
// by their names; installs the windows of its menu items; and joins the
// program's events (MainContext::events, mainwindow/events.h).

#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QTimeEdit;
class QWidget;

namespace vt {
class SupervisorGate;
}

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

// The window's shared controls, each under its objectName (the captions
// are keyed by it). PrBar stays in the banner; the others belong on a
// module's page and wait unplaced until that module lays them out
// (opsPanelOption and the daily send on the card-holder page, the daily
// download, chkAppendToTextFile and the two labels on the access records'
// page); their handlers stay the window's. The progress bar reaches a
// panel run only through the main context's one adapter.
struct SharedControls
{
    QProgressBar *PrBar = nullptr;
    QLabel *lblProcess = nullptr;
    QLabel *lblRecordCounter = nullptr;
    // (0) "Seçilen Panel", (1) "Tüm Paneller"
    std::array<QRadioButton *, 2> opsPanelOption{};
    QCheckBox *chkDailySendUser = nullptr;
    QTimeEdit *dtDailySendUserTime = nullptr;
    QCheckBox *chkDailyReceiveLogs = nullptr;
    QTimeEdit *dtDailyReceiveLogsTime = nullptr;
    QCheckBox *chkAppendToTextFile = nullptr;
};

class MainWindowShell
{
public:
    virtual ~MainWindowShell() = default;

    // The parent of the modules' objects and widgets; they go with it.
    virtual QObject *owner() = 0;
    virtual QWidget *window() = 0;

    // An empty frame by its name: the pages "frMainWindow(0)" (Canlı İzleme)
    // to "frMainWindow(3)" (Sistem Ayarları) and the settings sub-pages
    // "frSettings(0)" (Zaman Bölgeleri) to "frSettings(3)" (Geçiş Verileri).
    // Null for any other name.
    virtual QGroupBox *frame(const QString &name) const = 0;
    // The frame's row layout, left to right. A page's panel list goes first
    // (insertWidget(0, ...)); its contents are added after. The row of
    // "frMainWindow(3)" already holds the settings sub-pages.
    virtual QBoxLayout *frameRow(const QString &name) const = 0;

    // The shared controls the window owns.
    virtual SharedControls sharedControls() const = 0;

    // A named control or menu item of the window, e.g. "mnuCameras" or a
    // list a module placed ("FlexPanel").
    virtual QObject *controlObject(const QString &objectName) const = 0;
    template <typename T>
    T *control(const QString &objectName) const
    {
        return qobject_cast<T *>(controlObject(objectName));
    }

    // Shows the window (modal: returns once it has closed). Installing one
    // enables the menu item.
    using WindowOpener = std::function<void()>;
    virtual void setWindowOpener(MenuWindow window, WindowOpener opener) = 0;

    // The pages: 1..4 and the settings sub-pages 1..4.
    virtual int selectedPage() const = 0;
    virtual int selectedSubPage() const = 0;
    virtual void selectPage(int k) = 0;
    virtual void selectSubPage(int k) = 0;

    // The window's own busy state: disabled, wait cursor.
    virtual void setBusy(bool busy) = 0;
    // The administrator gate of protected operations; a window that was
    // given none has one that shows no log-in, so nobody without rights
    // passes.
    virtual SupervisorGate &supervisorGate() const = 0;
};

} // namespace vt::mainwindow
