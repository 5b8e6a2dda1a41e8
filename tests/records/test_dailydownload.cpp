// The daily download against fake panels on loopback: silent about
// unreachable panels and failures, stopped by the cancel request before a
// panel, holding the command channel for its whole run.

#include "fileheldbypeer.h"
#include "mainwindow/dailyjobs.h"
#include "recordfixture.h"
#include "records/dailydownload.h"
#include "records/recordmemory.h"

using namespace vt;
using namespace vt::records;
using panels::RunOutcome;

namespace {

class Daily : public test::DownloadFixture
{
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // Nobody is at the keyboard: no administrator rights, no answers.
        session = OperatorSession();
    }

    // Each call builds a fresh DailyDownload on mainLabel and keeps it in job, so lastReports()
    // can be read afterwards; clearAfterRead returns the flag given here.
    RunOutcome runJob(bool clearRam)
    {
        job = std::make_unique<DailyDownload>(services(), mainLabel);
        job->clearAfterRead = [clearRam] { return clearRam; };
        return job->ReceiveAllLogsAllPanel(windowLabel);
    }

    test::RecordingLabel mainLabel;
    test::RecordingLabel windowLabel;
    std::unique_ptr<DailyDownload> job;
};

// The closing text that follows erasing panel p's memory; a run whose last panel is p ends with
// it.
QString erased(int p) { return QStringLiteral("İşlem başarı ile tamamlandı! Panel: %1").arg(p); }

} // namespace

TEST_F(Daily, AnUnreachablePanelIsPassedOverAndTheNextIsRead)
{
    // Panel 1 holds 3 records and panel 3 holds 4, so 7 rows are stored, while unreachable panel 2
    // is skipped without any message.
    addPanel(1).holdRecords(test::bodies(3));
    addUnreachable(2);
    addPanel(3).holdRecords(test::bodies(4, 100));
    table.setCurrentPanel(3);
    channel.BeginBusy(); // the clock timer's busy state around the job
    windowLabel.setText(QStringLiteral("left over"));

    EXPECT_EQ(runJob(true), RunOutcome::Completed);

    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(store.accessRows(), 7);
    EXPECT_EQ(frames(1, "EM"), 1);
    EXPECT_EQ(frames(3, "EM"), 1);
    // texts[0] is the leftover text, so an empty texts[1] shows that the job clears the label
    // before it starts.
    EXPECT_EQ(windowLabel.texts.value(1), QString());
    for (const QString &t : windowLabel.texts)
        EXPECT_FALSE(t.contains("Panel: 2")) << t.toStdString();
    EXPECT_EQ(windowLabel.current, erased(3));
    EXPECT_TRUE(windowLabel.painted.contains("Offline Kayıtlar Veritabanına Ekleniyor... Panel: 1,   Kayıt: : 1"));
    // The stream's own lines go to the main window's label.
    EXPECT_TRUE(mainLabel.texts.contains("Offline Geçici Kayıtlar Düzenlendi, Panel: 3,   BEKLEYİNİZ..."));
    EXPECT_FALSE(windowLabel.texts.contains("Offline Geçici Kayıtlar Düzenlendi, Panel: 3,   BEKLEYİNİZ..."));
    // The progress bar is shown first and hidden last.
    EXPECT_EQ(bar.events.first(), "show 64");
    EXPECT_EQ(bar.events.last(), "hide");
    // The job ends with the first slot, panel 1, current, even though panel 3 was selected before
    // it ran.
    EXPECT_EQ(table.currentPanel(), 1);
    EXPECT_EQ(beeper.beeps, 1);
    EXPECT_TRUE(channel.isBusy()) << "the caller's busy state still holds";
    // The job gives up its hold on the channel and disconnects, while the busy state that existed
    // before it stays.
    EXPECT_FALSE(channel.isHeld());
    EXPECT_FALSE(channel.isConnected());
}

TEST_F(Daily, ACancelSetBeforeTheFirstSlotContactsNobody)
{
    addPanel(2).holdRecords(test::bodies(3));
    addPanel(4).holdRecords(test::bodies(3, 50));
    table.setCurrentPanel(4);
    // A cancel value of -1 requests a cancel before any panel: the job contacts nobody, resets
    // cancel to 0, still hides the bar and beeps, and leaves the first slot, 2, current.
    cancel = -1;

    EXPECT_EQ(runJob(true), RunOutcome::Cancelled);

    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(fakes[2]->connectionCount() + fakes[4]->connectionCount(), 0);
    EXPECT_EQ(store.accessRows(), 0);
    EXPECT_EQ(bar.events.last(), "hide");
    EXPECT_EQ(table.currentPanel(), 2);
    EXPECT_EQ(beeper.beeps, 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Daily, ACancelDuringAPanelStopsTheJobBeforeTheNext)
{
    addPanel(1).holdRecords(test::bodies(3));
    addPanel(2).holdRecords(test::bodies(3, 50));
    // The request comes while panel 1 is in progress, so panel 1 is finished, EM included, and
    // panel 2 is never connected.
    afterRefresh = [this] { cancel = -1; }; // "İptal" while panel 1 is stored

    EXPECT_EQ(runJob(true), RunOutcome::Cancelled);

    EXPECT_EQ(frames(1, "EM"), 1) << "the panel being read is finished";
    EXPECT_EQ(fakes[2]->connectionCount(), 0);
    EXPECT_EQ(cancel, 0);
}

// "İptal" pressed while the last panel is read comes after the job's last
// test: the job still ends complete, and the request ends with it instead
// of stopping the next day's job before its first panel.
TEST_F(Daily, ACancelAfterTheLastTestLeavesTheNextJobRunning)
{
    addPanel(1).holdRecords(test::bodies(3));
    addPanel(2).holdRecords(test::bodies(3, 50));
    // The request is set only after panel 2 has been sent DD, which is past the job's last check
    // for a cancel.
    afterRefresh = [this] {
        if (frames(2, "DD") > 0)
            cancel = -1;
    };

    EXPECT_EQ(runJob(true), RunOutcome::Completed);
    EXPECT_EQ(cancel, 0);

    afterRefresh = nullptr;
    fakes[1]->holdRecords(test::bodies(2, 100));
    fakes[2]->holdRecords(test::bodies(2, 150));
    // Because the first run reset cancel to 0, the second run reads both panels: 3+3+2+2 gives 10
    // rows, with two DD frames per panel.
    EXPECT_EQ(runJob(true), RunOutcome::Completed);

    EXPECT_EQ(store.accessRows(), 10);
    EXPECT_EQ(frames(1, "DD"), 2);
    EXPECT_EQ(frames(2, "DD"), 2);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Daily, TheEraseFollowsChkClearRAM)
{
    // EM is sent only when clearAfterRead is true, and the closing text differs in the pass
    // without it; the two passes store 6 rows each, 12 in all.
    for (bool clearRam : {true, false}) {
        SCOPED_TRACE(clearRam ? "ticked" : "clear");
        addPanel(1).holdRecords(test::bodies(3, clearRam ? 0 : 100));
        addPanel(2).holdRecords(test::bodies(3, clearRam ? 200 : 300));

        EXPECT_EQ(runJob(clearRam), RunOutcome::Completed);

        EXPECT_EQ(frames(1, "EM"), clearRam ? 1 : 0);
        EXPECT_EQ(frames(2, "EM"), clearRam ? 1 : 0);
        EXPECT_EQ(windowLabel.current, clearRam ? erased(2)
                                                : QStringLiteral("İşlem başarı ile tamamlandı!, Offline Kayıtları Silmeyi Unutmayın!"));
    }
    EXPECT_EQ(store.accessRows(), 12);
}

TEST_F(Daily, FailuresAreShownAndTheJobGoesOnWithoutAQuestion)
{
    addPanel(1).holdRecords(test::bodies(3));
    // Panel 1 gets no RC answer and panel 3's stream stops after 2 records; each shows the
    // not-received text and gets no EM, so only panels 2 and 4 store rows, 3+3=6.
    fakes[1]->silent("RC");
    fake::FakePanel &second = addPanel(2);
    second.holdRecords(test::bodies(3, 50));
    refuseErase(second, 2);
    fake::RecordStream cut;
    cut.stopAfter = 2;
    addPanel(3).holdRecords(test::bodies(3, 100), cut);
    addPanel(4).holdRecords(test::bodies(3, 150));

    EXPECT_EQ(runJob(true), RunOutcome::Completed);

    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(windowLabel.texts.contains("Offline Kayıtlar Alınamadı... Panel: 1"));
    EXPECT_TRUE(windowLabel.texts.contains(
        "İşlem başarı ile tamamlandı!, Fakat Offline Kayıtlar Silinemedi! Panel: 2"));
    EXPECT_TRUE(windowLabel.texts.contains("Offline Kayıtlar Alınamadı... Panel: 3"));
    EXPECT_EQ(frames(3, "EM"), 0);
    EXPECT_EQ(windowLabel.current, erased(4));
    EXPECT_EQ(store.accessRows(), 6);
}

TEST_F(Daily, AFailedStoreIsShownAndErasesNothing)
{
    // The trigger makes every insert into AccessDatas fail: each panel shows the store-failed text
    // and gets no EM, yet the job still returns Completed.
    store.exec("CREATE TRIGGER refuse AFTER INSERT ON AccessDatas BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    addPanel(1).holdRecords(test::bodies(3));
    addPanel(2).holdRecords(test::bodies(3, 50));

    EXPECT_EQ(runJob(true), RunOutcome::Completed);

    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(windowLabel.texts.contains("Offline Kayıtlar Veritabanına Eklenemedi! Panel: 1"));
    EXPECT_EQ(windowLabel.current, "Offline Kayıtlar Veritabanına Eklenemedi! Panel: 2");
    EXPECT_EQ(frames(1, "EM") + frames(2, "EM"), 0);
}

// Another station's process holds the file past the busy time just when
// the job looks the first panel's cards up, and lets go right after: that
// panel stores nothing with a card it could not read and keeps its memory,
// the progress window says why, and the job goes on with the next panel.
// The next day's job stores the first panel's records with their cards.
TEST_F(Daily, CardsHeldByAnotherProcessAtTheLookUpStoreAndEraseNothing)
{
    const QString unread = QStringLiteral("Offline Kayıtlar Veritabanına Eklenemedi!, Kart Numaraları Veritabanından "
                                          "Okunamadı! Panel: 1, Veritabanı başka bir istasyonda kullanılıyor.");
    addPanel(1).holdRecords(test::bodies(5));
    addPanel(2).holdRecords(test::bodies(4, 100));
    auto peer = std::make_unique<test::FileHeldByPeer>(
        store.path, QStringLiteral("UPDATE Users SET Adi = 'another station' WHERE ID = 50"));
    ASSERT_TRUE(peer->held());
    // The file is released when the text that starts storing panel 1's records appears, or any
    // text naming panel 2, so the hold covers only panel 1's card lookup.
    windowLabel.onText = [&peer](const QString &t) {
        if (t.startsWith(QStringLiteral("Offline Kayıtlar Veritabanına Ekleniyor...")) || t.contains("Panel: 2"))
            peer->release();
    };

    EXPECT_EQ(runJob(true), RunOutcome::Completed);
    windowLabel.onText = nullptr;
    ASSERT_TRUE(peer->release());

    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(windowLabel.texts.contains(unread)) << windowLabel.texts.join(" | ").toStdString();
    EXPECT_EQ(frames(1, "EM"), 0) << "the panel's memory was erased";
    EXPECT_EQ(frames(2, "EM"), 1);
    // The 4 rows all come from panel 2; the second run adds panel 1's 5 kept records, giving 9,
    // all with their cards.
    EXPECT_EQ(store.accessRows(), 4) << "stored with cards it could not read";
    EXPECT_EQ(store.rowsWithTheirCard(), 4);
    EXPECT_EQ(windowLabel.current, erased(2));

    EXPECT_EQ(runJob(true), RunOutcome::Completed);
    EXPECT_EQ(store.accessRows(), 9);
    EXPECT_EQ(store.rowsWithTheirCard(), 9);
    EXPECT_EQ(frames(1, "EM"), 1);
}

TEST_F(Daily, TheJobHoldsTheChannelAndWaitsForAButtonRunThatHoldsIt)
{
    using mainwindow::DailyJob;
    fake::FakePanel &panel = addPanel(1);
    fake::RecordStream slow;
    slow.chunkSizes = {330};
    slow.gapMs = 5;
    panel.holdRecords(test::bodies(60), slow);

    int jobRuns = 0;
    RunOutcome buttonDuringJob = RunOutcome::Completed;
    // Only ReceiveLogs is due, at 14:00; each run counts itself and downloads without erasing, and
    // the job is held back while channel.isHeld() is true.
    mainwindow::DailyJobs jobs(
        [](DailyJob j) {
            return mainwindow::DailyJobSetting{j == DailyJob::ReceiveLogs, QTime(14, 0)};
        },
        [&](DailyJob) {
            ++jobRuns;
            runJob(false);
        },
        [this] { return channel.isHeld(); });
    const QDate day(2025, 3, 17);
    // A tick before 14:00 starts nothing.
    jobs.tick(QDateTime(day, QTime(13, 59, 59)));

    // The clock passes 14:00 while the operator's download streams.
    bool pendingWhileHeld = false;
    // On each DD frame of the button's download the clock passes 14:00, but the button holds the
    // channel, so the job may only become pending.
    QObject::connect(&panel, &fake::FakePanel::frameReceived, [&](const fake::ReceivedFrame &f) {
        if (f.code == "DD" && jobRuns == 0) {
            jobs.tick(QDateTime(day, QTime(14, 0)));
            pendingWhileHeld = jobs.isPending(DailyJob::ReceiveLogs);
        }
    });
    session.loggedInAs(QStringLiteral("admin"), true);
    messages.answerNext(true);
    RecordDownload button(services(), lblProcess);
    // The button's download completes and stores all 60 records, and the job has not run during
    // it.
    EXPECT_EQ(button.cmdReadData_Click(panels::RunScope::SelectedPanel, false), RunOutcome::Completed);
    EXPECT_TRUE(pendingWhileHeld);
    EXPECT_EQ(jobRuns, 0);
    EXPECT_EQ(store.accessRows(), 60);

    // While the job runs, a button that wants the channel is refused.
    RecordMemory counter(services(), lblProcess);
    // Runs inside the job: the counter button, which needs the channel, is refused with
    // ChannelBusy.
    afterRefresh = [&] { buttonDuringJob = counter.cmdReadCounter_Click(false, {}); };
    // The first tick after the channel is free runs the pending job exactly once.
    jobs.tick(QDateTime(day, QTime(14, 0, 1)));
    EXPECT_EQ(jobRuns, 1);
    EXPECT_EQ(buttonDuringJob, RunOutcome::ChannelBusy);
    // The two RC frames belong to the two downloads, the button's and the job's.
    EXPECT_EQ(frames(1, "RC"), 2) << "the refused button sent nothing";
    ASSERT_EQ(job->lastReports().size(), 1u);
    EXPECT_EQ(job->lastReports()[0].store.present, 60);
}
