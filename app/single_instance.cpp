#include "app/single_instance.h"

#include "services/app_folder.h"

#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &lockPath)
    : m_lock(lockPath)
{
    // A running program may hold the lock for days; only a lock whose process
    // is gone counts as stale, never an old one.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError;
}

QString SingleInstance::defaultLockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + kProgramName
        + QStringLiteral(".lock");
}
