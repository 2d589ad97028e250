#include "app/single_instance.h"

#include "services/app_folder.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
// A running program answers at once; a hung one must not keep the second start waiting long.
constexpr int kKnockTimeoutMs = 2000;

// A plain name puts the socket in the temporary folder, which every session
// has (a runtime folder is not always there).
QString ServerNameFor(const QString &appFolder)
{
    const QFileInfo folder(appFolder);
    const QString canonical = folder.canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? folder.absoluteFilePath() : canonical).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("%1-%2-%3").arg(kProgramName).arg(::getuid()).arg(QString::fromLatin1(digest));
}

} // namespace

SingleInstance::SingleInstance(const QString &appFolder)
    : m_serverName(ServerNameFor(appFolder))
    , m_lock(appFolder + QStringLiteral("/.") + kProgramName + QStringLiteral(".lock"))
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
    QLocalServer::removeServer(m_serverName);
    auto *server = new QLocalServer(owner);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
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
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kKnockTimeoutMs))
        return false;
    socket.write(kActivateRequest);
    const bool sent = socket.waitForBytesWritten(kKnockTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}
