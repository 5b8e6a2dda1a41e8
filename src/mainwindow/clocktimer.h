#pragma once

// The main window's once-a-second housekeeping (ClockTimer): the
// administrator's countdown, the date and clock labels, the live-event
// socket, the two daily jobs and, on a SERVER, the automatic backup.
//
// Each piece that belongs to another part of the program is an event of the
// main context (clockTick, ensureLiveEventSocket, runDailyJob,
// requeryAccessDatas), raised at its place in the tick. The tick reads the
// injectable clock, so tests drive it with tick() and a ManualClock instead
// of waiting.

#include "mainwindow/backup.h"
#include "mainwindow/dailyjobs.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

namespace vt::mainwindow {

class MainContext;

class ClockTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    explicit ClockTimer(MainContext &context, QObject *parent = nullptr);

    void start();
    void stop();
    bool isActive() const;

    // One tick, in the order the housekeeping needs.
    void ClockTimer_Timer();

    DailyJobs &dailyJobs() { return m_dailyJobs; }
    // The copy runs on a worker thread; the ticks go on meanwhile.
    bool isBackupRunning() const { return m_backupRunning; }
    const BackupResult &lastBackup() const { return m_lastBackup; }
    BackupRunner &backupRunner() { return m_backup; }

signals:
    void backupFinished();

private:
    void automaticBackup(const QDateTime &now);
    void runDailyJob(DailyJob job);
    void backupDone(const BackupResult &result);
    bool channelHeld() const;

    MainContext &m_ctx;
    QTimer *m_timer;
    DailyJobs m_dailyJobs;
    BackupRunner m_backup;
    bool m_backupRunning = false;
    QDate m_backupDate;
    QDate m_backupFailedOn;
    BackupResult m_lastBackup;
};

} // namespace vt::mainwindow
