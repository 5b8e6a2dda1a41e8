#include "mainwindow/clocktimer.h"

#include "mainwindow/maincontext.h"
#include "protocol/commandchannel.h"
#include "settings/configstore.h"

#include <QTimer>

namespace vt::mainwindow {

ClockTimer::ClockTimer(MainContext &context, QObject *parent)
    : QObject(parent), m_ctx(context), m_timer(new QTimer(this)),
      m_dailyJobs([this](DailyJob job) { return dailyJobSetting(m_ctx.config().config(), job); },
                  [this](DailyJob job) { runDailyJob(job); },
                  [this] { return channelHeld() || clockJobRunning(); })
{
    m_timer->setObjectName(QStringLiteral("ClockTimer"));
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ClockTimer::ClockTimer_Timer);
}

void ClockTimer::start()
{
    m_timer->start();
}

void ClockTimer::stop()
{
    m_timer->stop();
}

bool ClockTimer::isActive() const
{
    return m_timer->isActive();
}

bool ClockTimer::channelHeld() const
{
    return m_ctx.channel && m_ctx.channel->isHeld();
}

bool ClockTimer::clockJobRunning() const
{
    bool running = false;
    m_ctx.events.clockJobRunning.raise(running);
    return running;
}

void ClockTimer::ClockTimer_Timer()
{
    m_ctx.session.clockTick();

    const QDateTime now = m_ctx.clock().now();
    m_ctx.events.clockTick.raiseAt(ClockTickStep::ShowClock, now);

    m_ctx.events.ensureLiveEventSocket.raise();

    // Ticks that arrive while a job runs (it keeps the event loop going)
    // still count down and show the time; the jobs only note that their
    // time has come, and nothing else starts before the job has ended.
    m_dailyJobs.tick(now);
    if (!m_dailyJobs.isRunning())
        m_ctx.events.clockTick.raiseAt(ClockTickStep::AfterDailyJobs, m_ctx.clock().now());
}

void ClockTimer::runDailyJob(DailyJob job)
{
    // The jobs themselves come with the card-holder and access-record parts;
    // until one is there, the window is not even made busy.
    if (!m_ctx.events.runDailyJob.isJoinedAt(DailyJobStep::runDailyJob))
        return;
    // Nobody asked for the job: the panel it leaves current would be what
    // the operator's next click works on. It gives back the panel and door
    // that were current before it (a run the operator starts ends on the
    // first configured panel instead).
    const int panel = m_ctx.panels.currentPanel();
    const int door = m_ctx.panels.currentDoor();
    if (m_ctx.channel)
        m_ctx.channel->BeginBusy();
    m_ctx.events.runDailyJob.raise(job);
    if (m_ctx.channel)
        m_ctx.channel->EndBusy();
    m_ctx.panels.setCurrentPanel(panel);
    m_ctx.panels.setCurrentDoor(door);
    m_ctx.selection.SelectPanel(panel);
}

} // namespace vt::mainwindow
