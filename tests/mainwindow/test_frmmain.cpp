// The main window over fixture data folders, offscreen: the title of a good
// start, the pages and menus with their SERVER and administrator checks, the
// daily-job controls, the busy state and the shut-down.

#include "windowfixture.h"

#include "cardholders/cardholdersmodule.h"
#include "devices/devicesmodule.h"
#include "fakecamerasdk.h"
#include "monitoring/monitorboard.h"
#include "monitoring/monitoringmodule.h"
#include "monitoring/monitoringpage.h"

#include "settings/languagemenu.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>

// Google Test picks up this PrintTo overload for QSize, so a failed size comparison prints as
// width x height, for example 1266x702, and not as raw object bytes.
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << 'x' << s.height();
}

using namespace vt;
using namespace vt::mainwindow;

namespace {

// Camera library double that returns success from every call and records each call in call order,
// with its argument where there is one. The tests can then compare the exact start-up and
// shut-down sequence against a fixed list.
class RecordingSdk final : public devices::CameraSdk
{
public:
    // One entry per call, in call order. For example, NET_DVR_StopRealPlay(9) adds "stop 9" and
    // NET_DVR_Logout(0) adds "logout 0".
    std::vector<std::string> calls;
    int NET_DVR_Init() override
    {
        calls.push_back("init");
        return 1;
    }
    bool NET_DVR_StopRealPlay(int h) override
    {
        calls.push_back("stop " + std::to_string(h));
        return true;
    }
    bool NET_DVR_Logout(int id) override
    {
        calls.push_back("logout " + std::to_string(id));
        return true;
    }
    bool NET_DVR_Cleanup() override
    {
        calls.push_back("cleanup");
        return true;
    }
};

// Fixture over a station folder that keeps the StartupResult of the last startWindow call. A test
// can then check the outcome separately from the window it gets back.
class MainWindow : public test::WindowFolder
{
protected:
    // A started window; the operator logs in with or without rights.
    std::unique_ptr<frmMain> startWindow(bool administrator = false)
    {
        // A new station is made on every call, so the files a test writes into the folder must
        // already be in place when this runs.
        s = station();
        return loadWindow(administrator, result);
    }

    // Uses isHidden and not isVisible, so only the widget's own shown or hidden state counts,
    // whatever state its parent frames are in.
    bool visible(frmMain &w, const QString &name) { return !w.control<QWidget>(name)->isHidden(); }

    // Filled by loadWindow on each startWindow call. It holds the outcome, the detail text and the
    // exit code.
    StartupResult result;
};

TEST_F(MainWindow, GoodStartShowsTheTitleAndOpensOnPageOne)
{
    writeServerConfig();
    writeLanguageDatabase();
    {
        // The block ends the database handle's lifetime before the window starts and opens the
        // same file.
        db::Database db = makeDatabase();
        // A single access record, which is why the access list further down is expected to have
        // exactly one row.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                           "VALUES (1, 1, 7, '2025-03-17 08:00:00', 1)")));
        // Panel slot 1 (Sira No 1) becomes panel ID 3, with door 1 named Giris. The board row of
        // panel 3 then shows that name.
        ASSERT_TRUE(db.exec(QStringLiteral(
            "UPDATE PanelSettings SET [Panel ID] = 3, [Seri No] = 4660, [Panel IP1] = 127, [Panel IP4] = 1, "
            "[Panel TCP Port] = 5600, [Kapi1 Adi] = 'Giris' WHERE [Sira No] = 1")));
    }
    auto w = startWindow();
    // On failure, the streamed detail text says why the start did not reach Ready.
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Veltrano VT-480 Geçiş Kontrol Panel Yazılımı V2.11 - SERVER"));
    EXPECT_TRUE(w->clockTimer()->isActive());
    // Activation is still pending until the window is shown; the show below runs it exactly once.
    EXPECT_TRUE(w->firstActivationPending());
    monitoring::MonitorBoard &board = module<monitoring::MonitoringModule>(*w).page().board();
    const int boardRow = monitoring::MonitorBoard::rowOfPanel(3);
    EXPECT_EQ(board.cell(boardRow, monitoring::MonitorBoard::nameColumn(1)).text, QStringLiteral("Giris"));
    w->show();
    EXPECT_FALSE(w->firstActivationPending());
    // The first activation draws the configured panel's row as not reported.
    EXPECT_EQ(board.cell(boardRow, monitoring::MonitorBoard::nameColumn(1)).text, QStringLiteral("Giris - Off"));
    // A fresh start opens on page 1 and sub-page 1.
    EXPECT_EQ(w->selectedPage(), 1);
    EXPECT_EQ(w->selectedSubPage(), 1);
    // Page 1 maps to frame index 0, so of the four page frames only index 0 may be shown.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(visible(*w, QStringLiteral("frMainWindow(%1)").arg(i)), i == 0) << i;
    EXPECT_TRUE(visible(*w, QStringLiteral("frSettings(0)")));
    // The modules' state as the start-up leaves it: no door reported, no
    // camera open.
    const monitoring::MonitorState &monitor = module<monitoring::MonitoringModule>(*w).state();
    EXPECT_EQ(monitor.gDoorState[64][4], 3);
    EXPECT_EQ(monitor.gDoorLineState[1][1], 2);
    EXPECT_EQ(monitor.gMonitorMode, 1);
    EXPECT_EQ(module<devices::DevicesModule>(*w).cameras().gCameraLoginId[255], -1);
    // The panel lists show the panel table.
    EXPECT_EQ(w->control<QTableView>(QStringLiteral("FlexPanel"))->model()->rowCount(), 64);
    EXPECT_EQ(w->control<QTableView>(QStringLiteral("grdAccessDatas"))->model()->rowCount(), 1);
    // A second activation changes nothing.
    w->selectPage(3);
    w->Form_Activate();
    EXPECT_EQ(w->selectedPage(), 3);
    w->close();
}

TEST_F(MainWindow, TheLogoShowsInTheBannerFromTheLoadOn)
{
    writeGoodServerFolder();
    s = station();
    // Built straight from the context without Form_Load, so the logo state checked here is the one
    // the design gives.
    auto w = std::make_unique<frmMain>(s->context);
    auto *logo = w->control<QLabel>(QStringLiteral("PicVT"));
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->isHidden()) << "hidden in the design";
    // This window is destroyed before startWindow replaces s, whose context the window was built
    // on.
    w.reset();

    auto started = startWindow();
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    w = std::move(started);
    logo = w->control<QLabel>(QStringLiteral("PicVT"));
    // Shown first so the banner, clock and logo have real geometry to compare.
    w->show();
    auto *banner = w->control<QWidget>(QStringLiteral("picMain"));
    auto *clock = w->control<QWidget>(QStringLiteral("lblClock"));
    EXPECT_TRUE(logo->isVisible());
    EXPECT_EQ(logo->parentWidget(), banner);
    // The logo's left edge must lie past the clock label's right edge.
    EXPECT_GT(logo->x(), clock->geometry().right()) << "right of the date and the clock";
    // The banner width limit is 10650 twips divided by 15, which is 710 pixels.
    EXPECT_LE(banner->width(), 10650 / 15);
    // The banner begins where the page strip ends, at the top of the window.
    auto *tabs = w->control<QWidget>(QStringLiteral("TabMainWindow"));
    // Both points are mapped into the window's coordinates, so the check holds whichever parents
    // the banner and the page strip have.
    EXPECT_GE(banner->mapTo(w.get(), QPoint(0, 0)).x(), tabs->mapTo(w.get(), QPoint(tabs->width(), 0)).x());
    w->close();
}

TEST_F(MainWindow, FatalStartReturnsItsExitCodeWithoutShowing)
{
    writeServerConfig();
    // The language database exists, but the main database is never made, so the connection step
    // fails.
    writeLanguageDatabase();   // no main database
    auto w = startWindow();
    EXPECT_EQ(result.outcome, StartupOutcome::Fatal);
    // A Fatal outcome maps to the start-up-failed exit code and not to the normal one.
    EXPECT_EQ(result.exitCode(), kExitStartupFailed);
    // Exactly one message is shown: the database connection failure. Nothing else is queued before
    // it.
    EXPECT_EQ(s->messages.texts(), QStringList{QStringLiteral("Veritabanına bağlantı sağlanamadı.Program kapatılacak!")});
    EXPECT_FALSE(w->clockTimer()->isActive());
    // A fatal start leaves the window not unloaded, unlike the refused log-in in the next test.
    EXPECT_FALSE(w->unloaded());
}

TEST_F(MainWindow, ClosedLogInUnloadsAndWritesBackTheNameItRead)
{
    writeGoodServerFolder();
    {
        // The QSettings object writes the value when the block ends, before the station reads the
        // settings file.
        QSettings ini(folder().settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Settings/LastUser"), QStringLiteral("mehmet"));
    }
    s = station();
    // The window is made but not loaded. Form_Load is called by hand below, once the log-in hook
    // and the camera double are in place.
    auto window = makeWindow();
    frmMain &w = *window;
    // The double is installed before Form_Load, so the library init at load time is recorded too.
    auto sdk = std::make_unique<RecordingSdk>();
    RecordingSdk *calls = sdk.get();
    module<devices::DevicesModule>(w).setCameraSdk(std::move(sdk));
    QString nameInDialog;
    // The hook receives the last user name read at start-up and returns false, which refuses the
    // log-in.
    w.logIn = [this, &nameInDialog](const QString &name) {
        nameInDialog = name;
        // Somebody else's value lands in the file meanwhile: the shut-down
        // writes back what this start-up read.
        QSettings ini(folder().settingsFile(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Settings/LastUser"), QStringLiteral("other"));
        return false;
    };
    QList<int> ended;
    // Collects every exit code programEnded reports.
    QObject::connect(&w, &frmMain::programEnded, [&ended](int code) { ended << code; });
    const StartupResult r = w.Form_Load();
    EXPECT_EQ(nameInDialog, QStringLiteral("mehmet"));
    EXPECT_EQ(r.outcome, StartupOutcome::LoginFailed);
    EXPECT_TRUE(w.unloaded());
    EXPECT_EQ(ended, QList<int>{kExitNormal});
    QSettings ini(folder().settingsFile(), QSettings::IniFormat);
    // The file ends up holding the name read at start-up and not the value written while the
    // dialog was open.
    EXPECT_EQ(ini.value(QStringLiteral("Settings/LastUser")).toString(), QStringLiteral("mehmet"));
    // No camera was opened, so there is only the init from the load and the cleanup from the
    // unload.
    EXPECT_EQ(calls->calls, (std::vector<std::string>{"init", "cleanup"}));
}

TEST_F(MainWindow, UnloadReleasesEveryCameraThenTheLibrary)
{
    writeGoodServerFolder();
    auto w = startWindow();
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    devices::DevicesModule &devices = module<devices::DevicesModule>(*w);
    auto sdk = std::make_unique<RecordingSdk>();
    RecordingSdk *calls = sdk.get();
    devices.setCameraSdk(std::move(sdk));
    // Slot 255 has play handle 9 and log-in 4, and slot 3 has log-in 0. Slot 3 shows that a log-in
    // id of 0 still counts as open and is logged out.
    devices.cameras().gCameraPlayHandle[255] = 9;
    devices.cameras().gCameraLoginId[255] = 4;
    devices.cameras().gCameraLoginId[3] = 0;
    devices.cameras().gCameraViewOpen[255] = 1;
    // The operator logs in as zeynep without administrator rights; this name must reach the
    // settings file at shut-down.
    s->context.session.loggedInAs(QStringLiteral("zeynep"), false);
    QList<int> ended;
    QObject::connect(w.get(), &frmMain::programEnded, [&ended](int code) { ended << code; });
    // The close menu item runs the whole unload: it stops the clock, releases the cameras, saves
    // the settings and signals the exit code.
    w->mnuClose_Click();
    EXPECT_TRUE(w->unloaded());
    EXPECT_EQ(ended, QList<int>{kExitNormal});
    EXPECT_EQ(s->context.gClosing, -1);
    EXPECT_FALSE(w->clockTimer()->isActive());
    // Slot 3's log-out comes before slot 255's calls. Within slot 255 the play is stopped before
    // the log-out, and the library is cleaned up once at the end.
    EXPECT_EQ(calls->calls, (std::vector<std::string>{"logout 0", "stop 9", "logout 4", "cleanup"}));
    // The released slot's play handle is set back to -1 and its view flag back to 0.
    EXPECT_EQ(devices.cameras().gCameraPlayHandle[255], -1);
    EXPECT_EQ(devices.cameras().gCameraViewOpen[255], 0);
    QSettings ini(folder().settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Settings/LastUser")).toString(), QStringLiteral("zeynep"));
}

TEST_F(MainWindow, TheDoorCameraEventOpensTheLiveViewAndTheShutDownEndsIt)
{
    writeGoodServerFolder();
    auto w = startWindow();
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    // Camera 4 on panel 3, door 2, on loopback, so the door camera event below has a row to find.
    ASSERT_TRUE(s->context.db.exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Kamera Tipi], "
                                                  "[IP Adres], [TCP Port], [Panel ID], [Kapi ID]) "
                                                  "VALUES (4, 'Arka', 2, '127.0.0.1', 8000, 3, 2)")));
    devices::DevicesModule &devices = module<devices::DevicesModule>(*w);
    auto sdk = std::make_unique<fake::FakeCameraSdk>();
    fake::FakeCameraSdk *calls = sdk.get();
    devices.setCameraSdk(std::move(sdk));
    // Raising the event for panel 3, door 2 opens the live view window for the camera inserted
    // above.
    s->context.events.ShowDoorCamera.raise(3, 2);
    ASSERT_TRUE(devices.liveWindow());
    EXPECT_TRUE(devices.liveWindow()->isVisible());
    EXPECT_EQ(devices.cameras().gCameraPlayHandle[2], 100);
    // The calls made while opening are dropped, so only the shut-down calls are compared.
    calls->calls.clear();
    w->mnuClose_Click();
    // The live view's play is stopped first, then the camera is logged out, then the library is
    // cleaned up.
    EXPECT_EQ(calls->calls, (QStringList{QStringLiteral("stop 100"), QStringLiteral("logout 0"),
                                         QStringLiteral("cleanup")}));
}

TEST_F(MainWindow, PageFourAloneEnablesCalendarAndPanelClock)
{
    writeGoodServerFolder();
    auto w = startWindow();
    w->show();
    // Not built yet: disabled whatever the page.
    EXPECT_FALSE(w->menuItem(MenuWindow::TimeZoneCalendar)->isEnabled());
    // An entry whose window is taken away again cannot be chosen.
    w->setWindowOpener(MenuWindow::InOutReports, {});
    EXPECT_FALSE(w->menuItem(MenuWindow::InOutReports)->isEnabled());
    // Every entry gets an opener, so from here on only the page decides whether the calendar and
    // the panel clock are enabled.
    for (MenuWindow m : {MenuWindow::TimeZoneCalendar, MenuWindow::PanelClockSettings, MenuWindow::InOutReports})
        w->setWindowOpener(m, [] {});
    EXPECT_TRUE(w->menuItem(MenuWindow::InOutReports)->isEnabled());
    // Page 4 is selected twice in a row to check that a repeated selection keeps both entries
    // enabled. The final 2 checks that leaving page 4 disables them again.
    for (int page : {1, 2, 3, 4, 4, 2}) {
        SCOPED_TRACE(page);
        w->selectPage(page);
        EXPECT_EQ(w->menuItem(MenuWindow::TimeZoneCalendar)->isEnabled(), page == 4);
        EXPECT_EQ(w->menuItem(MenuWindow::PanelClockSettings)->isEnabled(), page == 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(visible(*w, QStringLiteral("frMainWindow(%1)").arg(i)), i == page - 1);
    }
    w->close();
}

TEST_F(MainWindow, SubPageChangeShowsOneFrameAndDropsEditorEdits)
{
    writeGoodServerFolder();
    auto w = startWindow();
    w->show();
    QStringList drops;
    // Owner object for the two joined handlers; its lifetime spans the test.
    QObject editors;
    // Joined in the other order: the access groups still go first.
    s->context.events.TabMain_Click.join(&editors, SubPageStep::dropCardHolderEdits, [&drops] { drops << "users"; });
    // Joined after the card holders' handler, yet the expected order below puts groups first, so
    // the step value and not the join order sets the order.
    s->context.events.TabMain_Click.join(&editors, SubPageStep::dropAccessGroupEdits, [&drops] { drops << "groups"; });
    w->selectPage(4);
    cardholders::EditorFlags &flags = module<cardholders::CardHoldersModule>(*w).editors();
    // Set to -1 so that the reset to 0 by a sub-page change can be seen.
    flags.gUserEditMode = -1;
    // Selecting sub-page 3 twice still fires the event each time, so three selections give six
    // drops.
    for (int sub : {3, 3, 2}) {
        w->selectSubPage(sub);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(visible(*w, QStringLiteral("frSettings(%1)").arg(i)), i == sub - 1);
    }
    EXPECT_EQ(drops, (QStringList{"groups", "users", "groups", "users", "groups", "users"}));
    EXPECT_EQ(flags.gUserEditMode, 0);
    w->close();
}

TEST_F(MainWindow, KeepsItsOuterSizeOnEveryPageAndWhenMadeSmall)
{
    writeGoodServerFolder();
    auto w = startWindow();
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    w->show();
    // Lets the offscreen platform settle the frame geometry before it is read.
    QApplication::processEvents();
    // 18990 x 10530 twips, the frame around the window included.
    const QSize start(1266, 702);
    EXPECT_EQ(w->frameGeometry().size(), start);
    EXPECT_NE(w->size(), start) << "the offscreen frame is part of the size";

    // Walks pages 4 to 1. Only page 4 changes sub-page, so on the other pages the inner loop just
    // repeats the size check four times.
    auto everyPage = [&](const QSize &expected) {
        for (int page : {4, 3, 2, 1}) {
            w->selectPage(page);
            for (int sub : {4, 3, 2, 1}) {
                if (page == 4)
                    w->selectSubPage(sub);
                QApplication::processEvents();
                EXPECT_EQ(w->frameGeometry().size(), expected) << "page " << page << " sub-page " << sub;
            }
        }
    };
    everyPage(start);
    const QSize small(700, 420);
    // The client area is resized; the frame size that results becomes the size every page must
    // keep from then on.
    w->resize(small);
    QApplication::processEvents();
    ASSERT_EQ(w->size(), small);
    everyPage(w->frameGeometry().size());
    EXPECT_EQ(w->size(), small);
    w->close();
}

TEST_F(MainWindow, PanelListsHaveTheirDesignedWidths)
{
    writeGoodServerFolder();
    auto w = startWindow();
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    struct Case
    {
        const char *list;
        std::array<int, 4> columns; // pixels: twips / 15
        int page;                   // where the list shows
    };
    // The three lists share the first, second and fourth designed widths. Column 2 is 66 pixels on
    // the settings page and 70 on the other two.
    for (const Case &c : {Case{"FlexPanel", {36, 46, 66, 80}, 4}, Case{"FlexPanelVisitor", {36, 46, 70, 80}, 2},
                          Case{"FlexPanelGate", {36, 46, 70, 80}, 3}}) {
        SCOPED_TRACE(c.list);
        w->show();
        w->selectPage(c.page);
        QApplication::processEvents();
        auto *list = w->control<QTableView>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        // 3885 twips divided by 15 gives 259 pixels.
        EXPECT_EQ(list->width(), 259); // 3885 twips
        // A language switch writes the headers and the widths again.
        list->horizontalHeader()->resizeSection(2, 200);
        // Switching to language 1 rewrites the captions and then the widths of every list.
        w->languageMenu()->mnuChangeLanguage_Click(1);
        QApplication::processEvents();
        // The designed widths, widened where a caption needs more.
        QHeaderView *header = list->horizontalHeader();
        for (int col = 0; col < 3; ++col) {
            // Each of the first three columns is its designed width, or the caption's size hint
            // when that is larger, and stays under twice the designed width.
            EXPECT_EQ(header->sectionSize(col), std::max(c.columns[size_t(col)], header->sectionSizeHint(col))) << col;
            EXPECT_LT(header->sectionSize(col), 2 * c.columns[size_t(col)]) << col;
        }
        // The address takes the rest of the list, at least its caption.
        EXPECT_GE(header->sectionSize(3), header->sectionSizeHint(3));
        // All columns together fit in the viewport, so the last column fills only the width that
        // is left.
        EXPECT_LE(header->length(), list->viewport()->width());
    }
    w->close();
}

// One row of the menu check table: the station role and the rights at the time of the click, what
// the log-in dialog does, and what must follow.
struct MenuCheckCase
{
    const char *name;
    MenuWindow item;
    // True makes a SERVER station folder; false makes a CLIENT station over the same main
    // database.
    bool server;
    bool administrator;       // rights before the click
    // Whether the administrator logs in when the log-in dialog is shown.
    bool adminLogsInAtGate;
    bool opens;
    // How many log-in dialogs the click may show.
    int loginDialogs;
    const char *message;      // nullptr: none
};

TEST_F(MainWindow, MenuItemsCheckStationAndAdministratorFirst)
{
    const QString serverOnly = QStringLiteral("Bu işlem ancak server üzerinde yapılabilir");
    const QString refused = QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!");
    // A client is refused before any rights check, even with an administrator. Companies open on a
    // client without a check, and the panel clock needs no administrator on a server.
    const std::vector<MenuCheckCase> cases = {
        {"import on a client", MenuWindow::Import, false, true, false, false, 0, "server"},
        {"cameras on a client", MenuWindow::Cameras, false, false, false, false, 0, "server"},
        {"panel clock on a client", MenuWindow::PanelClockSettings, false, false, false, false, 0, "server"},
        {"panel clock needs no administrator", MenuWindow::PanelClockSettings, true, false, false, true, 0, nullptr},
        {"cameras, administrator already", MenuWindow::Cameras, true, true, false, true, 0, nullptr},
        {"cameras, log-in refused", MenuWindow::Cameras, true, false, false, false, 1, "refused"},
        {"import, administrator logs in", MenuWindow::Import, true, false, true, true, 1, nullptr},
        {"companies on a client", MenuWindow::Sirketler, false, false, false, true, 0, nullptr},
    };
    for (const MenuCheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so the previous case's files are not carried
        // over.
        freshFolder();
        if (c.server) {
            writeGoodServerFolder();
        } else {
            // Client folder: a main database and a config in station mode 0 whose remote path
            // points at that same database.
            makeDatabase();
            writeLanguageDatabase();
            writeConfig([this](ConfigRecord &cfg) {
                cfg.Configured = 255;
                cfg.StationMode = 0;
                cfg.RemoteDbPath = folder().mainDatabase();
            });
        }
        // These fixture fields carry over from case to case, so they are reset before each start.
        loginDialogs = 0;
        adminLogsInAtGate = c.adminLogsInAtGate;
        auto w = startWindow(c.administrator);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready);
        int opened = 0, refreshed = 0, boardRebuilt = 0, boardRowSelected = 0;
        w->setWindowOpener(c.item, [&opened] { ++opened; });
        QObject followers;
        // These followers count what runs after the modal window closes: the refresh, the board
        // rebuild and the board row selection.
        s->context.events.cmdRefresh_Click.join(&followers, [&refreshed] { ++refreshed; });
        s->context.events.initFlexMonitor.join(&followers, panels::MonitorBoardStep::InitFlexMonitor,
                                               [&boardRebuilt] { ++boardRebuilt; });
        s->context.events.initFlexMonitor.join(&followers, panels::MonitorBoardStep::SelectMonitorPanel,
                                               [&boardRowSelected] { ++boardRowSelected; });
        // Start-up messages are dropped, so only the click's messages are compared.
        s->messages.clear();
        w->openMenuWindow(c.item);
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(loginDialogs, c.loginDialogs);
        if (!c.message) {
            EXPECT_TRUE(s->messages.shown().isEmpty());
        } else {
            // The case's short tag picks the expected text: "server" means the server-only
            // message, anything else means the refusal.
            EXPECT_EQ(s->messages.texts(),
                      QStringList{QString::fromLatin1(c.message) == QLatin1String("server") ? serverOnly : refused});
        }
        // What runs after a modal window closes.
        EXPECT_EQ(refreshed, c.opens && c.item == MenuWindow::Sirketler ? 1 : 0);
        EXPECT_EQ(boardRebuilt, c.opens && c.item == MenuWindow::Cameras ? 1 : 0);
        // The row selection runs exactly as often as the board rebuild, in both the zero case and
        // the one case.
        EXPECT_EQ(boardRowSelected, boardRebuilt);
        w->close();
    }
}

TEST_F(MainWindow, DailyJobControlsSaveAtOnceAndBusyDisablesTheWindow)
{
    // Station mode 1, with the daily log receive switched on at 02:30, stored in the OLE
    // time-of-day form.
    writeConfig([](ConfigRecord &c) {
        c.Configured = 255;
        c.StationMode = 1;
        c.DailyReceiveLogs = 1;
        c.DailyReceiveLogsTime = timeOfDayToOle(QTime(2, 30, 0));
    });
    writeLanguageDatabase();
    makeDatabase();
    auto w = startWindow();
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    // The loaded config is reflected in the controls as soon as the window starts.
    EXPECT_TRUE(w->control<QCheckBox>(QStringLiteral("chkDailyReceiveLogs"))->isChecked());
    EXPECT_EQ(w->control<QTimeEdit>(QStringLiteral("dtDailyReceiveLogsTime"))->time(), QTime(2, 30, 0));

    // Neither change is followed by a save; a separate store reading the same path sees both, so
    // each control saves when it changes.
    w->control<QCheckBox>(QStringLiteral("chkDailySendUser"))->click();
    w->control<QTimeEdit>(QStringLiteral("dtDailySendUserTime"))->setTime(QTime(6, 15, 42));
    ConfigStore reread(path());
    reread.LoadConfig();
    EXPECT_EQ(reread.config().DailySendUsers, 1);
    EXPECT_EQ(oleToTimeOfDay(reread.config().DailySendUsersTime), QTime(6, 15, 42));
    // Writing the user send setting keeps the log receive setting already in the file.
    EXPECT_EQ(reread.config().DailyReceiveLogs, 1);

    // Busy disables the whole window and not-busy enables it again.
    w->setBusy(true);
    EXPECT_FALSE(w->isEnabled());
    w->setBusy(false);
    EXPECT_TRUE(w->isEnabled());
    w->close();
}

TEST_F(MainWindow, DailyJobRunsOnTheAllPanelsOptionAndReturnsToSelected)
{
    writeGoodServerFolder();
    auto w = startWindow();
    // The card holders' send is the job here (over no card holder and no
    // configured panel); the state it starts in is what the window left
    // after its own step.
    s->context.channel->setTiming(protocol::ChannelTiming::fast(0.05));
    QString optionDuringJob;
    bool busyDuringJob = false;
    QObject jobs;
    // The handler runs at the job's Before step and records whether the window is disabled and
    // which panel option is checked at that moment.
    s->context.events.runDailyJob.join(&jobs, DailyJobStep::Before, [&](DailyJob) {
        busyDuringJob = !w->isEnabled();
        optionDuringJob = w->control<QRadioButton>(QStringLiteral("opsPanelOption(1)"))->isChecked()
                              ? QStringLiteral("all") : QStringLiteral("selected");
    });
    // The in-memory config is changed directly; the daily job scheduler reads it on its next tick.
    s->config.config().DailySendUsers = 1;
    s->config.config().DailySendUsersTime = timeOfDayToOle(QTime(7, 0, 0));
    // One tick a second before the set time and one tick at it. By the second tick the job has
    // run.
    w->clockTimer()->dailyJobs().tick(QDateTime(QDate(2025, 1, 2), QTime(6, 59, 59)));
    w->clockTimer()->dailyJobs().tick(QDateTime(QDate(2025, 1, 2), QTime(7, 0, 0)));
    // The all-panels option is checked while the job runs, and the window is busy.
    EXPECT_EQ(optionDuringJob, QStringLiteral("all"));
    EXPECT_TRUE(busyDuringJob);
    EXPECT_TRUE(w->isEnabled());
    // After the job the window is enabled again and the selected-panel option is checked.
    EXPECT_TRUE(w->control<QRadioButton>(QStringLiteral("opsPanelOption(0)"))->isChecked());
    w->close();
}

} // namespace

namespace {

// The clock labels show the tick's own time, as the clock timer reads it.
TEST_F(MainWindow, ClockTickShowsDateAndTime)
{
    writeGoodServerFolder();
    // A manual clock fixes the time, so the labels can be compared with exact text.
    ManualClock clock(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)));
    s = station(clock);
    // loadWindow is called directly, because startWindow would make a station without this clock.
    auto w = loadWindow(false, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    // The tick handler is called by hand and not left to the timer.
    w->clockTimer()->ClockTimer_Timer();
    // The date is shown as dd/MM/yyyy and the time as HH:mm:ss, both from the manual clock.
    EXPECT_EQ(w->control<QLabel>(QStringLiteral("lblDate"))->text(), QStringLiteral("07/03/2025"));
    EXPECT_EQ(w->control<QLabel>(QStringLiteral("lblClock"))->text(), QStringLiteral("14:05:09"));
    w->close();
}

} // namespace
