// The clock timer's own part of a tick on a started station: the
// administrator's countdown and the time the clock labels are given.

#include "stationfixture.h"
#include "testsupport.h"

#include "mainwindow/clocktimer.h"
#include "mainwindow/startup.h"

using namespace vt;
using namespace vt::mainwindow;

namespace {

class ClockTimerStation : public test::StationFolder
{
};

TEST_F(ClockTimerStation, CountsDownTheAdministratorAndShowsTheTime)
{
    writeConfig([this](ConfigRecord &c) {
        c.Configured = 255;
        c.StationMode = 0;
        c.RemoteDbPath = folder().mainDatabase();
    });
    writeLanguageDatabase();
    { db::Database db = makeDatabase(); }
    ManualClock clock(QDateTime(QDate(2025, 3, 17), QTime(14, 5, 9)));
    auto s = station(clock);
    ASSERT_EQ(startLoggedIn(*s, true).outcome, StartupOutcome::Ready);
    ClockTimer timer(s->context);
    QDateTime shownTime;
    QObject window;
    s->context.events.clockTick.join(&window, ClockTickStep::ShowClock,
                                     [&shownTime](const QDateTime &t) { shownTime = t; });
    for (int i = 0; i < 600; ++i)
        timer.ClockTimer_Timer();
    EXPECT_TRUE(s->context.session.hasAdministratorRights());
    timer.ClockTimer_Timer();
    EXPECT_FALSE(s->context.session.hasAdministratorRights());
    EXPECT_EQ(shownTime, QDateTime(QDate(2025, 3, 17), QTime(14, 5, 9)));
}

// The jobs after the daily jobs run in a tick only when no daily job runs:
// a tick that comes while one runs (its event loop turns) leaves them out.
TEST_F(ClockTimerStation, TheStepAfterTheDailyJobsWaitsForARunningJob)
{
    writeServerConfig();
    writeLanguageDatabase();
    { db::Database db = makeDatabase(); }
    ManualClock clock(QDateTime(QDate(2025, 3, 17), QTime(1, 59, 59)));
    auto s = station(clock);
    ASSERT_EQ(startLoggedIn(*s, true).outcome, StartupOutcome::Ready);
    ClockTimer timer(s->context);
    s->config.config().DailyReceiveLogs = 1;
    s->config.config().DailyReceiveLogsTime = timeOfDayToOle(QTime(2, 0, 0));

    QObject records;
    QList<bool> afterJobsRanDuringJob;
    int afterJobs = 0;
    bool inJob = false;
    s->context.events.clockTick.join(&records, ClockTickStep::AfterDailyJobs, [&](const QDateTime &) {
        ++afterJobs;
        afterJobsRanDuringJob << inJob;
    });
    bool ownJobRunning = true;
    s->context.events.clockJobRunning.join(&records, [&ownJobRunning](bool &running) {
        running = running || ownJobRunning;
    });
    int jobs = 0;
    s->context.events.runDailyJob.join(&records, DailyJobStep::runDailyJob, [&](DailyJob) {
        ++jobs;
        inJob = true;
        timer.ClockTimer_Timer();   // a tick while the job turns the event loop
        inJob = false;
    });

    timer.ClockTimer_Timer();
    clock.advanceSecs(1);
    // Due, but another clock job still runs: the daily job waits.
    timer.ClockTimer_Timer();
    EXPECT_EQ(jobs, 0);
    EXPECT_TRUE(timer.dailyJobs().isPending(DailyJob::ReceiveLogs));
    ownJobRunning = false;
    clock.advanceSecs(1);
    timer.ClockTimer_Timer();
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(afterJobs, 3);
    EXPECT_FALSE(afterJobsRanDuringJob.contains(true));
}

} // namespace
