#include "mainwindow/clocktimer.h"

#include "mainwindow/maincontext.h"
#include "protocol/commandchannel.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"

#include <QTimer>

namespace vt::mainwindow {

ClockTimer::ClockTimer(MainContext &context, QObject *parent)
    : QObject(parent), m_ctx(context), m_timer(new QTimer(this)),
      m_dailyJobs([this](DailyJob job) { return dailyJobSetting(m_ctx.config().config(), job); },
                  [this](DailyJob job) { runDailyJob(job); },
                  [this] { return channelHeld() || m_backupRunning; })
{
    m_timer->setObjectName(QStringLiteral("ClockTimer"));
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ClockTimer::ClockTimer_Timer);
    connect(&m_backup, &BackupRunner::finished, this, &ClockTimer::backupDone);
}

void ClockTimer::start()
{
    // A backup copy the previous run did not finish is of no use.
    if (m_ctx.isServer() && !m_backupRunning)
        removeLeftoverCopies(m_ctx.folder().backupFolder());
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

void ClockTimer::ClockTimer_Timer()
{
    m_ctx.session.clockTick();

    const QDateTime now = m_ctx.clock().now();
    m_ctx.events.clockTick.raise(now);

    m_ctx.events.ensureLiveEventSocket.raise();

    // Ticks that arrive while a job or the backup runs (both keep the event
    // loop going) still count down and show the time; the jobs only note
    // that their time has come.
    m_dailyJobs.tick(now);

    if (m_ctx.isServer())
        automaticBackup(m_ctx.clock().now());
}

void ClockTimer::runDailyJob(DailyJob job)
{
    // The jobs themselves come with the card-holder and access-record parts;
    // until one is there, the window is not even made busy.
    if (!m_ctx.events.runDailyJob.isJoinedAt(DailyJobStep::runDailyJob))
        return;
    if (m_ctx.channel)
        m_ctx.channel->BeginBusy();
    m_ctx.events.runDailyJob.raise(job);
    if (m_ctx.channel)
        m_ctx.channel->EndBusy();
}

void ClockTimer::automaticBackup(const QDateTime &now)
{
    if (m_backupRunning || m_dailyJobs.isRunning() || channelHeld() || !m_ctx.db.isOpen())
        return;
    const QDate today = now.date();
    // After a failure the backup waits for the next day instead of trying,
    // and reporting, once a second.
    if (m_backupFailedOn == today)
        return;
    const auto schedule = readBackupSchedule(m_ctx.db);
    if (!schedule || !isBackupDue(*schedule, today))
        return;

    // The copy of a large file takes a while: it runs on a thread of its
    // own, and the window goes on drawing, ticking and taking live events.
    m_backupRunning = true;
    m_backupDate = today;
    if (m_ctx.channel)
        m_ctx.channel->BeginBusy();
    m_backup.start(m_ctx.db, m_ctx.folder().backupFolder(), now);
}

void ClockTimer::backupDone(const BackupResult &result)
{
    m_lastBackup = result;
    if (m_lastBackup.ok())
        m_ctx.events.requeryAccessDatas.raise();
    if (m_ctx.channel)
        m_ctx.channel->EndBusy();
    m_backupRunning = false;
    if (!m_lastBackup.ok()) {
        m_backupFailedOn = m_backupDate;
        m_ctx.messages().inform(Msg("Otomatik yedekleme yapılamadı, geçiş kayıtları silinmedi."),
                                MsgIcon::Warning);
    }
    emit backupFinished();
}

} // namespace vt::mainwindow
