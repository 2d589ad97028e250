// Whole-file writes against real failures (a full device, a file-size limit,
// a FIFO nobody reads) and the same-file test behind every "input is output"
// refusal.
#include "core/file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using FileStatus = struct stat;

const QByteArray kOld = "the old file, which a failed write must leave alone\n";

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder of its
// own and can compare names() with the complete list it expects. QTemporaryDir deletes the folder
// with the fixture.
class FileWrite : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString &name) const { return folder.filePath(name); }

    void writeOld(const QString &name) const
    {
        // The file closes as it goes out of scope, so the bytes are on hand before the caller
        // changes or replaces it.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(kOld), kOld.size());
    }

    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as empty, which fails a comparison with the expected
        // content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every name in the folder, hidden temporary files included.
    QStringList names() const
    {
        // QDir::System is needed for the FIFO, which the other filters would leave out of the
        // list.
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
};

bool isCharacterDevice(const char *path)
{
    FileStatus status {};
    return ::stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

} // namespace

TEST_F(FileWrite, ReplacesTheFileWholeKeepingItsPermissionsAndNoTemporaryFile)
{
    writeOld(QStringLiteral("data.LX1"));
    const QByteArray data = QFile::encodeName(path(QStringLiteral("data.LX1")));
    // 0640 differs from the 0600 usual for temporary files and the 0644 usual for new ones, so
    // finding it afterwards means it was carried over.
    ASSERT_EQ(::chmod(data.constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("data.LX1")), path(QStringLiteral("link.LX1"))));

    QString reason;
    // Writes through the link: the new content has to arrive in data.LX1, and the link must not be
    // replaced by a regular file.
    ASSERT_TRUE(WriteWholeFile(path(QStringLiteral("link.LX1")), "new", &reason)) << reason.toStdString();
    EXPECT_EQ(read(QStringLiteral("data.LX1")), "new");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.LX1"))).isSymLink()) << "the link still names the file";
    FileStatus status {};
    ASSERT_EQ(::stat(data.constData(), &status), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), (QStringList { QStringLiteral("data.LX1"), QStringLiteral("link.LX1") }));

    // A target that does not exist is created, even for no bytes at all, and the reason argument
    // may be left out.
    ASSERT_TRUE(WriteWholeFile(path(QStringLiteral("new.csv")), QByteArray()));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("new.csv"))).isFile());
}

TEST_F(FileWrite, AFailureNamesItsReasonAndLeavesNothingBehind)
{
    const QString fifo = path(QStringLiteral("pipe"));
    // A blocking open for writing would wait for a reader that never comes, so it is part of the
    // check that the call returns at all.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString target;
        const char *what;
    };
    for (const Case &c : { Case { fifo, "a FIFO nobody reads" }, Case { folder.path(), "a folder" },
             Case { path(QStringLiteral("missing/out.LX1")), "a folder that is not there" },
             Case { QString(), "no name" } }) {
        QString reason;
        EXPECT_FALSE(WriteWholeFile(c.target, "bytes", &reason)) << c.what;
        EXPECT_FALSE(reason.isEmpty()) << c.what;
    }
    FileStatus status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    // Renaming a temporary file onto the FIFO would succeed and turn it into a regular file, so
    // the type is checked as well as the result.
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "never renamed onto";
    // Also shows that the absent folder "missing" was not created for the sake of the write.
    EXPECT_EQ(names(), QStringList { QStringLiteral("pipe") });
}

// Writing to /dev/full fails with ENOSPC at once; it must stay the device.
TEST_F(FileWrite, AFullDeviceFailsAndStaysADevice)
{
    if (!isCharacterDevice("/dev/full") || ::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full";
    QString reason;
    EXPECT_FALSE(WriteWholeFile(QStringLiteral("/dev/full"), "bytes", &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(isCharacterDevice("/dev/full"));
}

// A child process under a small file-size limit, as on a nearly full disk:
// the write fails and the old file is as it was.
TEST_F(FileWrite, AWriteOverTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    writeOld(QStringLiteral("old.LX1"));
    const QString target = path(QStringLiteral("old.LX1"));
    // The limit applies to the whole process, and lowering the hard limit cannot be undone without
    // privileges, so it is set in a child and the other tests keep theirs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write itself fails and WriteWholeFile can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 16, 16 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the destructors; a normal return would delete the temporary folder while the
        // parent still needs it, and would run the remaining tests twice. The 4096 bytes are far
        // above the limit of 16, so status 1, a refused write, is expected.
        _exit(WriteWholeFile(target, QByteArray(4096, 'x')) ? 0 : 1);
    }
    int status = 0;
    // Waiting first makes sure the child is done before the folder is inspected.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read(QStringLiteral("old.LX1")), kOld);
    EXPECT_EQ(names(), QStringList { QStringLiteral("old.LX1") });
}

TEST_F(FileWrite, SameFileComparesFilesNotSpellings)
{
    writeOld(QStringLiteral("l.LX1"));
    // Both files hold the same bytes, so equal content must not be enough to call them the same.
    writeOld(QStringLiteral("other.LX1"));
    const QString file = path(QStringLiteral("l.LX1"));
    ASSERT_TRUE(QFile::link(file, path(QStringLiteral("link.pdf"))));
    // A hard link has a path of its own that resolves to nothing else; only the identity of the
    // file on disk gives it away.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                  QFile::encodeName(path(QStringLiteral("hard.pdf"))).constData()),
        0);
    // The folder has to exist for the system to resolve "sub/.." in the spelling below.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QString spelled = folder.path() + QStringLiteral("/sub/../l.LX1");
    struct Case {
        QString a;
        QString b;
        bool same;
    };
    // Files that do not exist yet have no identity on disk, so new.pdf must be recognised by its
    // folder and name. Two missing names are not the same file.
    for (const Case &c :
        {
            Case { file, file, true },
            Case { file, spelled, true },
            Case { file, path(QStringLiteral("link.pdf")), true },
            Case { file, path(QStringLiteral("hard.pdf")), true },
            Case { file, path(QStringLiteral("other.LX1")), false },
            Case { file, path(QStringLiteral("new.pdf")), false },
            Case { path(QStringLiteral("new.pdf")), folder.path() + QStringLiteral("/sub/../new.pdf"), true },
            Case { path(QStringLiteral("new.pdf")), path(QStringLiteral("new2.pdf")), false },
            Case { QString(), QString(), false },
        })
        EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a.toStdString() << " / " << c.b.toStdString();

    // ./ spelling relative to the working folder.
    const QString working = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back at the end, before the
    // temporary folder is deleted.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    EXPECT_TRUE(IsSameFile(QStringLiteral("./l.LX1"), file));
    EXPECT_TRUE(IsSameFile(QStringLiteral("./new.pdf"), QStringLiteral("new.pdf")));
    QDir::setCurrent(working);
}

TEST(PlainFileName, KeepsADataSetNameInItsFolder)
{
    // The slash would otherwise make "run 12" a folder. Slash and tab each become one underscore,
    // while spaces and Japanese characters stay.
    EXPECT_EQ(PlainFileName(QStringLiteral("run 12/15\t1.pdf")), QStringLiteral("run 12_15_1.pdf"));
    EXPECT_EQ(PlainFileName(QStringLiteral("収録.pdf")), QStringLiteral("収録.pdf"));
}
