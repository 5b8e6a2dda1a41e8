#include "mainwindow/dailyjobs.h"

#include "settings/configrecord.h"

namespace vt::mainwindow {

DailyJobSetting dailyJobSetting(const ConfigRecord &config, DailyJob job)
{
    DailyJobSetting s;
    if (job == DailyJob::SendUsers) {
        s.enabled = config.DailySendUsers == 1;
        s.time = oleToTimeOfDay(config.DailySendUsersTime);
    } else {
        s.enabled = config.DailyReceiveLogs == 1;
        s.time = oleToTimeOfDay(config.DailyReceiveLogsTime);
    }
    return s;
}

DailyJobs::DailyJobs(Settings settings, Runner runner, Blocked blocked)
    : m_settings(std::move(settings)), m_runner(std::move(runner)), m_blocked(std::move(blocked))
{
}

void DailyJobs::tick(const QDateTime &now)
{
    noteCrossings(now);
    runPending();
}

void DailyJobs::noteCrossings(const QDateTime &rawNow)
{
    // Whole seconds, as the settings hold the times.
    QDateTime now = rawNow;
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // The first tick stands for the second that has just begun: a job set
    // to this very second starts, one set earlier today does not.
    const QDateTime previous = m_previousTick.isValid() ? m_previousTick : now.addSecs(-1);
    if (now <= previous) {
        // A repeated tick, or the clock was set back: nothing new was crossed,
        // and a time passed again today stays done through m_handled.
        m_previousTick = now;
        return;
    }
    for (int j = 0; j < kDailyJobCount; ++j) {
        const DailyJob job = DailyJob(j);
        const DailyJobSetting s = m_settings(job);
        if (!s.enabled || !s.time.isValid())
            continue;
        // Today's time, and yesterday's when the gap spans midnight.
        for (const QDate &day : {previous.date(), now.date()}) {
            const QDateTime at(day, s.time);
            if (previous < at && at <= now && m_handled[size_t(j)] < day)
                m_pending[size_t(j)] = day;
        }
    }
    m_previousTick = now;
}

void DailyJobs::runPending()
{
    if (m_running)
        return;
    for (int j = 0; j < kDailyJobCount; ++j) {
        if (!m_pending[size_t(j)].isValid())
            continue;
        if (m_blocked && m_blocked())
            return;
        const DailyJob job = DailyJob(j);
        const QDate day = m_pending[size_t(j)];
        m_pending[size_t(j)] = QDate();
        if (!m_settings(job).enabled)
            continue;   // switched off while it waited
        m_handled[size_t(j)] = day;
        m_running = true;
        if (m_runner)
            m_runner(job);
        m_running = false;
    }
}

} // namespace vt::mainwindow
