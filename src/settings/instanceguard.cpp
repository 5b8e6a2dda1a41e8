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

bool InstanceGuard::tryLock()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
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
