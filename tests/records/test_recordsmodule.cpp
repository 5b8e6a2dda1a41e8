// The access-record pieces in the running main window, offscreen, against
// fake panels on loopback: the download and the record count from the
// frame frLOGMemory, the clock timer's daily download, and the access-data
// page with its database operations and backup dialog.

#include "fileheldbypeer.h"
#include "filesizelimit.h"
#include "fitcheck.h"
#include "testsupport.h"
#include "windowfixture.h"

#include "cardholders/cardholdersmodule.h"
#include "fakepanel.h"
#include "fakeudp.h"
#include "database/database.h"
#include "mainwindow/clocktimer.h"
#include "monitoring/livemonitoring.h"
#include "platform/clock.h"
#include "protocol/commandchannel.h"
#include "records/accessdatapage.h"
#include "records/accessrecorddeletion.h"
#include "records/automaticbackup.h"
#include "records/frmaccessdataproc.h"
#include "records/logmemorypanel.h"
#include "records/recordsmodule.h"
#include "reports/reportsmodule.h"
#include "settings/languagemenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <optional>
#include <qpa/qwindowsysteminterface.h>
#include <unistd.h>

using namespace vt;
using namespace vt::mainwindow;
using records::RecordsModule;

namespace {

// n granted records of users 1..n at 2025-03-17 08:00, one second apart,
// door 1 or 2 in turn.
QList<QByteArray> records(int n, int first = 0)
{
    QList<QByteArray> out;
    for (int i = 0; i < n; ++i)
        out << fake::FakePanel::recordBody(1 + i % 2, 1, 1, 1 + i,
                                           QDateTime(QDate(2025, 3, 17), QTime(8, 0)).addSecs(first + i));
    return out;
}

class RecordsWindow : public test::WindowFolder
{
protected:
    // A SERVER folder whose slots `panelSlots` hold fake panels on loopback
    // (panel number = slot), with `stored` records already in AccessDatas.
    void writeFolder(std::initializer_list<int> panelSlots, int stored = 0)
    {
        writeServerConfig();
        writeLanguageDatabase();
        db::Database db = makeDatabase();
        for (int slot : panelSlots) {
            auto panel = std::make_unique<fake::FakePanel>();
            ASSERT_TRUE(panel->listen(QHostAddress::LocalHost, 0));
            ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel ID] = %1, [Seri No] = %2, "
                                               "[Panel IP1] = 127, [Panel IP2] = 0, [Panel IP3] = 0, [Panel IP4] = 1, "
                                               "[Panel TCP Port] = %3 WHERE [Sira No] = %1")
                                    .arg(slot)
                                    .arg(0x4C00 + slot)
                                    .arg(panel->port())));
            fakes[slot] = std::move(panel);
        }
        for (int i = 0; i < stored; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                                               "VALUES (1, 1, %1, %2, '2025-03-0%1 08:00:00', 1)")
                                    .arg(i + 1)
                                    .arg(5000 + i)));
    }

    std::unique_ptr<frmMain> start(bool administrator = true, const Clock &clock = systemClock())
    {
        s = station(clock);
        if (beforeLoad)
            beforeLoad(*s);
        StartupResult result;
        auto w = loadWindow(administrator, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        if (s->context.channel)
            s->context.channel->setTiming(protocol::ChannelTiming::fast(0.5));
        module<RecordsModule>(*w).dailyWindowLingerMs = 0;
        w->show();
        w->selectPage(4);
        w->selectSubPage(4);
        s->messages.clear();
        return w;
    }

    static bool inside(const QWidget *w, const QWidget *frame)
    {
        for (const QWidget *p = w; p; p = p->parentWidget())
            if (p == frame)
                return true;
        return false;
    }

    int storedRecords()
    {
        QSqlQuery q(s->context.db.connection());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM AccessDatas")) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    static int gridRows(frmMain &w)
    {
        return w.control<QTableView>(QStringLiteral("grdAccessDatas"))->model()->rowCount();
    }
    int frames(int slot, const char *code) const { return int(fakes.at(slot)->framesWithCode(code).size()); }

    // A SERVER with three older records, its automatic backup due and its
    // daily download (panel 1 holding two records) set for 02:00; the
    // clock stopped, driven by the test.
    std::unique_ptr<frmMain> startDueForBackupAndDownload()
    {
        writeFolder({1}, 3);
        auto w = start();
        w->clockTimer()->stop();
        EXPECT_TRUE(s->context.db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = NULL, [BackupPeriode] = 1, "
                                                      "[BackupDay] = 31")));
        ConfigRecord &config = s->config.config();
        config.DailyReceiveLogs = 1;
        config.DailyReceiveLogsTime = timeOfDayToOle(QTime(2, 0, 0));
        fakes[1]->holdRecords(records(2));
        return w;
    }

    // A SERVER over `clock` (stopped: the test ticks it) whose automatic
    // backup is due, with `old` records of a week before and `today` of
    // the clock's day: more stay than go, so the older ones are deleted in
    // pieces, the first of kFirstPiece records.
    static constexpr int kFirstPiece = 100;
    std::unique_ptr<frmMain> startDueForAPiecewiseBackup(const Clock &clock, int old, int today)
    {
        writeFolder({1});
        auto w = start(true, clock);
        w->clockTimer()->stop();
        EXPECT_TRUE(s->context.db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = NULL, [BackupPeriode] = 1, "
                                                      "[BackupDay] = 31")));
        const QString oldDay = clock.now().date().addDays(-7).toString(Qt::ISODate) + QStringLiteral(" 10:00:00");
        const QString thisDay = clock.now().date().toString(Qt::ISODate) + QStringLiteral(" 10:00:00");
        db::Transaction t(s->context.db);
        for (int i = 0; i < old + today; ++i)
            EXPECT_TRUE(s->context.db.exec(
                QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) VALUES (1, 1, :i, :t, 1)"),
                {{QStringLiteral(":i"), i}, {QStringLiteral(":t"), i < old ? oldDay : thisDay}}));
        EXPECT_TRUE(t.commit());
        return w;
    }


    // What a test sets on the station before its start-up runs.
    std::function<void(Station &)> beforeLoad;
    std::map<int, std::unique_ptr<fake::FakePanel>> fakes;
};

// The record-memory controls sit in frLOGMemory with the window's count
// and progress labels; "Kayıt Sayısını Oku" and "Geçiş Verilerini Al -
// Kaydet" on the selected panel count, store and show the records.
TEST_F(RecordsWindow, TheRecordMemoryFrameDownloadsTheSelectedPanelIntoThePage)
{
    writeFolder({1});
    fakes[1]->holdRecords(records(7));
    auto w = start();

    QGroupBox *frame = w->control<QGroupBox>(QStringLiteral("frLOGMemory"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(inside(frame, w->frame(QStringLiteral("frSettings(3)"))));
    for (const char *name : {"cmdReadData", "opsPanelOptionR(0)", "opsPanelOptionR(1)", "chkClearRAM", "cmdReadCounter",
                             "cmdClearCounter", "lblRecordCount", "lblRecordCounter", "lblProcess", "chkDailyReceiveLogs",
                             "chkAppendToTextFile"}) {
        SCOPED_TRACE(name);
        auto *control = w->control<QWidget>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(inside(control, frame));
        EXPECT_TRUE(control->isVisible());
    }
    // One of each: the window's labels are the ones the controls write.
    EXPECT_EQ(w->findChildren<QLabel *>(QStringLiteral("lblProcess")).size(), 1);
    EXPECT_EQ(w->findChildren<QLabel *>(QStringLiteral("lblRecordCounter")).size(), 1);
    EXPECT_EQ(gridRows(*w), 0);

    w->control<QPushButton>(QStringLiteral("cmdReadCounter"))->click();
    EXPECT_EQ(w->control<QLabel>(QStringLiteral("lblRecordCounter"))->text(), "7");

    s->messages.answerNext(true);
    w->control<QPushButton>(QStringLiteral("cmdReadData"))->click();
    EXPECT_EQ(s->messages.texts().value(0), " 1. Panelden Offline Kayıtları Almak İstiyor musunuz?");
    EXPECT_EQ(storedRecords(), 7);
    EXPECT_EQ(gridRows(*w), 7);
    EXPECT_EQ(w->control<QLabel>(QStringLiteral("lblProcess"))->text(),
              "İşlem başarı ile tamamlandı!, Offline Kayıtları Silmeyi Unutmayın!");
    EXPECT_EQ(frames(1, "EM"), 0);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(s->context.channel->isHeld());

    // Again with the erase: nothing stored twice, the memory erased.
    w->control<QCheckBox>(QStringLiteral("chkClearRAM"))->setChecked(true);
    s->messages.answerNext(true);
    w->control<QPushButton>(QStringLiteral("cmdReadData"))->click();
    EXPECT_EQ(storedRecords(), 7);
    EXPECT_EQ(frames(1, "EM"), 1);
    EXPECT_TRUE(fakes[1]->heldRecords().isEmpty());
    w->close();
}

// The clock timer's daily download at its time reads every configured
// panel through the progress window into AccessDatas and the page; the
// card holders' daily job does not start it, and the shared cancel request
// set before the first panel stops it before anyone is contacted.
TEST_F(RecordsWindow, TheDailyJobReceivesTheLogsOfEveryPanel)
{
    writeFolder({1, 2});
    fakes[1]->holdRecords(records(4));
    fakes[2]->holdRecords(records(6, 100));
    auto w = start();
    ClockTimer &timer = *w->clockTimer();
    ConfigRecord &config = s->config.config();
    int &cancel = s->context.gCancelRequested;

    // The card holders' job: not this one.
    QObject otherJob;
    s->context.events.runDailyJob.join(&otherJob, DailyJobStep::runDailyJob, [](DailyJob) {});
    s->context.events.runDailyJob.raise(DailyJob::SendUsers);
    EXPECT_EQ(frames(1, "RC") + frames(2, "RC"), 0);

    // A cancel pending: nobody is contacted and the request is cleared.
    cancel = -1;
    config.DailyReceiveLogs = 1;
    config.DailyReceiveLogsTime = timeOfDayToOle(QTime(2, 0, 0));
    timer.dailyJobs().tick(QDateTime(QDate(2025, 3, 18), QTime(1, 59, 59)));
    timer.dailyJobs().tick(QDateTime(QDate(2025, 3, 18), QTime(2, 0, 0)));
    EXPECT_EQ(timer.dailyJobs().lastRunDay(DailyJob::ReceiveLogs), QDate(2025, 3, 18));
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(fakes[1]->connectionCount() + fakes[2]->connectionCount(), 0);

    // The next day, with chkClearRAM ticked: both panels read and erased,
    // no question, the window enabled and the progress window gone.
    QStringList windowTexts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&windowTexts] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("frmReceivingAllLogsAllPanels") && top->isVisible())
                windowTexts << top->windowTitle();
    });
    watch.start(5);
    w->control<QCheckBox>(QStringLiteral("chkClearRAM"))->setChecked(true);
    timer.dailyJobs().tick(QDateTime(QDate(2025, 3, 19), QTime(1, 59, 59)));
    timer.dailyJobs().tick(QDateTime(QDate(2025, 3, 19), QTime(2, 0, 0)));
    watch.stop();
    EXPECT_EQ(storedRecords(), 10);
    EXPECT_EQ(gridRows(*w), 10);
    EXPECT_EQ(frames(1, "EM"), 1);
    EXPECT_EQ(frames(2, "EM"), 1);
    EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(windowTexts.isEmpty());
    EXPECT_TRUE(windowTexts.contains(QStringLiteral("Tüm Panellerden Geçiş Kayıtları Alınıyor...")));
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->objectName() == QStringLiteral("frmReceivingAllLogsAllPanels") && top->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(s->context.channel->isBusy());

    // "İptal" of the progress window, pressed while the first panel is
    // read, stops the job before the second.
    fakes[1]->holdRecords(records(3, 200));
    fakes[2]->holdRecords(records(3, 300));
    const int secondsConnections = fakes[2]->connectionCount();
    int pressed = 0;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&pressed] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("frmReceivingAllLogsAllPanels") && top->isVisible() && !pressed) {
                auto *button = top->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
                ASSERT_TRUE(button->isEnabled());
                button->click();
                ++pressed;
            }
    });
    press.start(1);
    timer.dailyJobs().tick(QDateTime(QDate(2025, 3, 20), QTime(1, 59, 59)));
    timer.dailyJobs().tick(QDateTime(QDate(2025, 3, 20), QTime(2, 0, 0)));
    press.stop();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(storedRecords(), 13);
    EXPECT_EQ(fakes[2]->connectionCount(), secondsConnections);
    EXPECT_EQ(fakes[2]->heldRecords().size(), 3);
    EXPECT_EQ(cancel, 0);
    w->close();
}

// On a SERVER the window's clock tick starts the automatic backup when it
// is due; while its copy runs, the daily download that comes due waits and
// starts at the first tick after it. The older records are gone from the
// page, and the copy holds them.
TEST_F(RecordsWindow, TheClockTickBacksUpAndHoldsTheDailyJobBackMeanwhile)
{
    auto w = startDueForBackupAndDownload();
    ClockTimer &timer = *w->clockTimer();
    records::AutomaticBackup &backup = module<RecordsModule>(*w).automaticBackup();
    std::atomic<bool> release{false};
    backup.runner().beforeCopy = [&release](const std::atomic<bool> &cancel) {
        QDeadlineTimer deadline(20000);
        while (!release.load() && !cancel.load() && !deadline.hasExpired())
            QThread::msleep(1);
    };

    timer.ClockTimer_Timer();
    ASSERT_TRUE(backup.isRunning());
    const QDate day = QDate::currentDate().addDays(1);
    timer.dailyJobs().tick(QDateTime(day, QTime(1, 59, 59)));
    timer.dailyJobs().tick(QDateTime(day, QTime(2, 0, 0)));
    EXPECT_TRUE(timer.dailyJobs().isPending(DailyJob::ReceiveLogs));
    EXPECT_EQ(frames(1, "RC"), 0);

    release = true;
    ASSERT_TRUE(test::waitUntil([&backup] { return !backup.isRunning(); }, 30000));
    ASSERT_TRUE(backup.lastBackup().ok()) << backup.lastBackup().error.toStdString();
    EXPECT_EQ(backup.lastBackup().deletedRecords, 3);
    EXPECT_EQ(storedRecords(), 0);
    EXPECT_EQ(gridRows(*w), 0);
    EXPECT_FALSE(s->context.channel->isBusy());

    timer.dailyJobs().tick(QDateTime(day, QTime(2, 0, 1)));
    EXPECT_EQ(timer.dailyJobs().lastRunDay(DailyJob::ReceiveLogs), day);
    EXPECT_EQ(storedRecords(), 2);
    w->close();
}

// "Backup now" from the database dialog while another station holds the
// file: the copy waits for it off the window's thread, and meanwhile the
// window's loop turns (a timer fires) with the main window disabled, and
// the clock's jobs wait: the daily download that comes due and the
// automatic backup that is due start only after the backup has ended.
TEST_F(RecordsWindow, TheBackupNowKeepsTheWindowTurningAndHoldsTheClockJobsUntilItEnds)
{
    auto w = startDueForBackupAndDownload();
    ClockTimer &timer = *w->clockTimer();
    const QDate day = QDate::currentDate().addDays(1);
    records::AutomaticBackup &automatic = module<RecordsModule>(*w).automaticBackup();

    QProcess holder;
    bool clicking = false;
    struct
    {
        bool fired = false, disabled = false, dailyHeld = false, automaticHeld = false;
    } during;
    auto onModal = [&] {
        auto *dialog = qobject_cast<records::frmAccessDataProc *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        holder.start(QStringLiteral(VT_DBPEER),
                     {QStringLiteral("hold"), s->context.db.path(),
                      QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) VALUES (9, 1, 40, :t, 1)")
                          .replace(QStringLiteral(":t"),
                                   QStringLiteral("'%1 12:00:00'").arg(QDate::currentDate().toString(Qt::ISODate)))});
        if (!holder.waitForReadyRead(10000) || holder.readLine().trimmed() != QByteArray("held")) {
            ADD_FAILURE() << "the other station does not hold the file: " << holder.readAllStandardError().toStdString();
            dialog->close();
            return;
        }
        QTimer::singleShot(50, [&] {
            during.fired = clicking;
            during.disabled = !w->isEnabled();
            timer.dailyJobs().tick(QDateTime(day, QTime(1, 59, 59)));
            timer.dailyJobs().tick(QDateTime(day, QTime(2, 0, 0)));
            during.dailyHeld = timer.dailyJobs().isPending(DailyJob::ReceiveLogs) && frames(1, "RC") == 0;
            timer.ClockTimer_Timer();
            during.automaticHeld = !automatic.isRunning();
            holder.write("\n");
            holder.closeWriteChannel();
        });
        s->messages.answerNext({true, true});
        clicking = true;
        dialog->cmdBackup->click();
        clicking = false;
        dialog->cmdClose->click();
    };
    adminLogsInAtGate = true;
    QTimer::singleShot(0, onModal);
    w->control<QPushButton>(QStringLiteral("cmdAccessDataSetings"))->click();
    if (holder.state() != QProcess::NotRunning) {
        EXPECT_TRUE(holder.waitForFinished(20000));
    }
    EXPECT_EQ(holder.exitCode(), 0) << holder.readAllStandardError().toStdString();

    EXPECT_TRUE(during.fired) << "the window's loop turned while the copy waited";
    EXPECT_TRUE(during.disabled);
    EXPECT_TRUE(during.dailyHeld);
    EXPECT_TRUE(during.automaticHeld);
    EXPECT_TRUE(s->messages.texts().value(2).startsWith(
        "Yedekleme işlemi tamamlandı, Mevcut veritabanında sadece bugüne ilişkin kayıtlar bırakıldı\r\n"))
        << s->messages.texts().value(2).toStdString();
    EXPECT_EQ(storedRecords(), 1) << "the older records went; the other station's record of today stays";
    EXPECT_TRUE(w->isEnabled());

    timer.dailyJobs().tick(QDateTime(day, QTime(2, 0, 1)));
    EXPECT_EQ(timer.dailyJobs().lastRunDay(DailyJob::ReceiveLogs), day);
    EXPECT_EQ(storedRecords(), 3);
    w->close();
}

// A SERVER whose automatic backup deletes its older records in pieces (more
// records of today stay than go): between two pieces the window's loop
// turns (a timer fires) with the window busy, the daily download that
// comes due meanwhile waits, and the main window's close box, as the window
// system asks it, stops the deletion at that pause: the first piece went
// whole and no other; the operator is told what went, and then the window
// closes.
TEST_F(RecordsWindow, TheAutomaticBackupsDeletionPausesPaintedAndTheMainWindowsCloseBoxStopsIt)
{
    constexpr int kOld = 1500, kToday = 1600;
    const QDateTime now(QDate(2025, 3, 17), QTime(14, 5, 9));
    // Outlives the station, which the fixture ends after the test.
    static ManualClock clock(now);
    clock.set(now);
    auto w = startDueForAPiecewiseBackup(clock, kOld, kToday);
    ASSERT_FALSE(HasFailure());
    ClockTimer &timer = *w->clockTimer();
    ConfigRecord &config = s->config.config();
    config.DailyReceiveLogs = 1;
    config.DailyReceiveLogsTime = timeOfDayToOle(QTime(2, 0, 0));
    fakes[1]->holdRecords(records(2));
    const QDate day = now.date().addDays(1);

    records::AutomaticBackup &backup = module<RecordsModule>(*w).automaticBackup();
    struct
    {
        int counts = 0;
        int storedAtTimer = -1; // the records the file held when the timer fired
        bool busy = false, dailyHeld = false;
    } during;
    // Told before the pause ahead of each piece: the second comes after the
    // first piece.
    backup.runner().deletionCount = [&](qint64, qint64) {
        if (++during.counts != 2)
            return;
        QTimer::singleShot(0, [&] {
            during.storedAtTimer = storedRecords();
            during.busy = s->context.channel->isBusy() && !w->isEnabled();
            timer.dailyJobs().tick(QDateTime(day, QTime(1, 59, 59)));
            timer.dailyJobs().tick(QDateTime(day, QTime(2, 0, 0)));
            during.dailyHeld = timer.dailyJobs().isPending(DailyJob::ReceiveLogs) && frames(1, "RC") == 0;
            QWindowSystemInterface::handleCloseEvent(w->windowHandle());
        });
    };
    timer.ClockTimer_Timer();
    ASSERT_TRUE(backup.isRunning());
    ASSERT_TRUE(test::waitUntil([&backup] { return !backup.isRunning(); }, 60000));

    EXPECT_EQ(during.storedAtTimer, kOld + kToday - kFirstPiece)
        << "the timer fired between the first piece and the second";
    EXPECT_TRUE(during.busy);
    EXPECT_TRUE(during.dailyHeld);
    EXPECT_EQ(during.counts, 2);
    EXPECT_EQ(backup.lastBackup().status, records::BackupResult::Status::DeleteFailed);
    EXPECT_EQ(backup.lastBackup().deletedRecords, kFirstPiece) << "the first piece went whole, and no other";
    EXPECT_EQ(storedRecords(), kOld + kToday - kFirstPiece);
    const QString told = s->messages.texts().value(s->messages.texts().size() - 1);
    EXPECT_TRUE(told.startsWith(
        QStringLiteral("Yedekleme dosyası oluşturuldu, ancak eski kayıtların silinmesi durduruldu:\r\n")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("\r\nProgram kapatılmak istendiği için eski kayıtların silinmesi durduruldu."
                                             "\r\nSilinen kayıt sayısı: 100")))
        << told.toStdString();
    EXPECT_TRUE(test::waitUntil([&w] { return !w->isVisible(); }, 10000)) << "the main window closes once it was told";
    EXPECT_EQ(frames(1, "RC"), 0) << "no daily job ran";
}

// Only the main window's close (the program's end) stops the automatic
// backup's deletion. A report window's close box, as the window system
// asks it at a pause between two pieces, stops nothing: the deletion goes
// on to its end, nobody is told that the program is closing, and the
// report window closes only after the deletion has ended (its own close
// handling never runs inside a pause, where input is dropped); the main
// window stays.
TEST_F(RecordsWindow, AReportWindowsCloseDuringTheAutomaticBackupsDeletionWaitsForItsEndAndStopsNothing)
{
    constexpr int kOld = 1500, kToday = 1600; // several pieces
    const QDateTime now(QDate(2025, 3, 17), QTime(14, 5, 9));
    // Outlives the station, which the fixture ends after the test.
    static ManualClock clock(now);
    clock.set(now);
    auto w = startDueForAPiecewiseBackup(clock, kOld, kToday);
    ASSERT_FALSE(HasFailure());
    w->openMenuWindow(MenuWindow::EmployeeList);
    QPointer<QWidget> staffList = module<reports::ReportsModule>(*w).employeeList();
    ASSERT_TRUE(staffList);
    ASSERT_TRUE(test::waitUntil([&] { return staffList->windowHandle() && staffList->windowHandle()->isExposed(); },
                                10000));
    s->messages.clear();

    records::AutomaticBackup &backup = module<RecordsModule>(*w).automaticBackup();
    int counts = 0;
    backup.runner().deletionCount = [&](qint64, qint64) {
        if (++counts == 1)
            QTimer::singleShot(0, [&] { QWindowSystemInterface::handleCloseEvent(staffList->windowHandle()); });
    };
    std::optional<bool> openAtTheEnd;
    QObject scope;
    QObject::connect(&backup, &records::AutomaticBackup::finished, &scope,
                     [&] { openAtTheEnd = staffList && staffList->isVisible(); });
    w->clockTimer()->ClockTimer_Timer();
    ASSERT_TRUE(backup.isRunning());
    ASSERT_TRUE(test::waitUntil([&backup] { return !backup.isRunning(); }, 60000));

    EXPECT_GE(counts, 2) << "the deletion went on after the close";
    ASSERT_TRUE(backup.lastBackup().ok()) << backup.lastBackup().error.toStdString();
    EXPECT_EQ(backup.lastBackup().deletedRecords, kOld) << "the deletion went on to its end";
    EXPECT_EQ(storedRecords(), kToday);
    EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(openAtTheEnd, std::optional<bool>(true)) << "the report window stayed open while the deletion ran";
    EXPECT_TRUE(test::waitUntil([&] { return !staffList || !staffList->isVisible(); }, 10000))
        << "the report window closes once the deletion has ended";
    EXPECT_TRUE(w->isVisible());
    w->close();
}

// The main window's close box asked after the automatic backup's last
// pause, as the deletion's last piece goes, is not lost: the deletion ends
// whole, nothing is told, and then the main window closes.
TEST_F(RecordsWindow, TheMainWindowsCloseAskedAfterTheAutomaticBackupsLastPauseClosesItOnceTheDeletionEnds)
{
    constexpr int kOld = kFirstPiece / 2, kToday = kFirstPiece; // one piece after its pause
    const QDateTime now(QDate(2025, 3, 17), QTime(14, 5, 9));
    // Outlives the station, which the fixture ends after the test.
    static ManualClock clock(now);
    clock.set(now);
    auto w = startDueForAPiecewiseBackup(clock, kOld, kToday);
    ASSERT_FALSE(HasFailure());

    records::AutomaticBackup &backup = module<RecordsModule>(*w).automaticBackup();
    int pauses = 0;
    const records::PauseBetweenDeletes pause = backup.runner().pauseBetweenDeletes;
    backup.runner().pauseBetweenDeletes = [&](int ms) {
        const bool waited = pause(ms);
        ++pauses;
        // Queued as the window system queues it; the last piece and the
        // end of the run come before the window's loop turns again.
        QWindowSystemInterface::handleCloseEvent(w->windowHandle());
        return waited;
    };
    std::optional<bool> openAtTheEnd;
    QObject scope;
    QObject::connect(&backup, &records::AutomaticBackup::finished, &scope, [&] { openAtTheEnd = w->isVisible(); });
    w->clockTimer()->ClockTimer_Timer();
    ASSERT_TRUE(backup.isRunning());
    ASSERT_TRUE(test::waitUntil([&backup] { return !backup.isRunning(); }, 60000));

    EXPECT_EQ(pauses, 1);
    ASSERT_TRUE(backup.lastBackup().ok()) << backup.lastBackup().error.toStdString();
    EXPECT_EQ(backup.lastBackup().deletedRecords, kOld);
    EXPECT_EQ(storedRecords(), kToday);
    EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(openAtTheEnd, std::optional<bool>(true));
    EXPECT_TRUE(test::waitUntil([&w] { return !w->isVisible(); }, 10000)) << "the close was lost";
}

// Live access events that come while the automatic backup deletes its older
// records in pieces are stored in the pauses between two pieces,
// not held until the whole deletion has ended; the deletion goes on to its
// end around them and leaves the new row.
TEST_F(RecordsWindow, LiveEventsAreStoredBetweenTheAutomaticBackupsDeletionPieces)
{
    constexpr int kOld = 2500, kToday = 2600; // several pieces
    const QDateTime now(QDate(2025, 3, 17), QTime(14, 5, 9));
    // Outlives the station, which the fixture ends after the test.
    static ManualClock clock(now);
    clock.set(now);
    auto w = startDueForAPiecewiseBackup(clock, kOld, kToday);
    ASSERT_FALSE(HasFailure());
    auto *live = w->findChild<monitoring::LiveMonitoring *>();
    ASSERT_NE(live, nullptr);
    // Panel 1's live side, from its configured address 127.0.0.1.
    fake::FakeUdpPanel panel;
    ASSERT_TRUE(panel.bind(QHostAddress::LocalHost, 0));
    fake::LiveEventFields passage;
    passage.panel = 1;
    passage.door = 2;
    passage.code = 1;
    passage.userId = 77;
    passage.card = 1047211;
    passage.when = now.addSecs(30);
    const auto liveRow = [this]() -> qint64 {
        QSqlQuery q(s->context.db.connection());
        if (!q.exec(QStringLiteral("SELECT [Kayit No] FROM AccessDatas WHERE [Kart ID] = 1047211 AND [Kapi ID] = 2")))
            return -2;
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    const qint64 lastSeeded = s->context.db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"))->toLongLong();

    records::AutomaticBackup &backup = module<RecordsModule>(*w).automaticBackup();
    struct
    {
        int counts = 0;
        bool sent = false, queued = false;
        qint64 rowAtSecondCount = -1;
        int storedAtSecondCount = -1;
    } during;
    // Counts are told on the window's thread just before each pause.
    backup.runner().deletionCount = [&](qint64, qint64) {
        ++during.counts;
        if (during.counts == 1) {
            during.sent = panel.sendLive(fake::FakeUdpPanel::liveEvent(passage));
            // The socket's reader has the datagram before the pause begins:
            // only the window's thread has yet to take it.
            QDeadlineTimer deadline(30000);
            while (!live->socket().hasPending() && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            during.queued = live->socket().hasPending();
        } else if (during.counts == 2) {
            during.rowAtSecondCount = liveRow();
            during.storedAtSecondCount = storedRecords();
        }
    };
    w->clockTimer()->ClockTimer_Timer();
    ASSERT_TRUE(backup.isRunning());
    ASSERT_TRUE(live->socket().isBound()) << "the tick makes the live socket";
    panel.setLiveTarget(QHostAddress::LocalHost, live->socket().localPort());
    ASSERT_TRUE(test::waitUntil([&backup] { return !backup.isRunning(); }, 60000));

    EXPECT_TRUE(during.sent);
    EXPECT_TRUE(during.queued);
    EXPECT_GE(during.counts, 2);
    EXPECT_GT(during.rowAtSecondCount, lastSeeded) << "the live row was stored in the first pause";
    EXPECT_EQ(during.storedAtSecondCount, kOld + kToday - kFirstPiece + 1);
    ASSERT_TRUE(backup.lastBackup().ok()) << backup.lastBackup().error.toStdString();
    EXPECT_EQ(backup.lastBackup().deletedRecords, kOld) << "the deletion went on to its end after the live row";
    EXPECT_EQ(liveRow(), during.rowAtSecondCount);
    EXPECT_EQ(storedRecords(), kToday + 1);
    w->close();
}

// A station made by the test fixtures is not due for its automatic backup on
// any day of the month: a clock tick that a slow run lets through during a
// window test deletes none of the records the test seeded.
TEST_F(RecordsWindow, AFixtureStationsClockTickLeavesTheSeededRecords)
{
    writeFolder({}, 3);
    auto w = start();
    const auto schedule = records::readBackupSchedule(s->context.db);
    ASSERT_TRUE(schedule);
    const QDate today = QDate::currentDate();
    for (int day = 1; day <= today.daysInMonth(); ++day)
        EXPECT_FALSE(records::isBackupDue(*schedule, QDate(today.year(), today.month(), day))) << day;

    w->clockTimer()->ClockTimer_Timer();
    EXPECT_FALSE(module<RecordsModule>(*w).automaticBackup().isRunning());
    EXPECT_EQ(storedRecords(), 3);
    w->close();
}

// The access-data page stands in frSettings(3) above frLOGMemory with the
// stored records; "Veritabanı İşlemleri ve Yedekleme" passes the window's
// gate and opens frmAccessDataProc, whose "delete all" empties the page.
TEST_F(RecordsWindow, TheAccessDataPageShowsTheRecordsAndOpensTheDatabaseDialog)
{
    writeFolder({}, 3);
    auto w = start(false);

    records::AccessDataPage *page = module<RecordsModule>(*w).accessDataPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(inside(page, w->frame(QStringLiteral("frSettings(3)"))));
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(gridRows(*w), 3);
    EXPECT_EQ(page->view().rows().value(0, QStringLiteral("Kart ID")).toInt(), 5002);
    for (const char *name : {"TabLastDaysData", "chkAllDetailsAccess", "cmdAccessFile", "cmdAccessDataSetings"})
        EXPECT_TRUE(inside(w->control<QWidget>(QString::fromLatin1(name)), page)) << name;

    auto *button = w->control<QPushButton>(QStringLiteral("cmdAccessDataSetings"));
    ASSERT_TRUE(button->isEnabled());
    QStringList opened;
    auto onModal = [&opened, this] {
        auto *dialog = qobject_cast<records::frmAccessDataProc *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        opened << dialog->windowTitle();
        s->messages.answerNext({true, true});
        dialog->cmdDeleteLogs->click();
        dialog->cmdClose->click();
    };

    // Without rights and a log-in that fails: the refusal, no dialog.
    QTimer::singleShot(0, onModal);
    button->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(s->messages.texts(), QStringList{"Yetki hatası, Yönetici şifresi gerekli!"});
    QApplication::processEvents();

    adminLogsInAtGate = true;
    QTimer::singleShot(0, onModal);
    button->click();
    EXPECT_EQ(opened, QStringList{"Veritabanı İşlemleri ve Yedekleme"});
    EXPECT_EQ(loginDialogs, 2);
    EXPECT_EQ(storedRecords(), 0);
    EXPECT_EQ(gridRows(*w), 0);
    w->close();
}

// A folder whose main file holds 2,000 access records with a marked text
// and the file's own user_version 7.
static void writeMarkedRecords(const QString &path)
{
    auto db = db::Database::open(path);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    db::Transaction t(db.value());
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                            "Kod, [Canli Resim]) VALUES (1, 1, :i, 5000 + :i, "
                                            "'2025-03-01 08:00:00', 1, 'marker-picture-' || :i)"),
                             {{QStringLiteral(":i"), i}}));
    ASSERT_TRUE(db->exec(QStringLiteral("PRAGMA user_version = 7")));
    ASSERT_TRUE(t.commit());
}

// A delete-all killed (SIGKILL) once the table is emptied, part way through
// taking up the freed pages, or part way through emptying the scratch
// table of zeros, leaves the mark that zeroing is owed and the records'
// bytes in the free pages; the next start of the program goes on from
// where the mark says, the splash showing its share meanwhile (from the
// second half once the scratch table is being emptied), and takes up no
// page again once it was emptying: nothing of the records is left in the
// file, the mark and the scratch table are gone, the file's own
// user_version is back, and the table and its indexes are whole.
TEST_F(RecordsWindow, TheStartFinishesTheZeroingOfADeleteAllThatWasKilled)
{
    const QByteArray marker = "marker-picture-";
    const auto fileBytes = [this] {
        QFile f(folder().mainDatabase());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const struct
    {
        const char *name;
        const char *killedAt; // a pause's number (1: once the table is emptied), or "emptying"
        int mark;
    } cases[] = {{"killed once the table is emptied", "1", records::kZeroingOwed},
                 {"killed while the free pages are taken up", "4", records::kZeroingOwed},
                 {"killed while the scratch table is emptied", "emptying", records::kZeroingEmptying}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        writeFolder({});
        writeMarkedRecords(folder().mainDatabase());
        QProcess deleting;
        deleting.start(QStringLiteral(VT_DELETESTATION), {folder().mainDatabase(), QString::fromLatin1(c.killedAt)});
        const QByteArray awaited = qstrcmp(c.killedAt, "emptying") == 0
                                       ? QByteArrayLiteral("emptying")
                                       : QByteArrayLiteral("pause ") + QByteArray(c.killedAt);
        QByteArray line;
        while (line != awaited && deleting.waitForReadyRead(60000))
            while (deleting.canReadLine() && line != awaited)
                line = deleting.readLine().trimmed();
        ASSERT_EQ(line, awaited) << deleting.readAllStandardError().toStdString();
        deleting.kill();
        ASSERT_TRUE(deleting.waitForFinished(20000));
        {
            auto db = db::Database::open(folder().mainDatabase());
            ASSERT_TRUE(db.ok()) << db.error().toStdString();
            EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA user_version"))->toInt(), c.mark);
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"))->toInt(), 0);
        }
        ASSERT_TRUE(fileBytes().contains(marker) || c.mark == records::kZeroingEmptying)
            << "the kill left the records' bytes in the free pages";

        QList<int> shares;
        beforeLoad = [&shares](Station &station) {
            station.context.owedZeroingShown = [&shares](int percent) { shares << percent; };
        };
        auto w = start();
        beforeLoad = {};
        const records::DeletionResult &zeroing = module<RecordsModule>(*w).lastOwedZeroing();
        EXPECT_TRUE(zeroing.ok) << zeroing.error.toStdString();
        EXPECT_GT(zeroing.emptyingPieces, 0);
        if (c.mark == records::kZeroingEmptying) {
            EXPECT_EQ(zeroing.zeroedPages, 0) << "pages taken up again once the scratch table was being emptied";
        } else {
            EXPECT_GT(zeroing.zeroedPages, 0);
        }
        ASSERT_GE(shares.size(), 3);
        EXPECT_EQ(shares.first(), 0);
        EXPECT_EQ(shares.last(), -1) << "the splash's note taken away";
        EXPECT_EQ(shares.at(shares.size() - 2), 100);
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end() - 1)) << "the share only grows";
        if (c.mark == records::kZeroingEmptying) {
            EXPECT_GE(shares.at(1), 50) << "the emptying is the second half";
        }
        EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(u'|').toStdString();
        EXPECT_FALSE(records::zeroingOwed(s->context.db));
        EXPECT_FALSE(s->context.db.hasTable(QString::fromLatin1(records::kZeroingTable)));
        EXPECT_EQ(s->context.db.scalar(QStringLiteral("PRAGMA user_version"))->toInt(), 7)
            << "the file's own user_version is back";
        EXPECT_EQ(s->context.db.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
        EXPECT_EQ(s->context.db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                                      "AND tbl_name = 'AccessDatas'"))
                      ->toInt(),
                  9);
        w->close();
        w.reset();
        s.reset();
        EXPECT_FALSE(fileBytes().contains(marker)) << "a deleted record is still in the file after the start";
    }
}

// A start that cannot finish an owed zeroing, its folder full or another
// station holding the file past the busy time, says so in one message at
// that start, and again at the next start that also cannot: why, and that
// the space of the deleted records is still to be overwritten. A start
// that can then finishes it and says nothing.
TEST_F(RecordsWindow, AStartThatCannotFinishAnOwedZeroingSaysWhyEachTime)
{
    const QString owed = QStringLiteral("\r\nSilinen kayıtların yeri programın bir sonraki açılışında sıfırlanacak.");
    enum class Fault { FolderFull, FileHeld };
    const struct
    {
        const char *name;
        Fault fault;
        QString told;
    } cases[] = {
        // A write past the process's file size limit fails as SQLite's
        // I/O error, not as its full disk.
        {"the folder is full", Fault::FolderFull, "Silinen kayıtların yeri sıfırlanamadı, veritabanı hatası oluştu!" + owed},
        {"another station holds the file", Fault::FileHeld,
         "Silinen kayıtların yeri sıfırlanamadı, veritabanı başka bir istasyonda kullanılıyor." + owed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        writeFolder({});
        writeMarkedRecords(folder().mainDatabase());
        {
            // Owed: the deletion stopped (a quit) once the table was emptied.
            auto db = db::Database::open(folder().mainDatabase());
            ASSERT_TRUE(db.ok()) << db.error().toStdString();
            ASSERT_TRUE(records::deleteAllAccessRecords(db.value(), [](int) { return false; }).zeroingOwed);
        }
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE(attempt);
            const bool faulty = attempt < 3;
            // The fault comes once the start has read what it needs, just
            // before the zeroing, and goes when the start tells it.
            std::optional<test::FileSizeLimit> full;
            QProcess holder;
            QObject anchor;
            const auto release = [&] {
                full.reset();
                if (holder.state() != QProcess::NotRunning) {
                    holder.write("\n");
                    holder.closeWriteChannel();
                    holder.waitForFinished(20000);
                }
            };
            beforeLoad = [&](Station &station) {
                station.context.databaseBusyTimeoutMs = 400;
                station.messages.onShown = [&](const ScriptedMessages::Shown &) { release(); };
                if (!faulty)
                    return;
                station.context.events.startup.join(&anchor, StartupStep::Visitors, [&] {
                    if (c.fault == Fault::FolderFull) {
                        full.emplace(4096);
                        return;
                    }
                    holder.start(QStringLiteral(VT_DBPEER),
                                 {QStringLiteral("hold-writing"), folder().mainDatabase(),
                                  QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (1, '2025-03-17')")});
                    EXPECT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
                    EXPECT_EQ(holder.readLine().trimmed(), QByteArray("held"));
                });
            };
            StartupResult result;
            s = station();
            beforeLoad(*s);
            beforeLoad = {};
            auto w = loadWindow(true, result);
            release();
            EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
            const records::DeletionResult &zeroing = module<RecordsModule>(*w).lastOwedZeroing();
            if (faulty) {
                EXPECT_FALSE(zeroing.ok);
                EXPECT_EQ(s->messages.texts(), QStringList{c.told});
                EXPECT_EQ(s->messages.shown().value(0).icon, MsgIcon::Warning);
                EXPECT_TRUE(records::zeroingOwed(s->context.db));
            } else {
                EXPECT_TRUE(zeroing.ok) << zeroing.error.toStdString();
                EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(u'|').toStdString();
                EXPECT_FALSE(records::zeroingOwed(s->context.db));
                EXPECT_EQ(s->context.db.scalar(QStringLiteral("PRAGMA user_version"))->toInt(), 7);
            }
            w->close();
            w.reset();
            s.reset();
        }
    }
}

// A main file in one of the states a start may meet as to the zeroing:
// its user_version, whether the scratch table stands (keeping the file's
// own value 7 as its row 0 where the value is a mark, as a deletion of
// this build keeps it; with rows of zeros too once it is being emptied),
// and whether the free list holds the pages of 2,000 deleted records with
// their bytes (freed without being overwritten).
static void writeZeroingState(const QString &path, qint64 userVersion, bool scratch, bool freedRecords)
{
    auto db = db::Database::open(path);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    ASSERT_EQ(db->scalar(QStringLiteral("PRAGMA freelist_count"))->toInt(), 0);
    if (freedRecords) {
        db::Transaction t(db.value());
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], "
                                                "Tarih, Kod, [Canli Resim]) VALUES (1, 1, :i, 5000 + :i, "
                                                "'2025-03-01 08:00:00', 1, 'marker-picture-' || :i)"),
                                 {{QStringLiteral(":i"), i}}));
        ASSERT_TRUE(t.commit());
        ASSERT_TRUE(db->exec(QStringLiteral("PRAGMA secure_delete = 0")));
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM AccessDatas")));
    }
    const bool mark = userVersion == records::kZeroingOwed || userVersion == records::kZeroingEmptying;
    if (scratch) {
        const QString table = QLatin1Char('[') + QLatin1String(records::kZeroingTable) + QLatin1Char(']');
        ASSERT_TRUE(db->exec(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (z BLOB)")));
        if (mark) {
            ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (rowid, z) VALUES (0, 7)")));
        }
        if (userVersion == records::kZeroingEmptying) {
            ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO ") + table
                                 + QStringLiteral(" (rowid, z) VALUES (1, zeroblob(20000)), (2, zeroblob(20000))")));
        }
    }
    ASSERT_TRUE(db->exec(QStringLiteral("PRAGMA user_version = %1").arg(userVersion)));
    ASSERT_EQ(db->scalar(QStringLiteral("PRAGMA freelist_count"))->toInt() > 0, freedRecords);
}

// What a start does to the file as to the zeroing, for a file's own
// user_version (7) and the two marks, with and without the scratch table,
// with and without the pages of deleted records in the free list. While the
// scratch table stands zeroing is owed, and finished: the file's own value
// is back (7; none kept, as an earlier build left it: 0). Without the table
// only the first mark with free pages is owed (an earlier build set it
// before it made the table): they are overwritten and the value is 0, as
// that build ended. Every other file owes nothing: its value stays as it
// is and nothing is written.
TEST_F(RecordsWindow, TheStartZeroesWhatTheFileOwesAndLeavesAMarksValueThatOwesNothing)
{
    const QByteArray marker = "marker-picture-";
    const auto fileBytes = [this] {
        QFile f(folder().mainDatabase());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const qint64 first = records::kZeroingOwed;
    const qint64 second = records::kZeroingEmptying;
    enum class Bytes { Gone, Kept, Either };
    const struct
    {
        qint64 userVersion;
        bool scratch;
        bool freedRecords;
        bool owed;
        qint64 after;
        Bytes bytes;
    } cases[] = {
        {first, false, false, false, first, Bytes::Gone},
        {first, false, true, true, 0, Bytes::Gone},
        {first, true, false, true, 7, Bytes::Gone},
        {first, true, true, true, 7, Bytes::Gone},
        // The second mark was never set without the scratch table.
        {second, false, false, false, second, Bytes::Gone},
        {second, false, true, false, second, Bytes::Kept},
        {second, true, false, true, 7, Bytes::Gone},
        // Pages freed while the scratch table is emptied are not taken up.
        {second, true, true, true, 7, Bytes::Either},
        {7, false, false, false, 7, Bytes::Gone},
        {7, false, true, false, 7, Bytes::Kept},
        {7, true, false, true, 7, Bytes::Gone},
        {7, true, true, true, 7, Bytes::Gone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("user_version %1, %2 the scratch table, %3 freed records")
                         .arg(QString::number(c.userVersion, 16), c.scratch ? "with" : "without",
                              c.freedRecords ? "with" : "without")
                         .toStdString());
        freshFolder();
        writeFolder({});
        writeZeroingState(folder().mainDatabase(), c.userVersion, c.scratch, c.freedRecords);
        ASSERT_EQ(fileBytes().contains(marker), c.freedRecords);
        int shown = 0;
        beforeLoad = [&shown](Station &station) {
            station.context.owedZeroingShown = [&shown](int) { ++shown; };
        };
        StartupResult result;
        s = station();
        beforeLoad(*s);
        beforeLoad = {};
        auto w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(u'|').toStdString();
        EXPECT_EQ(shown > 0, c.owed) << "the splash tells a zeroing";
        EXPECT_EQ(s->context.db.scalar(QStringLiteral("PRAGMA user_version"))->toLongLong(), c.after);
        EXPECT_EQ(s->context.db.hasTable(QString::fromLatin1(records::kZeroingTable)), false);
        EXPECT_FALSE(records::zeroingOwed(s->context.db));
        EXPECT_EQ(s->context.db.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
        w->close();
        w.reset();
        s.reset();
        if (c.bytes != Bytes::Either) {
            EXPECT_EQ(fileBytes().contains(marker), c.bytes == Bytes::Kept);
        }
    }
}

// A start on a file it can only read (no write permission), while the
// space of a stopped deletion's records is still to be overwritten: nothing
// is tried (the splash tells no zeroing), and the start's one warning that
// the file is read-only says that this space is still to be overwritten.
// The next start that can write overwrites it.
TEST_F(RecordsWindow, AReadOnlyStartTellsTheOwedZeroingInItsOneWarningAndTriesNothing)
{
    writeFolder({});
    writeMarkedRecords(folder().mainDatabase());
    {
        auto db = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(records::deleteAllAccessRecords(db.value(), [](int) { return false; }).zeroingOwed);
    }
    const QFileDevice::Permissions writable = QFile::permissions(folder().mainDatabase());
    ASSERT_TRUE(QFile::setPermissions(folder().mainDatabase(),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    }
    int shown = 0;
    QList<ScriptedMessages::Shown> told;
    qint64 markAfter = 0;
    {
        test::WithoutRootRights asAnOperator;
        s = station();
        s->context.owedZeroingShown = [&shown](int) { ++shown; };
        StartupResult result;
        auto w = loadWindow(true, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        told = s->messages.shown();
        markAfter = s->context.db.scalar(QStringLiteral("PRAGMA user_version"))->toLongLong();
        EXPECT_TRUE(s->context.db.hasTable(QString::fromLatin1(records::kZeroingTable)));
        w->close();
        w.reset();
        s.reset();
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().text,
              QStringLiteral("Veritabanı salt okunur açıldı, hiçbir değişiklik kaydedilemeyecek:\n")
                  + QDir::toNativeSeparators(folder().mainDatabase())
                  + QStringLiteral("\nSilinen kayıtların yeri henüz sıfırlanmadı; veritabanı yazılabilir açıldığında "
                                   "sıfırlanacak."));
    EXPECT_EQ(told.first().icon, MsgIcon::Warning);
    EXPECT_EQ(shown, 0) << "a zeroing was tried";
    EXPECT_EQ(markAfter, records::kZeroingOwed);

    ASSERT_TRUE(QFile::setPermissions(folder().mainDatabase(), writable));
    s = station();
    StartupResult result;
    auto w = loadWindow(true, result);
    EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(module<RecordsModule>(*w).lastOwedZeroing().ok);
    EXPECT_EQ(s->context.db.scalar(QStringLiteral("PRAGMA user_version"))->toInt(), 7);
    w->close();
}

// A start that cannot read whether the space of deleted records is still
// to be overwritten (another station holds the file past the busy time)
// says so and why, and takes nothing for the answer: what was owed is still
// owed, and nothing was tried.
TEST_F(RecordsWindow, AStartThatCannotReadWhetherAZeroingIsOwedSaysSo)
{
    writeFolder({});
    writeMarkedRecords(folder().mainDatabase());
    {
        auto db = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(records::deleteAllAccessRecords(db.value(), [](int) { return false; }).zeroingOwed);
    }
    // The other station takes the file once the start has read what comes
    // before, and lets it go when the start tells something.
    std::optional<test::FileHeldByPeer> holder;
    QObject anchor;
    s = station();
    s->context.databaseBusyTimeoutMs = 400;
    int shown = 0;
    s->context.owedZeroingShown = [&shown](int) { ++shown; };
    s->messages.onShown = [&holder](const ScriptedMessages::Shown &) {
        if (holder)
            holder->release();
    };
    s->context.events.startup.join(&anchor, StartupStep::Visitors, [&] {
        holder.emplace(folder().mainDatabase(),
                       QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (1, '2025-03-17')"));
        EXPECT_TRUE(holder->held());
    });
    StartupResult result;
    auto w = loadWindow(true, result);
    ASSERT_TRUE(holder && holder->release());
    EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    ASSERT_EQ(s->messages.shown().size(), 1) << s->messages.texts().join(u'|').toStdString();
    EXPECT_EQ(s->messages.shown().first().text,
              QStringLiteral("Silinen kayıtların yerinin sıfırlanması gerekip gerekmediği okunamadı, veritabanı başka "
                             "bir istasyonda kullanılıyor."));
    EXPECT_EQ(s->messages.shown().first().icon, MsgIcon::Warning);
    EXPECT_EQ(shown, 0) << "a zeroing was tried";
    EXPECT_TRUE(records::zeroingOwed(s->context.db));
    EXPECT_EQ(s->context.db.scalar(QStringLiteral("PRAGMA user_version"))->toLongLong(), records::kZeroingOwed);
    w->close();
}

// A language change takes the day tabs round over the third to the first,
// which opens the view again; so does the window's first activation.
// A download whose cards could not be read says why on the page's line, in
// the operator's language. In English that line is wider than the row it
// stands in: it is cut there, whole in its tooltip, and the page keeps its
// size (no caption beside it is cut, "Receive Access Data From Other
// Devices" included).
TEST_F(RecordsWindow, ADownloadThatCannotReadItsCardsSaysWhyAndKeepsThePageItsSize)
{
    writeFolder({1});
    // The build's own captions and messages.
    ASSERT_TRUE(QFile::remove(folder().languageDatabase()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), folder().languageDatabase()));
    fakes[1]->holdRecords(records(6));
    auto w = start();
    w->languageMenu()->item(1)->trigger();
    test::settle();
    ASSERT_EQ(w->control<QPushButton>(QStringLiteral("cmdOtherDevices"))->text(),
              QStringLiteral("Receive Access Data From Other Devices"));
    const QSize window = w->size();
    QWidget *page = w->frame(QStringLiteral("frSettings(3)"));
    const QSize pageSize = page->size();
    ASSERT_EQ(test::fitFaults(w.get()), QStringList());

    {
        test::FileHeldByPeer peer(s->context.db.path(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
        ASSERT_TRUE(peer.held());
        s->messages.answerNext(true);
        w->control<QPushButton>(QStringLiteral("cmdReadData"))->click();
        ASSERT_TRUE(peer.release());
    }
    test::settle();
    EXPECT_EQ(storedRecords(), 0);
    EXPECT_EQ(frames(1, "EM"), 0);

    auto *line = w->control<QLabel>(QStringLiteral("lblProcess"));
    const QString whole = QStringLiteral("The offline records could not be added to the database!, The card numbers "
                                         "could not be read from the database! Panel: 1, Another station is using the "
                                         "database.");
    EXPECT_EQ(line->toolTip(), whole);
    EXPECT_NE(line->text(), whole);
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
    EXPECT_TRUE(whole.startsWith(line->text().chopped(1))) << line->text().toStdString();
    EXPECT_EQ(w->size(), window);
    EXPECT_EQ(page->size(), pageSize);
    EXPECT_EQ(test::fitFaults(w.get()), QStringList());
    w->close();
}

TEST_F(RecordsWindow, ALanguageChangeReturnsTheDayTabsToTheFirst)
{
    writeFolder({}, 3);
    auto w = start(false);
    auto *tabs = w->control<QTabBar>(QStringLiteral("TabLastDaysData"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(s->context.db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                                                  "VALUES (1, 1, 9, 5009, '2025-03-09 08:00:00', 1)")));

    w->languageMenu()->item(1)->trigger();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(gridRows(*w), 4);
    w->close();
}

} // namespace
