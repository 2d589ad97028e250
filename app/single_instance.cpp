#include "app/single_instance.h"

#include "services/app_folder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
// A running program answers at once; a hung one must not keep the second start waiting long.
constexpr int kKnockTimeoutMs = 2000;

} // namespace

SingleInstance::SingleInstance(const QString &lockPath)
    : m_lockPath(lockPath)
    , m_lock(lockPath)
{
    // A running program may hold the lock for days; only a lock whose process
    // is gone counts as stale, never an old one.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError;
}

bool SingleInstance::listen(QObject *owner, std::function<void()> onLaterStart)
{
    // Only the lock holder listens, so a socket left by a crashed run is stale.
    QLocalServer::removeServer(socketPath());
    auto *server = new QLocalServer(owner);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath())) {
        delete server;
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, onLaterStart] {
        while (QLocalSocket *knock = server->nextPendingConnection()) {
            QObject::connect(knock, &QLocalSocket::disconnected, knock, &QObject::deleteLater);
            QObject::connect(knock, &QLocalSocket::readyRead, knock, [knock, onLaterStart] {
                if (knock->readAll().contains(kActivateRequest))
                    onLaterStart();
            });
        }
    });
    return true;
}

bool SingleInstance::activateRunning() const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kKnockTimeoutMs))
        return false;
    socket.write(kActivateRequest);
    const bool sent = socket.waitForBytesWritten(kKnockTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

QString SingleInstance::socketPath() const
{
    return m_lockPath + QStringLiteral(".socket");
}

QString SingleInstance::defaultLockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + kProgramName
        + QStringLiteral(".lock");
}
