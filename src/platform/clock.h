#pragma once

// Time as the program sees it. Production code takes the wall clock and a
// real-time scale of 1; tests inject a fixed "now" and shrink every protocol
// deadline and settle count so a silent panel costs milliseconds.

#include <QDateTime>
#include <memory>

namespace vt {

class Clock
{
public:
    virtual ~Clock() = default;
    // Local date and time: clock fields in commands, Null fallbacks of records.
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still unless told to move.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime t) : m_now(std::move(t)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &t) { m_now = t; }
    void advanceSecs(qint64 s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};

// The process-wide wall clock.
const Clock &systemClock();

} // namespace vt
