// The daily jobs start once a day when the clock passes their time: late,
// repeated or backward ticks neither skip nor repeat a run, and a job waits
// while the command channel or the other job is busy.

#include "mainwindow/dailyjobs.h"
#include "settings/configrecord.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <vector>

using namespace vt;
using namespace vt::mainwindow;

namespace {

// Parses "yyyy-MM-dd HH:mm:ss". Text in any other shape yields an invalid QDateTime.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Wires DailyJobs to three callbacks. The first looks a job's setting up by its index (SendUsers
// is slot 0, ReceiveLogs slot 1). The second records each run with the current tick time, then
// calls during. The third reports held.
struct Scheduler
{
    std::array<DailyJobSetting, 2> settings{};
    // While true, the busy check given to DailyJobs answers yes.
    bool held = false;
    // The run time is stored before during runs, so nested ticks that move now do not change it.
    std::vector<std::pair<DailyJob, QDateTime>> runs;
    QDateTime now;
    std::function<void(DailyJob)> during;   // what happens while a job runs
    // Declared after the members its callbacks touch, so those are constructed first.
    DailyJobs jobs{[this](DailyJob j) { return settings[size_t(j)]; },
                   [this](DailyJob j) {
                       runs.emplace_back(j, now);
                       if (during)
                           during(j);
                   },
                   [this] { return held; }};

    // now is set before jobs.tick, so a run started by this tick records this tick's time.
    void tick(const char *time)
    {
        now = at(time);
        jobs.tick(now);
    }
    int count(DailyJob j) const
    {
        return int(std::count_if(runs.begin(), runs.end(), [j](const auto &r) { return r.first == j; }));
    }
};

// setTime is the time of day for SendUsers. Ticks are fed in order. firstRunAt is checked against
// the first recorded run.
struct TickCase
{
    const char *name;
    const char *setTime;
    std::vector<const char *> ticks;
    int expectedRuns;
    const char *firstRunAt;   // nullptr when it must not run
};

// For example, "a missed tick" goes 07:59:59 then 08:00:04. That crosses 08:00, so the job runs at
// 08:00:04, and 08:00:05 does not repeat it. "Started after the time" never sees a crossing, so it
// never runs.
TEST(DailyJobs, RunsOnceWhenItsTimeIsCrossed)
{
    const std::vector<TickCase> cases = {
        {"every tick", "08:00:00",
         {"2025-03-17 07:59:58", "2025-03-17 07:59:59", "2025-03-17 08:00:00", "2025-03-17 08:00:01",
          "2025-03-17 08:00:02"},
         1, "2025-03-17 08:00:00"},
        {"a missed tick does not skip it", "08:00:00",
         {"2025-03-17 07:59:59", "2025-03-17 08:00:04", "2025-03-17 08:00:05"}, 1, "2025-03-17 08:00:04"},
        {"a doubled tick does not repeat it", "08:00:00",
         {"2025-03-17 07:59:59", "2025-03-17 08:00:00", "2025-03-17 08:00:00", "2025-03-17 08:00:00"}, 1,
         "2025-03-17 08:00:00"},
        {"a clock set back does not repeat it", "08:00:00",
         {"2025-03-17 07:59:59", "2025-03-17 08:00:01", "2025-03-17 07:59:58", "2025-03-17 07:59:59",
          "2025-03-17 08:00:00", "2025-03-17 08:00:01"},
         1, "2025-03-17 08:00:01"},
        {"midnight", "00:00:00", {"2025-03-17 23:59:58", "2025-03-17 23:59:59", "2025-03-18 00:00:00"}, 1,
         "2025-03-18 00:00:00"},
        {"last second of the day", "23:59:59", {"2025-03-17 23:59:58", "2025-03-18 00:00:01"}, 1,
         "2025-03-18 00:00:01"},
        {"started after the time", "08:00:00", {"2025-03-17 08:00:05", "2025-03-17 08:00:06"}, 0, nullptr},
        {"started on the very second", "08:00:00", {"2025-03-17 08:00:00", "2025-03-17 08:00:01"}, 1,
         "2025-03-17 08:00:00"},
        {"once each day", "08:00:00",
         {"2025-03-17 07:59:59", "2025-03-17 08:00:00", "2025-03-18 07:59:59", "2025-03-18 08:00:00",
          "2025-03-18 08:00:01"},
         2, "2025-03-17 08:00:00"},
    };
    for (const TickCase &c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s;
        s.settings[0] = {true, QTime::fromString(QString::fromLatin1(c.setTime), QStringLiteral("HH:mm:ss"))};
        for (const char *t : c.ticks)
            s.tick(t);
        EXPECT_EQ(s.count(DailyJob::SendUsers), c.expectedRuns);
        EXPECT_EQ(s.count(DailyJob::ReceiveLogs), 0);
        // The time is only compared when a run happened; a missing run is already caught by the
        // count check.
        if (c.firstRunAt && !s.runs.empty()) {
            EXPECT_EQ(s.runs.front().second, at(c.firstRunAt));
        }
    }
}

TEST(DailyJobs, SwitchedOffJobNeverRuns)
{
    Scheduler s;
    s.settings[1] = {false, QTime(8, 0)};
    s.tick("2025-03-17 07:59:59");
    s.tick("2025-03-17 08:00:00");
    EXPECT_TRUE(s.runs.empty());
}

// At 08:00 the channel is held, so the job stays pending through 08:00:30. It runs on the first
// tick after release (08:00:31), and 08:00:32 does not repeat it.
TEST(DailyJobs, WaitsWhileAPanelOperationHoldsTheChannel)
{
    Scheduler s;
    s.settings[1] = {true, QTime(8, 0)};
    s.tick("2025-03-17 07:59:59");
    s.held = true;
    s.tick("2025-03-17 08:00:00");
    s.tick("2025-03-17 08:00:30");
    EXPECT_TRUE(s.runs.empty());
    EXPECT_TRUE(s.jobs.isPending(DailyJob::ReceiveLogs));
    s.held = false;
    s.tick("2025-03-17 08:00:31");
    s.tick("2025-03-17 08:00:32");
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_EQ(s.runs[0].first, DailyJob::ReceiveLogs);
    EXPECT_EQ(s.runs[0].second, at("2025-03-17 08:00:31"));
}

// Both jobs are due at 08:00. The ticks nested inside the send, up to 08:03:00, must not start the
// log download. The download runs once the send returns, and 08:03:01 brings no third run.
TEST(DailyJobs, SameTimeJobsDoNotOverlapAndBothRun)
{
    Scheduler s;
    s.settings[0] = {true, QTime(8, 0)};
    s.settings[1] = {true, QTime(8, 0)};
    bool downloadStartedDuringSend = false;
    s.during = [&s, &downloadStartedDuringSend](DailyJob j) {
        if (j != DailyJob::SendUsers)
            return;
        // The send keeps the event loop going: ticks arrive meanwhile.
        for (const char *t : {"2025-03-17 08:00:01", "2025-03-17 08:00:02", "2025-03-17 08:03:00"}) {
            s.tick(t);
            downloadStartedDuringSend = downloadStartedDuringSend || s.count(DailyJob::ReceiveLogs) > 0;
        }
    };
    s.tick("2025-03-17 07:59:59");
    s.tick("2025-03-17 08:00:00");
    EXPECT_FALSE(downloadStartedDuringSend);
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(s.runs[0].first, DailyJob::SendUsers);
    EXPECT_EQ(s.runs[1].first, DailyJob::ReceiveLogs);
    s.tick("2025-03-17 08:03:01");
    EXPECT_EQ(s.runs.size(), 2u);
}

// ReceiveLogs's 08:01 is crossed only by the 08:05:00 tick nested inside the send. It still runs
// once, after the send.
TEST(DailyJobs, TimeCrossedDuringTheOtherJobRunsAfterIt)
{
    Scheduler s;
    s.settings[0] = {true, QTime(8, 0)};
    s.settings[1] = {true, QTime(8, 1)};
    s.during = [&s](DailyJob j) {
        if (j == DailyJob::SendUsers)
            s.tick("2025-03-17 08:05:00");
    };
    s.tick("2025-03-17 07:59:59");
    s.tick("2025-03-17 08:00:00");
    EXPECT_EQ(s.count(DailyJob::SendUsers), 1);
    EXPECT_EQ(s.count(DailyJob::ReceiveLogs), 1);
}

TEST(DailyJobs, SettingsComeFromTheSettingsRecord)
{
    // DailySendUsersTime is stored through timeOfDayToOle, and dailyJobSetting must turn it back
    // into 06:30:15.
    ConfigRecord c;
    c.DailySendUsers = 1;
    c.DailySendUsersTime = timeOfDayToOle(QTime(6, 30, 15));
    c.DailyReceiveLogs = 2;   // only 1 switches a job on
    const DailyJobSetting send = dailyJobSetting(c, DailyJob::SendUsers);
    EXPECT_TRUE(send.enabled);
    EXPECT_EQ(send.time, QTime(6, 30, 15));
    EXPECT_FALSE(dailyJobSetting(c, DailyJob::ReceiveLogs).enabled);
}

} // namespace
