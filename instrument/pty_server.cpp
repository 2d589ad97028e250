/*
 * Serves framed requests on a pseudo-terminal from the event loop of the thread it lives in. open
 * sets up the master, the raw slave, an inotify watch on it and an optional symlink, and then the
 * notifiers drive everything: readRequests frames the input, asks the responder and sends the
 * reply at once or by timer. m_session goes up with each opening of the slave; a reply keeps the
 * number it was made under and is dropped when another peer has opened the port since.
 */
#include "instrument/pty_server.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kReadChunk = 512;

// The slave starts in cooked mode with echo; a serial line has neither.
bool MakeRaw(const QByteArray &slave)
{
    // O_NOCTTY keeps the slave from becoming the process's controlling terminal.
    const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios settings {};
    bool ok = ::tcgetattr(fd, &settings) == 0;
    if (ok) {
        ::cfmakeraw(&settings);
        ::cfsetspeed(&settings, B38400);
        ok = ::tcsetattr(fd, TCSANOW, &settings) == 0;
    }
    ::close(fd);
    return ok;
}

QString LinkTarget(const QString &linkPath)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(linkPath).constData(), target, sizeof target);
    // readlink adds no terminating zero, so its count gives the length; a path that is no link
    // yields an empty string.
    return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
}

} // namespace

PtyServer::PtyServer(Responder responder, QObject *parent)
    : QObject(parent)
    , m_responder(std::move(responder))
{
}

PtyServer::~PtyServer()
{
    close();
}

bool PtyServer::fail(const QString &what)
{
    // errno is read before close, whose system calls could overwrite it. close then releases
    // whatever open had set up so far.
    m_error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    close();
    return false;
}

bool PtyServer::open(const QString &linkPath)
{
    // Non-blocking, so that reading ends with EAGAIN once the input is drained and a full buffer
    // cannot stall the thread.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail(QStringLiteral("pseudo-terminal"));
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return fail(QStringLiteral("pseudo-terminal name"));
    m_slavePath = QString::fromLocal8Bit(name);
    if (!MakeRaw(name))
        return fail(m_slavePath);
    // Watched only after MakeRaw, whose own opening of the slave would otherwise count as a peer.
    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch < 0 || ::inotify_add_watch(m_watch, name, IN_OPEN | IN_CLOSE) < 0)
        return fail(QStringLiteral("watching ") + m_slavePath);
    if (!linkPath.isEmpty() && !makeLink(linkPath))
        return false;

    m_masterNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_masterNotifier, &QSocketNotifier::activated, this, &PtyServer::readRequests);
    m_watchNotifier = new QSocketNotifier(m_watch, QSocketNotifier::Read, this);
    connect(m_watchNotifier, &QSocketNotifier::activated, this, &PtyServer::notePeerActivity);
    return true;
}

bool PtyServer::makeLink(const QString &linkPath)
{
    const QFileInfo info(linkPath);
    // Only a symlink may be replaced, even a dangling one; any other existing file is refused.
    // errno is set by hand because fail builds its message from it.
    if (!info.isSymLink() && info.exists()) {
        errno = EEXIST;
        return fail(linkPath);
    }
    QDir().mkpath(info.absolutePath());
    // Made beside and renamed over, so a stale link is replaced in one step.
    const QByteArray temporary = QFile::encodeName(linkPath + QStringLiteral(".%1.new").arg(::getpid()));
    ::unlink(temporary.constData());
    if (::symlink(QFile::encodeName(m_slavePath).constData(), temporary.constData()) != 0
        || ::rename(temporary.constData(), QFile::encodeName(linkPath).constData()) != 0) {
        ::unlink(temporary.constData());
        return fail(linkPath);
    }
    m_linkPath = linkPath;
    return true;
}

void PtyServer::close()
{
    // The notifiers go before the descriptors they watch. Everything is reset afterwards, so
    // closing again, as the destructor does after a failed open, does nothing.
    delete m_masterNotifier;
    delete m_watchNotifier;
    m_masterNotifier = m_watchNotifier = nullptr;
    if (m_watch >= 0)
        ::close(m_watch);
    if (m_master >= 0)
        ::close(m_master);
    m_watch = m_master = -1;
    // Another server may have put its own link at this path since, so it is removed only while it
    // still points to this slave.
    if (!m_linkPath.isEmpty() && LinkTarget(m_linkPath) == m_slavePath)
        ::unlink(QFile::encodeName(m_linkPath).constData());
    m_linkPath.clear();
}

void PtyServer::notePeerActivity()
{
    alignas(inotify_event) char events[1024];
    ssize_t n;
    while ((n = ::read(m_watch, events, sizeof events)) > 0) {
        for (const char *p = events; p < events + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(p);
            if (event->mask & IN_OPEN)
                ++m_session;
            // Records vary in length: each is followed by len bytes of name.
            p += sizeof(inotify_event) + event->len;
        }
    }
    // The peer may be back: listen again (a closed peer shows at once as EIO).
    if (m_masterNotifier)
        m_masterNotifier->setEnabled(true);
}

void PtyServer::readRequests()
{
    // Brings m_session up to date first, so the requests read below are answered under the peer
    // that has the port now.
    notePeerActivity();
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            m_framer.append(QByteArray(chunk, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // EIO: no peer has the slave open. A hung-up master stays readable, so
        // stop listening until the slave is opened again.
        m_masterNotifier->setEnabled(false);
        // A partial frame from the departed peer must not run into the next peer's first request.
        m_framer.reset();
        return;
    }
    while (const std::optional<QByteArray> request = m_framer.next()) {
        const InstrumentModel::Reply reply = m_responder(*request);
        if (reply.bytes.isEmpty())
            continue;
        const quint64 session = m_session;
        if (reply.delayMs <= 0)
            send(reply.bytes, session);
        else
            sendLater(reply.bytes, session, reply.delayMs);
    }
}

bool PtyServer::peerHungUp() const
{
    // The zero timeout makes this a mere look at the state; POLLHUP is reported without being
    // asked for.
    pollfd state { m_master, POLLOUT, 0 };
    return ::poll(&state, 1, 0) < 0 || (state.revents & POLLHUP);
}

void PtyServer::sendLater(const QByteArray &bytes, quint64 session, int delayMs)
{
    // Timers find their reply by id, since positions shift as others are removed.
    const quint64 id = ++m_lastDelayedId;
    m_delayed.append({ id, bytes, session });
    QTimer::singleShot(delayMs, this, [this, id] { sendDelayed(id); });
}

void PtyServer::sendDelayed(quint64 id)
{
    for (qsizetype i = 0; i < m_delayed.size(); ++i) {
        if (m_delayed[i].id == id) {
            const DelayedReply reply = m_delayed.takeAt(i);
            send(reply.bytes, reply.session);
            return;
        }
    }
}

void PtyServer::sendDelayedRepliesNow()
{
    // The list is emptied before sending, so the timers still running find no id and send nothing
    // twice.
    for (const DelayedReply &reply : std::exchange(m_delayed, {}))
        send(reply.bytes, reply.session);
}

void PtyServer::send(const QByteArray &bytes, quint64 session)
{
    if (m_master < 0)
        return;
    // Takes in openings not yet noticed; without it a reply could reach a peer that never asked
    // for it.
    notePeerActivity();
    if (session != m_session || peerHungUp())
        return; // the peer that asked has closed the port
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a full line buffer: the answer is lost like on a real line
        // A write may take only part of the bytes; the loop goes on with the rest.
        written += n;
    }
}
