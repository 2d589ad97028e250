#pragma once

// Keeps a second windowed run on the same application folder from starting
// while one is running: a lock file in that folder, released when the holder
// ends (also by a crash: a lock whose process is gone counts as stale). Two
// folders (two instruments on two ports) run side by side. The holder listens
// on a local socket named for its folder, so that a second start can bring the
// running window forward before it ends.

#include <QLockFile>
#include <QString>

#include <functional>

class QObject;

class SingleInstance
{
public:
    explicit SingleInstance(const QString &appFolder);
    Q_DISABLE_COPY_MOVE(SingleInstance)

    // False only when another run holds the lock. When the lock cannot be made
    // at all (a read-only folder) the run goes on rather than refusing to start.
    [[nodiscard]] bool acquire();

    // For the holder, once the event loop can run: calls onLaterStart each
    // time a later start knocks, for as long as owner lives. False when the
    // socket cannot be made (later starts then end without raising it).
    bool listen(QObject *owner, std::function<void()> onLaterStart);
    // For a later start: asks the running one to come forward. False when it
    // cannot be reached.
    bool activateRunning() const;

    // The local socket's name: the same for every spelling of one folder
    // (relative, through a symbolic link), different for another folder or user.
    QString serverName() const { return m_serverName; }

private:
    QString m_serverName;
    QLockFile m_lock;
};
