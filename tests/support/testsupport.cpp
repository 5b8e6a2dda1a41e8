/*
 * Event-loop waits for the tests and a guard that drops root's effective ids. waitUntil and pump
 * both run processEvents in 5 ms slices with 200 µs sleeps between them. WithoutRootRights
 * switches to nobody's ids and switches back when it ends.
 */
#include "testsupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <cstdlib>
#include <unistd.h>

namespace vt::test {

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

namespace {
constexpr uid_t kNobody = 65534;
}

WithoutRootRights::WithoutRootRights()
{
    if (::geteuid() != 0)
        return;
    // The group first: without root's user id it could not be changed.
    m_dropped = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
}

WithoutRootRights::~WithoutRootRights()
{
    if (!m_dropped)
        return;
    // The user id comes back first, since the group can only be restored with root's user id. If
    // root cannot be regained, the program aborts instead of running later tests with nobody's
    // rights.
    if (::seteuid(0) != 0 || ::setegid(0) != 0)
        std::abort();
}

} // namespace vt::test
