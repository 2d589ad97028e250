#pragma once

// Keeps a second windowed run from starting while one is running: a lock file
// in the user's runtime folder, released when the holder ends (also by a
// crash: a lock whose process is gone counts as stale).

#include <QLockFile>
#include <QString>

class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockPath = defaultLockPath());
    Q_DISABLE_COPY_MOVE(SingleInstance)

    // False only when another run holds the lock. When the lock cannot be made
    // at all (no runtime folder) the run goes on rather than refusing to start.
    [[nodiscard]] bool acquire();

    static QString defaultLockPath();

private:
    QLockFile m_lock;
};
