// The verbs' writes run as the program itself: a write that fails (a file-size
// limit standing in for a full disk) exits 1 naming the file and leaves the old
// one as it was, and no verb writes onto a file it reads.
#include "documents/data_file.h"
#include "documents/document_samples.h"
#include "support/program_reset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// At 52 bytes it is longer than the 40-byte limit used below, so a file cut off at the limit, or
// rewritten in place up to it, can't compare equal to it.
const QByteArray kOld = "the old file, which a failed write must leave alone\n";

// The exit code stays −1 unless the program ended normally, so a crash or a fatal signal differs
// from the verbs' own 0 and 1.
struct Outcome {
    int exitCode = -1;
    QString err;
};

// stat follows links, so a link to a device counts as one. A path that is missing or can't be
// examined gives false.
bool isCharacterDevice(const char *path)
{
    struct stat status = {};
    return ::stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

// Each test gets a new fixture with its own folder: app is the program's directory, the sample
// data files lie at the top, and out takes the results.
class VerbWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("app/INIT")));
        // Kept apart from the inputs, so a listing of it shows just what a verb wrote or left
        // behind.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("out")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TDL_SOURCE_DIR "/resources/INIT/errmessage.dat"),
            path(QStringLiteral("app/INIT/errmessage.dat"))));
        // One data set of each kind, under the short names the tests pass as arguments. They
        // resolve because run() makes the folder the working directory.
        const std::pair<AnyDataSet, const char *> files[] = { { SampleLoggedSet(), "l.LX1" },
            { SampleManualSet(), "m.LX2" }, { MonitorFileContent { SampleMonitorSet(), {} }, "mon.LX3" } };
        for (const auto &[set, name] : files)
            ASSERT_TRUE(SaveDataSet(set, path(QString::fromLatin1(name)), ExistingTarget::Replace).ok);
    }
    void TearDown() override { ResetProgramForTesting(); }

    QString path(const QString &name) const { return folder.filePath(name); }

    // The program run in the test's folder; fileSizeLimit, when above 0,
    // is the largest file it may write (RLIMIT_FSIZE).
    Outcome run(const QStringList &arguments, rlim_t fileSizeLimit = 0)
    {
        // Without the display variables the program can't reach a desktop session, so the verbs
        // have to manage without one. The runtime folder is a QTemporaryDir, open to its owner
        // alone as Qt expects; otherwise Qt prints a warning on stderr, and a test below requires
        // stderr to start with the verb's own message.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.path());
        if (fileSizeLimit > 0) {
            // The modifier runs in the child between fork and exec, so the limit binds the program
            // and not the test, and it has to be set before start(). Soft and hard limits are
            // equal, so an unprivileged program can't raise it again. A write past the limit also
            // raises SIGXFSZ, which by default ends the process; that would be reported as −1, so
            // the expected exit code of 1 requires the program to outlive the signal.
            process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit { fileSizeLimit, fileSizeLimit };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        process.start(QStringLiteral(TDL_APP_BINARY),
            QStringList { QStringLiteral("--app-dir"), path(QStringLiteral("app")) } + arguments);
        // −1 waits without a time limit. The exit status and the whole of stderr are read only
        // after the process has ended.
        EXPECT_TRUE(process.waitForFinished(-1));
        const bool normal = process.exitStatus() == QProcess::NormalExit;
        return { normal ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardError()) };
    }

    QTemporaryDir folder;
    QTemporaryDir runtime;
};

} // namespace

// Each output is far above the limit; the old file must survive whole and
// no temporary file may stay beside it.
TEST_F(VerbWrites, AWriteThatFailsExitsOneNamingTheFileAndKeepsTheOldOne)
{
    constexpr rlim_t kLimit = 40;
    // A limit of 52 or more would let a file as long as the old one be written, and the comparison
    // of contents would prove less.
    ASSERT_LT(kLimit, rlim_t(kOld.size()));
    struct Case {
        QStringList arguments;
        const char *out;
        const char *number;
    };
    // The expected number depends on the kind of output: 8105 for data, text and encrypted files,
    // 1120 for a PDF, 1500 for an image. Both ways of printing, with and without --graph, are
    // tried.
    for (const Case &c : {
             Case { { "convert", "l.LX1", "out/old.LX1" }, "out/old.LX1", "(8105)" },
             Case { { "convert", "m.LX2", "out/old.csv" }, "out/old.csv", "(8105)" },
             Case { { "decrypt", "mon.LX3", "out/old.txt" }, "out/old.txt", "(8105)" },
             Case { { "encrypt", "l.LX1", "out/old.bin" }, "out/old.bin", "(8105)" },
             Case { { "print", "m.LX2", "out/old.pdf" }, "out/old.pdf", "(1120)" },
             Case { { "print", "--graph", "mon.LX3", "out/old.pdf" }, "out/old.pdf", "(1120)" },
             Case { { "graph", "l.LX1", "out/old.png" }, "out/old.png", "(1500)" },
         }) {
        const QString out = QString::fromLatin1(c.out);
        // The test process has no size limit, so the old file is laid down whole before each case.
        WriteBytes(path(out), kOld);
        const Outcome outcome = run(c.arguments, kLimit);
        const std::string label = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.exitCode, 1) << label << "\n" << outcome.err.toStdString();
        // The message names the file as it was spelled on the command line, here relative to the
        // working directory, followed by a colon.
        EXPECT_TRUE(outcome.err.contains(out + QStringLiteral(": "))) << label << "\n"
                                                                      << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QString::fromLatin1(c.number))) << label << "\n"
                                                                         << outcome.err.toStdString();
        EXPECT_EQ(ReadBytes(path(out)), kOld) << label;
        // Hidden files are listed too, since a temporary file may have a name that starts with a
        // dot.
        EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { QFileInfo(out).fileName() })
            << label;
        // The next case expects a single file in the folder. Left in place, old.LX1 would turn up
        // beside old.csv and fail it.
        QFile::remove(path(out));
    }
}

// A device is written, never replaced: a write that fails leaves it a device.
TEST_F(VerbWrites, AFullDeviceFailsTheVerbAndStaysADevice)
{
    // On Linux every write to /dev/full fails as if the disk were full, which needs no size limit.
    // Systems without the device skip the test.
    if (!isCharacterDevice("/dev/full") || ::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/full";
    // One case writes a data file and the other a PDF, the two kinds of output that report
    // different numbers above.
    for (const QStringList &arguments :
        { QStringList { "convert", "l.LX1", "/dev/full" }, QStringList { "print", "l.LX1", "/dev/full" } }) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
        // The message must come first on stderr, so any warning printed before it fails the test
        // too.
        EXPECT_TRUE(outcome.err.startsWith(QStringLiteral("/dev/full: "))) << outcome.err.toStdString();
        // A save that renames a temporary file over its target would, where permissions allow,
        // leave a plain file under this name.
        EXPECT_TRUE(isCharacterDevice("/dev/full"));
    }
}

// Whatever the spelling, a verb refuses to write onto a file it reads, and
// the file stays as it was.
TEST_F(VerbWrites, AnOutputThatIsAnInputIsRefused)
{
    // QFile::link makes symbolic links. Their suffixes suit the output of print and graph, so the
    // name alone gives no reason to refuse them.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("l.LX1")), path(QStringLiteral("link.pdf"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("l.LX1")), path(QStringLiteral("graph.png"))));
    // A hard link is a second name for the same file, with no target to resolve. Comparing
    // resolved paths would miss it; the device and inode numbers show that both names are one
    // file.
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("m.LX2"))).constData(),
                  QFile::encodeName(path(QStringLiteral("hard.pdf"))).constData()),
        0);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("m.LX2")), path(QStringLiteral("manual-link.LX1"))));
    // The input is the file that must come through unchanged, which may differ from the output
    // name given in the arguments.
    struct Case {
        QStringList arguments;
        const char *input;
    };
    // The spellings are the same name, a name with ./ in front, a symbolic link, a hard link, and
    // a hard link with ./ in front. In the last case download reads m.LX2 as its manual set and is
    // told to write the logged data to manual-link.LX1, which leads back to m.LX2.
    for (const Case &c : {
             Case { { "print", "l.LX1", "l.LX1" }, "l.LX1" },
             Case { { "print", "l.LX1", "./l.LX1" }, "l.LX1" },
             Case { { "print", "l.LX1", "link.pdf" }, "l.LX1" },
             Case { { "print", "m.LX2", "hard.pdf" }, "m.LX2" },
             Case { { "print", "--graph", "l.LX1", "link.pdf" }, "l.LX1" },
             Case { { "print", "--graph", "mon.LX3", "./mon.LX3" }, "mon.LX3" },
             Case { { "graph", "l.LX1", "graph.png" }, "l.LX1" },
             Case { { "convert", "m.LX2", "hard.pdf" }, "m.LX2" },
             Case { { "decrypt", "l.LX1", "link.pdf" }, "l.LX1" },
             Case { { "encrypt", "m.LX2", "./hard.pdf" }, "m.LX2" },
             Case { { "download", "--manual", "m.LX2", "--logged", "manual-link.LX1" }, "m.LX2" },
         }) {
        // Read again for each case, so a file damaged by one case is not blamed on the next.
        const QByteArray before = ReadBytes(path(QString::fromLatin1(c.input)));
        const Outcome outcome = run(c.arguments);
        const std::string label = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(outcome.exitCode, 1) << label << "\n" << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("(8107)"))) << label << "\n"
                                                                    << outcome.err.toStdString();
        EXPECT_EQ(ReadBytes(path(QString::fromLatin1(c.input))), before) << label;
    }
}
