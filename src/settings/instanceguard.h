#pragma once

// Refuses a second running copy of the program on the same data folder. The
// first copy takes a lock file there and holds it until it ends; the
// operating system's own file lock and the holder's process id tell a live
// holder from a lock left behind by a copy that crashed, so a crash never
// locks the station out. A lock file that cannot be made at all (a folder
// that cannot be written) is told apart from one another copy holds.

#include <QLockFile>
#include <QString>
#include <memory>

namespace vt {

class InstanceGuard
{
public:
    static constexpr const char *kFileName = "VT-480.lock";

    explicit InstanceGuard(const QString &dataFolder);
    ~InstanceGuard();

    enum class Lock {
        Held,           // this process holds the lock (also when it already did)
        HeldElsewhere,  // another running copy holds it
        CannotCreate,   // the lock file cannot be made in the folder
    };
    Lock acquire();
    // True only for Held.
    bool tryLock() { return acquire() == Lock::Held; }
    bool isLocked() const;
    void unlock();

    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace vt
