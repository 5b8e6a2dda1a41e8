// The daily send of every card holder to every panel, with its progress
// window, against fake panels on loopback: nobody is asked anything, an
// unreachable panel is passed over, failures show only in the window,
// "İptal" stops it, and it keeps the command channel to itself from start
// to the window's closing.

#include "cardholders/cardholdersend.h"
#include "cardholders/frmsendingusersallpanels.h"
#include "mainwindow/dailyjobs.h"
#include "panelops_fixture.h"
#include "settings/configrecord.h"
#include "settings/translator.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace vt;
using namespace vt::cardholders;
using namespace vt::panels;
using vt::test::sentCounts;
using vt::test::sentIds;

namespace {

// The window, noting the state of the channel when the job closes it.
class ObservedWindow final : public frmSendingUsersAllPanels
{
public:
    // Keeps a reference to the fixture's command channel, so the channel must outlive the window;
    // the cancel flag pointer goes to the base window, and the tests later see that flag cleared
    // to 0 after a stop.
    ObservedWindow(int *cancel, const protocol::CommandChannel &channel)
        : frmSendingUsersAllPanels(cancel), m_channel(channel)
    {
    }
    void openWindow() override
    {
        // Counted so the tests can prove the job opens its window exactly once per run, even when
        // there is nothing to send.
        ++opened;
        frmSendingUsersAllPanels::openWindow();
    }
    void hideProgress() override
    {
        // The base hides the bar first, so a hook run here sees the window as the run leaves it
        // when it finishes with the last panel.
        frmSendingUsersAllPanels::hideProgress();
        if (onHide)
            onHide();
    }
    void closeWindow() override
    {
        // Sampled only while the window is still loaded; otherwise a later call on an already
        // closed window would overwrite what the real close saw with the channel's idle state.
        if (isLoaded()) {
            heldAtClose = m_channel.isHeld();
            busyAtClose = m_channel.isBusy();
        }
        ++closeCalls;
        frmSendingUsersAllPanels::closeWindow();
    }
    // Empty by default; only the linger case of the late-cancel test sets it.
    std::function<void()> onHide; // the run hides the bar as it ends
    int opened = 0;
    int closeCalls = 0;
    // Both start false, so a close that never happened while the window was loaded leaves them
    // false and fails the checks that expect true.
    bool heldAtClose = false;
    bool busyAtClose = false;

private:
    const protocol::CommandChannel &m_channel;
};

class DailySendTest : public test::PanelOpsFixture
{
protected:
    void SetUp() override
    {
        PanelOpsFixture::SetUp();
        // Holders are added out of order (12, 3, 7, 5) so the tests show the job sends them sorted
        // by ID as 3, 5, 7, 12; the count frame the tests expect carries 12, the highest ID, not
        // the number of rows.
        for (int id : {12, 3, 7, 5})
            addHolder(id);
        // Holder 0 is never among the sent IDs; once every other row is deleted the job reports
        // NothingToDo, so ID 0 alone counts as no card holder.
        addHolder(0);
    }

    RunOutcome runJob(ObservedWindow &window)
    {
        // A fresh job object for each call: the second run of the late-cancel test shares only the
        // fixture's channel, cancel flag and panels with the first run.
        DailySendUsers job(services());
        return job.runDailyJob(window);
    }
};

TEST_F(DailySendTest, ServesEveryReachablePanelWithoutAWord)
{
    fake::FakePanel &first = addPanel(1);
    // Slot 2 cannot be reached; the run must still end as Completed, with slots 1 and 4 served in
    // full and no message shown.
    addUnreachable(2);
    fake::FakePanel &last = addPanel(4);
    // Slot 4 is selected before the run, so the later check that the selection ends on slot 1
    // shows that the job moved it.
    table.setCurrentPanel(4);
    // A dump of the users table taken before the run; the job must leave the table as it found it.
    const QStringList before = usersDump();
    ObservedWindow window(&cancel, channel);

    EXPECT_EQ(runJob(window), RunOutcome::Completed);

    for (fake::FakePanel *p : {&first, &last}) {
        EXPECT_EQ(sentIds(*p), (QList<int>{3, 5, 7, 12}));
        EXPECT_EQ(sentCounts(*p), QList<int>{12});
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << "no question, no message";
    EXPECT_EQ(logInDialogs, 0) << "no administrator gate";
    EXPECT_TRUE(window.lblProcess->text().isEmpty());
    EXPECT_EQ(window.PrBar->maximum(), editor.rows) << "every card holder of the editor";
    // Four steps, one for each holder with a nonzero ID, while the maximum is every row of the
    // editor.
    EXPECT_EQ(window.PrBar->value(), 4);
    EXPECT_EQ(window.opened, 1);
    EXPECT_FALSE(window.isLoaded());
    // The job closes its window while the channel is still held and busy; the channel is let go
    // only after that close.
    EXPECT_TRUE(window.heldAtClose) << "the channel stays the job's until its window closes";
    EXPECT_TRUE(window.busyAtClose);
    EXPECT_EQ(table.currentPanel(), 1) << "the first configured slot afterwards";
    EXPECT_EQ(scope.index(), 0) << "\"Seçilen Panel\" afterwards";
    EXPECT_EQ(usersDump(), before);
    expectClosedAndIdle();
}

TEST_F(DailySendTest, AFailureIsTriedTwiceAndOnlyTheWindowShowsIt)
{
    struct Case
    {
        const char *what;
        QList<int> refusedIds;
        bool countRefused;
        QList<int> ids; // as the panel received them
        int counts;
        QString label;
    };
    // In the expected ID lists each refused record appears twice; for example, refusing 7 gives 3,
    // 5, 7, 7, 12. A refused count gives two count frames.
    const Case cases[] = {
        {"one record", {7}, false, {3, 5, 7, 7, 12}, 1, "7 nolu kullanıcı 1 nolu panele gönderilemedi"},
        {"the later failure replaces the earlier", {5, 12}, false, {3, 5, 5, 7, 12, 12}, 1,
         "12 nolu kullanıcı 1 nolu panele gönderilemedi"},
        {"the count", {}, true, {3, 5, 7, 12}, 2,
         "1 nolu panele kullanıcı bilgileri gönderildi. Ancak kullanıcı sayısı gönderilemedi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's panels are dropped so slots 1 and 2 can be added again with new
        // scripts.
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        fake::FakePanel &next = addPanel(2);
        const QList<int> refused = c.refusedIds;
        // The list is copied into the lambda so the script outlives the case; the first five
        // characters of an NC frame's body are read as the holder ID, and refused IDs are answered
        // "X" instead of "O".
        p.setScript("NC", [refused](const fake::ReceivedFrame &f) {
            return fake::Answer{fake::FakePanel::reply(f, refused.contains(f.body.left(5).toInt()) ? "X" : "O")};
        });
        if (c.countRefused)
            p.refuse("MU");
        clearRecords();
        ObservedWindow window(&cancel, channel);

        EXPECT_EQ(runJob(window), RunOutcome::Completed);

        EXPECT_EQ(sentIds(p), c.ids);
        EXPECT_EQ(sentCounts(p).size(), c.counts);
        // Only one line is shown: with 5 and 12 refused, the label names 12, the later failure.
        EXPECT_EQ(window.lblProcess->text(), c.label);
        EXPECT_EQ(window.PrBar->value(), 4) << "every row counts, sent or not";
        // A failure on slot 1 does not stop the job; slot 2 still gets every record.
        EXPECT_EQ(sentIds(next), (QList<int>{3, 5, 7, 12})) << "the job goes on";
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

// The window's lines are in the operator's language, as every other line
// of the job.
TEST_F(DailySendTest, TheWindowsLinesAreInTheOperatorsLanguage)
{
    QTemporaryDir langDir;
    ConfigRecord english;
    english.Language = 1;
    // Language 1 is the setting whose expected labels here are in English.
    Translator translator(english);
    // The language database is copied into a temporary folder under the name the translator looks
    // for, and that folder is then opened.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), langDir.filePath(Translator::kFileName)));
    ASSERT_TRUE(translator.open(langDir.path()));
    messages.setTranslator(&translator);
    const struct
    {
        const char *what;
        bool recordRefused;
        QString label;
    } cases[] = {
        {"a record", true, "User 7 could not be sent to panel 1"},
        {"the count", false, "1 is the panel that received the user information. But the user count could not be sent"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        if (c.recordRefused)
            p.setScript("NC", [](const fake::ReceivedFrame &f) {
                return fake::Answer{fake::FakePanel::reply(f, f.body.left(5).toInt() == 7 ? "X" : "O")};
            });
        else
            p.refuse("MU");
        clearRecords();
        ObservedWindow window(&cancel, channel);
        EXPECT_EQ(runJob(window), RunOutcome::Completed);
        EXPECT_EQ(window.lblProcess->text(), c.label);
    }
    // The translator is local to this test, so it is detached before it is destroyed at the end of
    // the scope.
    messages.setTranslator(nullptr);
}

TEST_F(DailySendTest, CancelStopsBeforeTheNextRecord)
{
    fake::FakePanel &p = addPanel(1);
    fake::FakePanel &later = addPanel(3);
    table.setCurrentPanel(3);
    ObservedWindow window(&cancel, channel);
    // The click comes while slot 1 receives its second record (ID 5), so records 3 and 5 reach the
    // panel and 7 and 12 never do.
    QObject::connect(&p, &fake::FakePanel::frameReceived, &p, [&](const fake::ReceivedFrame &f) {
        if (f.code == "NC" && p.framesWithCode("NC").size() == 2)
            window.cmdCancel->click();
    });

    EXPECT_EQ(runJob(window), RunOutcome::Cancelled);

    EXPECT_EQ(sentIds(p), (QList<int>{3, 5}));
    EXPECT_TRUE(sentCounts(p).isEmpty()) << "no count for the slot being served";
    // Slot 3 comes later in the order and is never even connected to.
    EXPECT_EQ(later.connectionCount(), 0);
    EXPECT_EQ(cancel, 0) << "the loop that stopped on it clears it";
    EXPECT_FALSE(window.isLoaded()) << "\"İptal\" closed the window at once";
    EXPECT_EQ(table.currentPanel(), 1) << "the selection stays where it stopped";
    EXPECT_EQ(scope.index(), 0);
    EXPECT_TRUE(messages.shown().isEmpty());
    expectClosedAndIdle();
}

TEST_F(DailySendTest, ACancelRequestLeftPendingStopsTheJobAtItsFirstRecord)
{
    fake::FakePanel &p = addPanel(1);
    // A request left over from before the job starts: the job stops at its first record, sends
    // nothing and clears the flag to 0.
    cancel = -1;
    ObservedWindow window(&cancel, channel);

    EXPECT_EQ(runJob(window), RunOutcome::Cancelled);

    EXPECT_TRUE(sentIds(p).isEmpty());
    EXPECT_EQ(cancel, 0);
    expectClosedAndIdle();
}

// "İptal" after the job's last test (while the last panel takes its count,
// or while the window lingers) belongs to that job: the next day's job
// still serves every panel.
TEST_F(DailySendTest, ACancelAfterTheLastTestLeavesTheNextJobRunning)
{
    struct Case
    {
        const char *what;
        bool inLinger;
    };
    // Two moments after the run's last test: while the last panel receives its count frame, and
    // after the bar is hidden while the window stays open.
    for (const Case &c : {Case{"while the last panel takes its count", false}, Case{"while the window lingers", true}}) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        fake::FakePanel &first = addPanel(1);
        fake::FakePanel &last = addPanel(3);
        ObservedWindow window(&cancel, channel);
        if (c.inLinger) {
            // The bar is hidden as the last panel is left; the click waits
            // for the next turn of the event loop, the linger's.
            window.onHide = [&window, &last] {
                // Acts only once the last panel has its single count and the window is still open;
                // a zero timer defers the click to the next event-loop turn, where isLoaded is
                // checked again because the window may have closed meanwhile.
                if (sentCounts(last).size() == 1 && window.isLoaded())
                    QTimer::singleShot(0, &window, [&window] {
                        if (window.isLoaded())
                            window.cmdCancel->click();
                    });
            };
        } else {
            QObject::connect(&last, &fake::FakePanel::frameReceived, &last, [&](const fake::ReceivedFrame &f) {
                // The click arrives while the last panel takes its count frame, after the job has
                // sent its last record.
                if (f.code == "MU")
                    window.cmdCancel->click();
            });
        }

        // A click that late still ends the run as Completed, leaves the flag at 0, and lets the
        // count frame reach the last panel.
        EXPECT_EQ(runJob(window), RunOutcome::Completed);
        EXPECT_EQ(cancel, 0);
        EXPECT_EQ(sentCounts(last), QList<int>{12});

        // A second run with a new window must serve both panels fully, which shows the late click
        // left nothing pending for it.
        ObservedWindow tomorrow(&cancel, channel);
        EXPECT_EQ(runJob(tomorrow), RunOutcome::Completed);

        for (fake::FakePanel *p : {&first, &last}) {
            EXPECT_EQ(sentIds(*p), (QList<int>{3, 5, 7, 12, 3, 5, 7, 12}));
            EXPECT_EQ(sentCounts(*p), (QList<int>{12, 12}));
        }
        EXPECT_TRUE(messages.shown().isEmpty());
        expectClosedAndIdle();
    }
}

TEST_F(DailySendTest, WithoutCardHoldersTheJobReturnsAtOnceAndTheWindowStillCloses)
{
    // Only holder 0 remains, so the job has nothing to send.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM Users WHERE ID > 0")).ok());
    fake::FakePanel &p = addPanel(1);
    ObservedWindow window(&cancel, channel);

    EXPECT_EQ(runJob(window), RunOutcome::NothingToDo);

    // The panel is never connected, yet the window was opened once and is closed again.
    EXPECT_EQ(p.connectionCount(), 0);
    EXPECT_EQ(window.opened, 1);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(scope.index(), 0);
    expectClosedAndIdle();
}

TEST_F(DailySendTest, ADueJobWaitsWhileAButtonRunHoldsTheChannel)
{
    fake::FakePanel &p = addPanel(1);
    const QDateTime morning(QDate(2025, 3, 17), QTime(8, 0, 0));
    QDateTime now = morning;
    int jobsRun = 0;
    std::unique_ptr<ObservedWindow> window;
    mainwindow::DailyJobs jobs(
        [](mainwindow::DailyJob job) {
            return mainwindow::DailyJobSetting{job == mainwindow::DailyJob::SendUsers, QTime(8, 0, 2)};
        },
        [&](mainwindow::DailyJob) {
            ++jobsRun;
            window = std::make_unique<ObservedWindow>(&cancel, channel);
            runJob(*window);
        },
        [&] { return channel.isHeld(); });
    // The first tick, at 08:00:00, comes before the due time, so nothing runs yet.
    jobs.tick(now);
    // The clock timer keeps ticking while the button run waits for replies.
    int ticksDuringRun = 0;
    QObject::connect(&p, &fake::FakePanel::frameReceived, &p, [&](const fake::ReceivedFrame &f) {
        // Each record frame of the button run advances the clock one second and ticks; after four
        // records the clock reads 08:00:04, past the due time, while the button run still holds
        // the channel.
        if (f.code == "NC" && jobsRun == 0) {
            now = now.addSecs(1);
            jobs.tick(now);
            ++ticksDuringRun;
        }
    });
    // Answers the button run's question with yes so it goes ahead.
    messages.answerNext(true);

    EXPECT_EQ(CardHolderSend(services()).cmdSendUserAll_Click({}), RunOutcome::Completed);

    EXPECT_GE(ticksDuringRun, 4);
    EXPECT_EQ(jobsRun, 0) << "due, but the button run held the channel";
    EXPECT_TRUE(jobs.isPending(mainwindow::DailyJob::SendUsers));
    // With the button run finished and the channel free, the next tick runs the pending job
    // exactly once.
    now = now.addSecs(1);
    jobs.tick(now);
    EXPECT_EQ(jobsRun, 1);
    // The button run's frames, then the job's: nothing interleaved.
    EXPECT_EQ(sentIds(p), (QList<int>{3, 5, 7, 12, 3, 5, 7, 12}));
    QByteArrayList codes;
    for (const fake::ReceivedFrame &f : p.frames())
        codes << f.code;
    // Four records and a count from the button run, then the same from the job, with no frame of
    // one run between those of the other.
    EXPECT_EQ(codes, (QByteArrayList{"NC", "NC", "NC", "NC", "MU", "NC", "NC", "NC", "NC", "MU"}));
    expectClosedAndIdle();
}

TEST_F(DailySendTest, AButtonRunDuringTheJobIsRefusedWithoutSendingAnything)
{
    fake::FakePanel &p = addPanel(1);
    RunOutcome buttonRun = RunOutcome::Completed;
    ObservedWindow window(&cancel, channel);
    bool tried = false;
    QObject::connect(&p, &fake::FakePanel::frameReceived, &p, [&](const fake::ReceivedFrame &f) {
        // The flag limits the attempt to the job's first record frame; the question is answered
        // yes beforehand, so the refusal comes from the busy channel alone.
        if (f.code == "NC" && !tried) {
            tried = true;
            messages.answerNext(true);
            buttonRun = CardHolderSend(services()).cmdSendUserAll_Click({});
        }
    });

    EXPECT_EQ(runJob(window), RunOutcome::Completed);

    EXPECT_TRUE(tried);
    EXPECT_EQ(buttonRun, RunOutcome::ChannelBusy);
    // The job's own frames are unchanged by the refused attempt.
    EXPECT_EQ(sentIds(p), (QList<int>{3, 5, 7, 12}));
    EXPECT_EQ(sentCounts(p), QList<int>{12});
    expectClosedAndIdle();
}

} // namespace
