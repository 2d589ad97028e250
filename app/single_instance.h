#pragma once

// Keeps a second windowed run from starting while one is running: a lock file
// in the user's runtime folder, released when the holder ends (also by a
// crash: a lock whose process is gone counts as stale). Beside the lock the
// holder listens on a local socket, so that a second start can bring the
// running window forward before it ends.

#include <QLockFile>
#include <QString>

#include <functional>

class QObject;

class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockPath = defaultLockPath());
    Q_DISABLE_COPY_MOVE(SingleInstance)

    // False only when another run holds the lock. When the lock cannot be made
    // at all (no runtime folder) the run goes on rather than refusing to start.
    [[nodiscard]] bool acquire();

    // For the holder, once the event loop can run: calls onLaterStart each
    // time a later start knocks, for as long as owner lives. False when the
    // socket cannot be made (later starts then end without raising it).
    bool listen(QObject *owner, std::function<void()> onLaterStart);
    // For a later start: asks the running one to come forward. False when it
    // cannot be reached.
    bool activateRunning() const;

    static QString defaultLockPath();

private:
    QString socketPath() const;

    QString m_lockPath;
    QLockFile m_lock;
};
