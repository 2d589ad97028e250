// The verbs that run long, as real processes against the built-in substitute
// instrument: their lines read by a reader that goes away (a real pipe into
// head), and real signals sent to them mid-run.

#include "support/event_wait.h"
#include "documents/data_file.h"
#include "support/patience.h"
#include "support/program_reset.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class VerbProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("INIT"));
        ASSERT_TRUE(QFile::copy(
            TDL_SOURCE_DIR "/resources/INIT/errmessage.dat", folder.filePath("INIT/errmessage.dat")));
    }
    void TearDown() override { ResetProgramForTesting(); }

    QString file(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
    QStringList verb(const QStringList &arguments) const
    {
        return QStringList { "--app-dir", folder.path() } + arguments;
    }

    // Runs the verb with stdout and stderr into a pipe that head closes after
    // the first line; the verb's own exit status (141 when SIGPIPE ended it).
    int runIntoHead(const QStringList &arguments)
    {
        QProcess shell;
        shell.setWorkingDirectory(folder.path());
        shell.start("bash",
            QStringList {
                "-c", "\"$@\" 2>&1 | head -1 >/dev/null; exit ${PIPESTATUS[0]}", "bash", TDL_APP_BINARY }
                + verb(arguments));
        EXPECT_TRUE(shell.waitForFinished(kPatienceMs));
        return shell.exitCode();
    }

    // Starts the verb and sends it signal once it has written line count
    // lines on stderr; the exit code, or −1 when the signal ended the process.
    int signalAfterLines(const QStringList &arguments, int signal, int lines)
    {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.setProcessEnvironment(environment);
        process.start(TDL_APP_BINARY, verb(arguments));
        EXPECT_TRUE(process.waitForStarted());
        QByteArray err;
        const bool reached = WaitUntil(
            [&] {
                err += process.readAllStandardError();
                return err.count('\n') >= lines;
            },
            kPatienceMs);
        EXPECT_TRUE(reached) << err.constData();
        ::kill(pid_t(process.processId()), signal);
        EXPECT_TRUE(process.waitForFinished(kPatienceMs));
        lastErr = err + process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Runs the verb to its end; its exit code, with its stderr in lastErr.
    int runToEnd(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.setProcessEnvironment(environment);
        process.start(TDL_APP_BINARY, verb(arguments));
        EXPECT_TRUE(process.waitForFinished(kPatienceMs));
        lastErr = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The number of monitor samples kept in path and the mark of the last one.
    std::pair<int, int> monitorFile(const QString &path)
    {
        std::optional<AnyDataSet> opened;
        if (!OpenDataSet(path, opened).ok || !opened)
            return { 0, -1 };
        const MonitorDataSet &data = std::get<MonitorFileContent>(*opened).data;
        return { data.Header.KeptCount, data.Rows[data.Header.KeptCount].Mark };
    }

    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray lastErr;
};

TEST_F(VerbProcessTest, AReaderThatGoesAwayCostsItsLinesNotTheRun)
{
    EXPECT_EQ(
        runIntoHead({ "monitor", "--demo", "--interval", "1秒", "--samples", "3", "--out", file("m.LX3") }),
        0);
    EXPECT_EQ(monitorFile(file("m.LX3")).first, 4) << "three samples and the stop sample";
    EXPECT_TRUE(QDir(folder.filePath("AUTOSAVE")).entryList({ "*.journal" }, QDir::Files).isEmpty());

    EXPECT_EQ(runIntoHead({ "download", "--demo", "--logged", file("l.LX1") }), 0);
    std::optional<AnyDataSet> opened;
    ASSERT_TRUE(OpenDataSet(file("l.LX1"), opened).ok);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(std::get<LoggedDataSet>(*opened).Header.DataCount, 45);
}

TEST_F(VerbProcessTest, StopSignalsEndAMonitorRunWithItsStopSampleSaved)
{
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        const QString out = folder.filePath(QStringLiteral("signal%1.LX3").arg(signal));
        // Two samples on stderr, then the signal.
        EXPECT_EQ(signalAfterLines({ "monitor", "--demo", "--interval", "1秒", "--out", out }, signal, 2), 0)
            << "signal " << signal << ": " << lastErr.constData();
        const auto [kept, lastMark] = monitorFile(out);
        EXPECT_GE(kept, 3) << "signal " << signal;
        EXPECT_EQ(lastMark, 2) << "signal " << signal << ": the stop sample ends the file";
    }
}

// A run killed outright leaves its journal behind. The next run saves it to
// AUTOSAVE before it begins and removes it; a save that fails keeps it.
TEST_F(VerbProcessTest, AMonitorRunFirstSavesTheJournalsOfRunsCutShort)
{
    const QDir autosave(folder.filePath("AUTOSAVE"));
    EXPECT_EQ(signalAfterLines({ "monitor", "--demo", "--interval", "1秒", "--name", "cut" }, SIGKILL, 3), -1);
    const QStringList journals = autosave.entryList({ "*.journal" }, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    const QString saved = autosave.filePath("cut.LX3");
    const QStringList nextRun { "monitor", "--demo", "--interval", "1秒", "--samples", "1", "--out", file("next.LX3") };

    // The save follows a link through a file as if it were a folder, and fails.
    QFile notAFolder(file("not_a_folder"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    ASSERT_TRUE(QFile::link(file("not_a_folder/cut.LX3"), saved));
    EXPECT_EQ(runToEnd(nextRun), 1) << lastErr.constData();
    EXPECT_TRUE(lastErr.contains((saved + ": ").toUtf8())) << lastErr.constData();
    EXPECT_TRUE(lastErr.contains("(8105)")) << lastErr.constData();
    EXPECT_EQ(autosave.entryList({ "*.journal" }, QDir::Files), journals);
    EXPECT_EQ(monitorFile(file("next.LX3")).first, 2) << "the new run goes on";

    ASSERT_TRUE(QFile::remove(saved));
    EXPECT_EQ(runToEnd(nextRun), 0) << lastErr.constData();
    EXPECT_TRUE(lastErr.contains(("saved " + saved + " (recovered from " + autosave.filePath(journals[0])).toUtf8()))
        << lastErr.constData();
    EXPECT_TRUE(autosave.entryList({ "*.journal" }, QDir::Files).isEmpty());
    std::optional<AnyDataSet> recovered;
    ASSERT_TRUE(OpenDataSet(saved, recovered).ok && recovered);
    const MonitorDataSet &data = std::get<MonitorFileContent>(*recovered).data;
    EXPECT_GE(data.Header.KeptCount, 1);
    EXPECT_EQ(data.Header.Comment, QString());
    EXPECT_EQ(data.Rows[1].Mark, 1) << "the killed run's first sample";
}

TEST_F(VerbProcessTest, StopSignalsCancelADownloadAndSaveNothing)
{
    // A memory of 100 pages: the download is still running when the signal comes.
    QFile scenario(file("full.json"));
    ASSERT_TRUE(scenario.open(QIODevice::WriteOnly));
    scenario.write(R"({ "logging": { "interval": 0, "samples": { "count": 2000 } } })");
    scenario.close();
    environment.insert("TDL6810_DEMO_SCENARIO", scenario.fileName());
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        // The first page's progress line, then the signal.
        EXPECT_EQ(signalAfterLines({ "download", "--demo", "--logged", file("l.LX1") }, signal, 1), 1)
            << "signal " << signal;
        EXPECT_TRUE(lastErr.trimmed().endsWith("(1199)")) << lastErr.constData();
        EXPECT_FALSE(QFile::exists(file("l.LX1")));
    }
}

} // namespace
