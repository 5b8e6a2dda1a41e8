/*
 * Pauses work with a plain sleep off the application's thread, or on it by turning a nested event
 * loop that runTimedLoop quits with a timer.
 */
#include "platform/pausewait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace vt::platform {

bool pauseWork(int ms)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(ulong(qMax(0, ms)));
        return true;
    }
    return runTimedLoop(ms, [](QEventLoop &loop) { loop.exec(QEventLoop::ExcludeUserInputEvents); });
}

bool runTimedLoop(int ms, const std::function<void(QEventLoop &)> &run)
{
    QEventLoop loop;
    bool waited = false;
    // With the loop as context, the timer's lambda never runs once the loop is gone, so its
    // captured references stay valid.
    QTimer::singleShot(qMax(0, ms), Qt::PreciseTimer, &loop, [&waited, &loop] {
        waited = true;
        loop.quit();
    });
    run(loop);
    return waited;
}

} // namespace vt::platform
