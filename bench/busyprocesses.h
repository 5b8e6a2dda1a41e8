#pragma once

// Processes that keep a core busy each (a hash of /dev/zero), from
// construction to destruction, for figures under load; VT_BUSY=n asks for
// n of them (at most 64).

#include <QFile>
#include <QProcess>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace vt::bench {

class BusyProcesses
{
public:
    explicit BusyProcesses(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setStandardOutputFile(QProcess::nullDevice());
            p->start(QStringLiteral("sha256sum"), {QStringLiteral("/dev/zero")});
            if (p->waitForStarted())
                m_processes.push_back(std::move(p));
        }
    }
    ~BusyProcesses()
    {
        for (auto &p : m_processes) {
            p->kill();
            p->waitForFinished();
        }
    }
    BusyProcesses(const BusyProcesses &) = delete;
    BusyProcesses &operator=(const BusyProcesses &) = delete;
    int count() const { return int(m_processes.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

inline int busyWanted()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VT_BUSY", &ok);
    return ok && n > 0 ? qMin(n, 64) : 0;
}

// The 1-minute load average; -1 when it cannot be read.
inline double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : -1;
}

} // namespace vt::bench
