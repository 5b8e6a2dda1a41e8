#pragma once

// The longest time the thread went without turning its event loop, as a
// repeating 10 ms timer sees it.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace vt::test {

class GapMeter
{
public:
    GapMeter()
    {
        m_since.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_timer.start();
    }
    qint64 longest() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

} // namespace vt::test
