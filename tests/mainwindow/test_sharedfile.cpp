// The main database file shared between processes, as stations share it
// over a network: a SERVER and a CLIENT, each the real main window in a
// process of its own, run it with the rollback journal and see each other's
// rows; and with every page and window of the program open, another
// process's writes are never kept waiting by a read left open.

#include "childprocess.h"
#include "everypage.h"
#include "windowfixture.h"

#include "cardholders/cardholdersmodule.h"
#include "cardholders/frmwebcam.h"
#include "cardholders/photobuttons.h"
#include "devices/devicesmodule.h"
#include "fakecamera.h"
#include "fakecapturedevice.h"
#include "panelsettings/panelsettingsmodule.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frminoutreport.h"
#include "reports/frmotherreports.h"
#include "reports/frmpersonellistreports.h"
#include "reports/frmreports.h"
#include "reports/frmvreports.h"
#include "reports/reportsmodule.h"
#include "timegroups/timegrouppage.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <set>

using namespace vt;
using namespace vt::mainwindow;
using vt::test::ChildProcess;
using vt::test::settle;
using vt::test::withDialog;

namespace {

// The card-holder numbers a "grid" answer lists.
std::set<int> idsOf(const QString &gridLine)
{
    std::set<int> ids;
    for (const QString &id : gridLine.section(QLatin1Char(' '), 2).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.insert(id.toInt());
    return ids;
}

std::set<int> range(int first, int count)
{
    std::set<int> ids;
    for (int id = first; id < first + count; ++id)
        ids.insert(id);
    return ids;
}

// The report window once its report button was pressed; null when it did
// not open.
template <typename W>
QWidget *withReportMade(W *window, void (W::*makeReport)())
{
    if (window)
        (window->*makeReport)();
    return window;
}

class SharedFile : public test::WindowFolder
{
};

TEST_F(SharedFile, AServerAndAClientRunTheFileInTheRollbackJournalAndSeeEachOthersRows)
{
    // The SERVER's folder holds the file, left in WAL mode by an older
    // program; the CLIENT reaches it by its path, as over a share.
    writeGoodServerFolder();
    const QString file = folder().mainDatabase();
    {
        db::OpenOptions wal;
        wal.journal = db::JournalMode::Wal;
        auto older = db::Database::open(file, wal);
        ASSERT_TRUE(older.ok()) << older.error().toStdString();
    }
    ASSERT_EQ(test::journalBytesOnDisk(file), QStringLiteral("2 2"));
    const QString serverFolder = path();
    freshFolder();
    writeLanguageDatabase();
    writeConfig([&file](ConfigRecord &c) {
        c.Configured = ConfigRecord::kConfiguredMarker;
        c.StationMode = 0;
        c.RemoteDbPath = file;
    });
    const QString clientFolder = path();

    ChildProcess server;
    ChildProcess client;
    ASSERT_TRUE(server.start({QStringLiteral("station"), serverFolder}));
    EXPECT_EQ(server.waitFor(QStringLiteral("ready")), QStringLiteral("ready delete")) << server.lines.join(u'\n').toStdString();
    ASSERT_TRUE(client.start({QStringLiteral("station"), clientFolder}));
    EXPECT_EQ(client.waitFor(QStringLiteral("ready")), QStringLiteral("ready delete")) << client.lines.join(u'\n').toStdString();
    EXPECT_EQ(test::journalBytesOnDisk(file), QStringLiteral("1 1"));

    // Both write at once, each row in a transaction of its own.
    constexpr int kRows = 150;
    server.send(QStringLiteral("add 1 %1").arg(kRows));
    client.send(QStringLiteral("add 1001 %1").arg(kRows));
    EXPECT_EQ(server.waitFor(QStringLiteral("added")), QStringLiteral("added %1 -").arg(kRows));
    EXPECT_EQ(client.waitFor(QStringLiteral("added")), QStringLiteral("added %1 -").arg(kRows));
    EXPECT_EQ(test::journalBytesOnDisk(file), QStringLiteral("1 1")) << "while both run";

    std::set<int> all = range(1, kRows);
    all.merge(range(1001, kRows));
    for (ChildProcess *station : {&server, &client}) {
        SCOPED_TRACE(station == &server ? "SERVER" : "CLIENT");
        station->send(QStringLiteral("grid"));
        const QString grid = station->waitFor(QStringLiteral("grid"));
        EXPECT_EQ(grid.section(QLatin1Char(' '), 1, 1).toInt(), 2 * kRows);
        EXPECT_EQ(idsOf(grid), all) << "its own rows and the other station's";
    }
    for (ChildProcess *station : {&server, &client}) {
        EXPECT_EQ(station->finish(), 0);
        EXPECT_TRUE(station->linesStartingWith(QStringLiteral("said")).isEmpty())
            << station->lines.join(u'\n').toStdString();
    }
    auto after = db::Database::open(file);
    ASSERT_TRUE(after.ok()) << after.error().toStdString();
    EXPECT_EQ(after->scalar(QStringLiteral("SELECT count(*) FROM Users")).value(), 2 * kRows) << "nothing lost";
}

// A grid, recordset or report that kept a read open would hold the file's
// shared lock, and under the rollback journal no other station could
// commit until it let go. Another process writes on and on while every
// page, editor, report window and the live window of the SERVER's real
// main window opens; at each, it must commit three more times, every step
// waiting at most a second for a lock.
TEST_F(SharedFile, AnotherProcessCommitsWithinASecondWhileEveryWindowIsOpen)
{
    fake::FakeCamera camera;
    ASSERT_TRUE(camera.listen());
    writeGoodServerFolder();
    {
        auto db = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        for (const QString &sql : {
                 QStringLiteral("CREATE TABLE Probe (n INTEGER)"),
                 QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')"),
                 QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES "
                                "(1, 1000001, 'Ayşe', 'Yılmaz', 1), (2, 1000002, 'Mehmet', 'Demir', 1)"),
                 QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, [Grup No], ID) "
                                "VALUES (1, 9990001, 'Elif', 'Şahin', 1, 1)"),
                 QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                "Kod) VALUES (1, 1, 1, 1000001, datetime('now', 'localtime'), 0, 1), "
                                "(1, 1, 2, 1000002, datetime('now', 'localtime'), 0, 1)"),
             })
            ASSERT_TRUE(db->exec(sql)) << sql.toStdString();
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Kamera Tipi], "
                                            "[IP Adres], [Panel ID], [Kapi ID]) VALUES (1, 'Giriş', 1, :a, 1, 1)"),
                             {{QStringLiteral(":a"), camera.address()}}));
    }
    s = station();
    StartupResult started;
    auto w = loadWindow(true, started);
    ASSERT_EQ(started.outcome, StartupOutcome::Ready) << started.detail.toStdString();
    w->clockTimer()->stop();
    w->show();
    settle();

    ChildProcess writer;
    ASSERT_TRUE(writer.start({QStringLiteral("commit"), folder().mainDatabase(), QStringLiteral("1000")}));
    // Three more commits from now, and no refusal on the way.
    QStringList notCommitting;
    const auto commitsGoOn = [&writer, &notCommitting](const QString &where) {
        const auto count = [&writer](const char *prefix) {
            return writer.linesStartingWith(QString::fromLatin1(prefix)).size();
        };
        const qsizetype committed = count("ok");
        const qsizetype refused = count("failed");
        const QDeadlineTimer deadline(60000);
        while (count("ok") < committed + 3 && count("failed") == refused && !deadline.hasExpired()
               && writer.process.state() == QProcess::Running)
            writer.waitFor(QStringLiteral("ok"), 100);
        if (count("ok") < committed + 3 || count("failed") > refused)
            notCommitting << where + QLatin1String(": ")
                                 + writer.linesStartingWith(QStringLiteral("failed")).mid(refused).join(u';');
    };
    const auto whileOpen = [&](const QString &what, const std::function<void()> &open) {
        if (!withDialog(open, [&](QWidget *) { commitsGoOn(what); }))
            notCommitting << what + QLatin1String(": not opened");
    };
    const auto click = [&w](const char *button) {
        return [&w, button] { w->control<QPushButton>(QString::fromLatin1(button))->click(); };
    };
    test::forEveryPage(*w, commitsGoOn);

    // The editors, each modal: the writes go on while it is open.
    w->selectPage(1);
    settle();
    whileOpen(QStringLiteral("live monitoring options"), click("cmdMonitorSetup"));
    w->selectPage(4);
    w->selectSubPage(1);
    settle();
    auto *timeGroups = w->findChild<timegroups::TimeGroupPage *>();
    ASSERT_TRUE(timeGroups);
    whileOpen(QStringLiteral("time-group settings"), [timeGroups] { timeGroups->cmdTimeGroupSettings_Click(); });
    for (const auto &[menu, what] : test::kMenuEditors) {
        const MenuWindow item = menu;
        whileOpen(QString::fromLatin1(what), [&w, item] { w->openMenuWindow(item); });
    }
    w->selectSubPage(2);
    settle();
    whileOpen(QStringLiteral("daily permissions"), click("cmdDailyPermission"));
    w->selectSubPage(4);
    settle();
    whileOpen(QStringLiteral("access-data processing"), click("cmdAccessDataSetings"));
    whileOpen(QStringLiteral("other terminals"), click("cmdOtherDevices"));
    auto &panelSettings = module<panelsettings::PanelSettingsModule>(*w);
    whileOpen(QStringLiteral("panel settings"), [&panelSettings] { panelSettings.openEditor(); });

    // The windows that are not modal stay open from here on.
    cardholders::frmWebcam *webcam = test::openWebcam(*w);
    EXPECT_TRUE(webcam && webcam->isVisible());
    commitsGoOn(QStringLiteral("webcam"));
    EXPECT_TRUE(panelSettings.openAdjustClock());
    settle();
    commitsGoOn(QStringLiteral("panel clock"));

    // Each report window with its report made.
    auto &reports = module<reports::ReportsModule>(*w);
    const std::pair<MenuWindow, std::function<QWidget *()>> reportWindows[] = {
        {MenuWindow::EmployeeReports,
         [&reports] { return withReportMade(reports.employeeReports(), &reports::frmReports::cmdMakeReport_Click); }},
        {MenuWindow::GelmeyenFirstLast,
         [&reports] {
             return withReportMade(reports.attendanceReports(),
                                   &reports::frmGelmeyenFirstLastReports::cmdMakeReport_Click);
         }},
        {MenuWindow::EmployeeList,
         [&reports] {
             return withReportMade(reports.employeeList(), &reports::frmPersonelListReports::cmdMakeReport_Click);
         }},
        {MenuWindow::VisitorReports,
         [&reports] { return withReportMade(reports.visitorReports(), &reports::frmVReports::cmdMakeReport_Click); }},
        {MenuWindow::OtherReports,
         [&reports] { return withReportMade(reports.otherReports(), &reports::frmOtherReports::cmdMakeReport_Click); }},
        {MenuWindow::InOutReports,
         [&reports] { return withReportMade(reports.inOutReports(), &reports::frmInOutReport::cmdReport_Click); }},
    };
    for (const auto &[item, makeReport] : reportWindows) {
        w->openMenuWindow(item);
        settle();
        QWidget *window = makeReport();
        settle();
        ASSERT_TRUE(window && window->isVisible()) << int(item);
        commitsGoOn(QStringLiteral("report window %1").arg(int(item)));
    }

    // The live window, showing the fake camera's picture.
    s->context.events.ShowDoorCamera.raise(1, 1);
    devices::frmLive *live = module<devices::DevicesModule>(*w).liveWindow();
    ASSERT_TRUE(live && live->isVisible());
    commitsGoOn(QStringLiteral("live window"));

    // Every window at once, on each page in turn.
    test::forEveryPage(*w, [&](const QString &where) { commitsGoOn(where + QLatin1String(", every window open")); });

    EXPECT_TRUE(notCommitting.isEmpty()) << notCommitting.join(u'\n').toStdString();
    EXPECT_EQ(writer.finish(), 0) << writer.linesStartingWith(QStringLiteral("failed")).join(u'\n').toStdString();
    w->close();
}

} // namespace
