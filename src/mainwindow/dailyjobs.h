#pragma once

// The two daily jobs the clock timer starts: sending every card holder to
// every panel, and downloading every panel's access records. Each runs once
// a day, when the clock passes its set time.
//
// A job is noted as due when its time lies after the previous tick and at or
// before this one, so a late tick (the event loop was busy with a panel
// operation) still starts it and a repeated tick cannot start it twice. A
// due job waits while another job runs or a panel operation holds the
// command channel, and starts at the first tick after that.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>
#include <functional>

namespace vt {
struct ConfigRecord;
}

namespace vt::mainwindow {

enum class DailyJob { SendUsers = 0, ReceiveLogs = 1 };
inline constexpr int kDailyJobCount = 2;

struct DailyJobSetting
{
    bool enabled = false;
    QTime time;
};

// DailySendUsers / DailyReceiveLogs = 1 switch a job on; the time is the
// time of day of DailySendUsersTime / DailyReceiveLogsTime.
DailyJobSetting dailyJobSetting(const ConfigRecord &config, DailyJob job);

class DailyJobs
{
public:
    // The job's work: busy state, progress window, the run over all panels.
    using Runner = std::function<void(DailyJob)>;
    // True while something else holds the command channel.
    using Blocked = std::function<bool()>;
    using Settings = std::function<DailyJobSetting(DailyJob)>;

    DailyJobs(Settings settings, Runner runner, Blocked blocked = {});

    // One clock tick at now.
    void tick(const QDateTime &now);

    bool isRunning() const { return m_running; }
    bool isPending(DailyJob job) const { return m_pending[size_t(job)].isValid(); }
    // The day whose run the job made last (invalid: none yet).
    QDate lastRunDay(DailyJob job) const { return m_handled[size_t(job)]; }

private:
    void noteCrossings(const QDateTime &now);
    void runPending();

    Settings m_settings;
    Runner m_runner;
    Blocked m_blocked;
    QDateTime m_previousTick;
    std::array<QDate, kDailyJobCount> m_pending{};  // the day a job is due for
    std::array<QDate, kDailyJobCount> m_handled{};
    bool m_running = false;
};

} // namespace vt::mainwindow
