#include "core/file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using FileStatus = struct stat;

// Each function below returns 0 or the errno of what failed.
constexpr int kDone = 0;
constexpr int kTemporaryNameTries = 100;
constexpr qsizetype kLongestKeptName = 200; // of the 255 bytes a name may take

// A descriptor closed on every path out. close() reports the error of a
// delayed write, which some file systems only give there.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    int close() { return ::close(std::exchange(m_fd, -1)) == 0 ? kDone : errno; }

private:
    int m_fd;
};

// A temporary file's name, removed unless the file was committed.
class TemporaryName
{
public:
    TemporaryName() = default;
    ~TemporaryName()
    {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;

    void set(const QByteArray &name) { m_name = name; }
    const QByteArray &name() const { return m_name; }
    void release() { m_name.clear(); }

private:
    QByteArray m_name;
};

int retryingWrite(int fd, const char *data, size_t size, ssize_t &written)
{
    do {
        written = ::write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    return written < 0 ? errno : kDone;
}

// A device or a FIFO takes the bytes as they come. A FIFO nobody reads fails
// at once (ENXIO) instead of waiting for a reader.
int writeDirectly(const QByteArray &target, const QByteArray &bytes)
{
    Descriptor file(::open(target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return errno;
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) < 0)
        return errno;
    if (const int error = WriteAll(file.get(), bytes))
        return error;
    return file.close();
}

// A new file beside target, named ".NAME.xxxxxxxx" so it stays out of sight.
// NAME is cut short where the whole would pass the longest name a folder takes.
int createTemporary(const QByteArray &target, TemporaryName &temporary, int &fd)
{
    const QFileInfo info(QFile::decodeName(target));
    const QByteArray prefix = QFile::encodeName(info.absolutePath()) + "/."
        + QFile::encodeName(info.fileName()).left(kLongestKeptName) + '.';
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        const QByteArray name = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary.set(name);
            return kDone;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// The replacement keeps who may read the old file; a new file gets the
// permissions the umask leaves, as any new file does.
void keepOwnershipOf(int fd, const std::optional<FileStatus> &old)
{
    if (!old)
        return;
    if (::fchmod(fd, old->st_mode & 07777) != 0)
        return;
    if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
        (void)!::fchown(fd, old->st_uid, old->st_gid); // only root may; others keep their own
}

// Syncing the folder after the rename makes the new name survive a power cut.
// A folder that cannot be opened or a file system that cannot sync one
// (EINVAL) still holds the file; an I/O error means it may not, and a caller
// that removes its own copy once the file is safe (the monitor's journal)
// must hear of it.
int syncFolderOf(const QByteArray &target)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) == 0 || errno == EINVAL)
        return kDone;
    return errno;
}

int replaceRegularFile(
    const QByteArray &target, const QByteArray &bytes, const std::optional<FileStatus> &old)
{
    TemporaryName temporary;
    int fd = -1;
    if (const int error = createTemporary(target, temporary, fd))
        return error;
    Descriptor file(fd);
    keepOwnershipOf(file.get(), old);
    if (const int error = WriteAll(file.get(), bytes))
        return error;
    if (::fsync(file.get()) != 0)
        return errno;
    if (const int error = file.close())
        return error;
    if (::rename(temporary.name().constData(), target.constData()) != 0)
        return errno;
    temporary.release();
    return syncFolderOf(target);
}

// The status of the file path names, links followed.
int statusOf(const QString &path, FileStatus &status)
{
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? kDone : errno;
}

std::optional<FileStatus> statusOf(const QString &path)
{
    FileStatus status {};
    return statusOf(path, status) == kDone ? std::optional(status) : std::nullopt;
}

int writeWhole(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return ENOENT;
    FileStatus old {};
    if (const int error = statusOf(path, old))
        return error == ENOENT ? replaceRegularFile(QFile::encodeName(path), bytes, std::nullopt) : error;
    if (S_ISDIR(old.st_mode))
        return EISDIR;
    if (!S_ISREG(old.st_mode))
        return writeDirectly(QFile::encodeName(path), bytes);
    // Through a symbolic link the file it names is replaced, not the link.
    return replaceRegularFile(QFile::encodeName(QFileInfo(path).canonicalFilePath()), bytes, old);
}

// The folder's canonical path and the name: how a file not made yet is told apart.
QString canonicalPlace(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

} // namespace

int WriteAll(int fd, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        ssize_t written = 0;
        if (const int error = retryingWrite(fd, next, left, written))
            return error;
        if (written == 0)
            return EIO;
        next += written;
        left -= size_t(written);
    }
    return kDone;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    const int error = writeWhole(path, bytes);
    if (error != kDone && reason)
        *reason = qt_error_string(error);
    return error == kDone;
}

bool IsSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const std::optional<FileStatus> first = statusOf(a);
    const std::optional<FileStatus> second = statusOf(b);
    if (first && second)
        return first->st_dev == second->st_dev && first->st_ino == second->st_ino;
    if (first || second)
        return false;
    return canonicalPlace(a) == canonicalPlace(b);
}

QString PlainFileName(const QString &text)
{
    QString name = text;
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return name;
}
