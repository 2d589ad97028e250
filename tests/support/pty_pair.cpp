#include "pty_pair.h"

#include "support/patience.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0)
        return;
    const char *name = (::grantpt(master) == 0 && ::unlockpt(master) == 0) ? ::ptsname(master) : nullptr;
    if (!name) {
        ::close(master);
        return;
    }
    m_master = master;
    m_slavePath = QFile::decodeName(name);
    m_slaveKeeper = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    // Raw from the start: no echo or line editing before, between or after
    // the opens of the code under test.
    termios raw {};
    if (::tcgetattr(m_master, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_master, TCSANOW, &raw);
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readMaster(); });
}

PtyPair::~PtyPair()
{
    closeMaster();
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
}

bool PtyPair::writeMaster(const QByteArray &bytes)
{
    if (m_master < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool PtyPair::waitForSlaveInput(qsizetype bytes)
{
    const QDeadlineTimer deadline(kPatienceMs);
    for (;;) {
        int queued = 0;
        if (m_slaveKeeper < 0 || ::ioctl(m_slaveKeeper, FIONREAD, &queued) != 0)
            return false;
        if (queued >= bytes)
            return true;
        if (deadline.hasExpired())
            return false;
        // Sleeps in the kernel until input arrives; a part already there makes
        // poll return at once, so the rest is awaited in short naps instead.
        pollfd input { m_slaveKeeper, POLLIN, 0 };
        if (queued > 0 || ::poll(&input, 1, 100) > 0)
            ::usleep(1000);
    }
}

void PtyPair::closeMaster()
{
    m_notifier.reset();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PtyPair::readMaster()
{
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            m_received.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // Hang-up or error: stop watching rather than wake the loop forever.
        m_notifier->setEnabled(false);
        return;
    }
}
