#pragma once

// The main window's once-a-second housekeeping (ClockTimer): the
// administrator's countdown, the date and clock labels, the live-event
// socket and the two daily jobs; after them, in a tick on which no daily job
// runs, the jobs other subsystems bring (the SERVER's automatic backup).
//
// Each piece that belongs to another part of the program is an event of the
// main context (clockTick at its steps, ensureLiveEventSocket, runDailyJob),
// raised at its place in the tick; a daily job that is due waits while a
// panel operation holds the command channel or a handler of clockJobRunning
// says its own job still runs. The tick reads the injectable clock, so tests
// drive it with tick() and a ManualClock instead of waiting.

#include "mainwindow/dailyjobs.h"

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

private:
    void runDailyJob(DailyJob job);
    bool channelHeld() const;
    bool clockJobRunning() const;

    MainContext &m_ctx;
    QTimer *m_timer;
    DailyJobs m_dailyJobs;
};

} // namespace vt::mainwindow
