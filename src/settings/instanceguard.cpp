#include "settings/instanceguard.h"

#include <QDir>

namespace vt {

InstanceGuard::InstanceGuard(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(QString::fromLatin1(kFileName))),
      m_lock(std::make_unique<QLockFile>(m_path))
{
    // The program holds the lock for days: it must never turn stale by age.
    m_lock->setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard() = default;

InstanceGuard::Lock InstanceGuard::acquire()
{
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return Lock::Held;
    // Only a lock another process holds means another copy runs; missing
    // rights or a folder that is none mean the file could not be made.
    return m_lock->error() == QLockFile::LockFailedError ? Lock::HeldElsewhere : Lock::CannotCreate;
}

bool InstanceGuard::isLocked() const
{
    return m_lock->isLocked();
}

void InstanceGuard::unlock()
{
    m_lock->unlock();
}

} // namespace vt
