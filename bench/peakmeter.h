#pragma once

// The memory one step takes at its peak above what was resident before it
// (Linux: the kernel's high-water mark, reset through /proc/self/clear_refs).

#include <QFile>

#include <cstring>

namespace vt::bench {

// Kilobytes from a line of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when
// it cannot be read.
inline qint64 statusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class PeakMeter
{
public:
    // Starts the measure: the peak is set back to the resident memory now.
    PeakMeter()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        m_start = statusKiB("VmRSS:");
    }
    // Whether the peak could be set back (otherwise the figure means nothing).
    bool reset() const { return m_reset && m_start >= 0; }
    qint64 kib() const { return statusKiB("VmHWM:") - m_start; }
    double mib() const { return double(kib()) / 1024.0; }

private:
    bool m_reset = false;
    qint64 m_start = 0;
};

} // namespace vt::bench
