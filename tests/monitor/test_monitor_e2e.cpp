// The monitor verb end to end over a pseudo-terminal against the substitute
// instrument, and a real run killed mid-way whose journal is recovered.

#include "support/event_wait.h"
#include "documents/data_file.h"
#include "instrument/demo_instrument.h"
#include "instrument/instrument_state.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "monitor/monitor_journal.h"
#include "services/app_state.h"
#include "support/command_line_run.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Generous limits that only keep a broken run from hanging the suite.
constexpr int kGiveUpMs = 60000;

// Complete lines in the journal of the folder's run; 0 without one.
int JournalLines(const QString &autosave)
{
    // value(0) gives an empty string when no journal matches, so the QFile can be built before the
    // isEmpty test keeps it from being opened. With several journals the first name in the list
    // counts. Newlines are counted, so a line still being written is left out until its end
    // arrives.
    const QStringList names = QDir(autosave).entryList({ "*.journal" }, QDir::Files);
    QFile journal(autosave + QLatin1Char('/') + names.value(0));
    return names.isEmpty() || !journal.open(QIODevice::ReadOnly) ? 0 : int(journal.readAll().count('\n'));
}

class MonitorVerbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program state behind App() is shared by the whole process, so it is reset before
        // each test as well as after it. The reset in TearDown runs while the folder and the
        // instrument still exist, because fixture members are destroyed later.
        ResetProgramForTesting();
        ASSERT_TRUE(folder.isValid());
        App().appDir = folder.path();
        // The device path is a link inside the temporary folder. Tests later remove that link to
        // pull the adapter and create it again to plug it in, while the instrument itself keeps
        // running.
        ASSERT_TRUE(instrument.start(folder.filePath(QStringLiteral("ttyTDL"))));
    }
    void TearDown() override { ResetProgramForTesting(); }

    QString file(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
    // Runs the verb inside the test process and returns its exit code once the run is over. Timers
    // that a test starts beforehand fire during this call, which is how a test can interfere in
    // the middle of a run.
    int monitor(QStringList arguments)
    {
        return RunCommandLine(QStringList { "monitor", "--device", instrument.devicePath() } + arguments);
    }

    // Declared before the instrument, so destroyed after it: the instrument's device link lives in
    // this folder.
    QTemporaryDir folder;
    ScriptedPrompts prompts;
    DemoInstrument instrument { *LoadScenario(QStringLiteral("demo")) };
};

TEST_F(MonitorVerbTest, RunsNSamplesAndTheStopSampleThenSaves)
{
    const QString out = file("run.LX3");
    ASSERT_EQ(monitor({ "--interval", "1秒", "--samples", "2", "--name", "炉A", "--comment", "試験", "--out",
                  out }),
        0);
    std::optional<AnyDataSet> opened;
    ASSERT_TRUE(OpenDataSet(out, opened).ok);
    ASSERT_TRUE(opened.has_value());
    const MonitorDataSet &data = std::get<MonitorFileContent>(*opened).data;
    // Rows are numbered from 1, so Rows[KeptCount] is the last one. With two samples asked for,
    // Rows[1] and Rows[2] are the samples and Rows[3] is the stop sample. Mark is 1 on the first
    // row and 2 on the stop row.
    EXPECT_EQ(data.Header.KeptCount, 3) << "two samples and the stop sample";
    EXPECT_EQ(data.Header.Comment, "試験");
    EXPECT_EQ(data.Header.IntervalText, "1秒");
    EXPECT_EQ(data.Rows[1].Mark, 1);
    EXPECT_EQ(data.Rows[3].Mark, 2);
    EXPECT_NEAR(data.Rows[2].Ch1Value, 25.3, 0.6);
    EXPECT_EQ(data.Rows[2].Ch2Sensor, "Pt");
    EXPECT_TRUE(QDir(App().autosaveDir()).entryList(QDir::Files).isEmpty())
        << "the journal went with the save";

    // The suffix picks the format, and the mixed case shows that upper and lower case are treated
    // alike. The file must then begin with an empty quoted cell and a comma.
    const QString csv = file("run.CsV");
    ASSERT_EQ(monitor({ "--interval", "1秒", "--samples", "1", "--out", csv }), 0);
    QFile text(csv);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().startsWith("\"\","));
}

TEST_F(MonitorVerbTest, BadOptionsAreUsageErrorsBeforeTheInstrument)
{
    const QString tooLong = QString(33, QChar(0x708E)); // 炉: 66 bytes
    // Each entry holds a single bad option and leaves the rest at their defaults, so an exit code
    // of 2 can be put down to that option alone.
    const std::vector<QStringList> cases = {
        { "--interval", "0秒" },
        { "--interval", "10" },
        { "--samples", "0" },
        { "--out", file("x.txt") },
        { "--name", "../x" },
        { "--name", "a\\b" },
        { "--name", ".hidden" },
        { "--name", "say\"hi\"" },
        { "--name", "tab\there" },
        { "--name", tooLong },
        { "--comment", "say\"hi\"" },
        { "--comment", "two\nlines" },
        { "--comment", tooLong },
    };
    for (const QStringList &options : cases) {
        // A device that is not there: touching it would fail with 1, not 2.
        EXPECT_EQ(RunCommandLine(QStringList { "monitor", "--device", file("missing") } + options), 2)
            << options.join(' ').toStdString();
    }
    // A refused command line must leave no data file behind either, not even an empty one.
    EXPECT_TRUE(QDir(folder.path()).entryList({ "*.LX3" }, QDir::Files).isEmpty());
}

TEST_F(MonitorVerbTest, TheDefaultOutputNeverReplacesAnEarlierRun)
{
    // Without --out the run is saved in the current directory, so the test moves into its own
    // folder. That setting belongs to the process, hence the way back is remembered.
    const QString home = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The first run creates 炉.LX3. The second finds that name taken and moves on to 炉_2.LX3.
    // EXPECT is used here because an ASSERT would return from the test before the old directory is
    // restored.
    for (int run = 1; run <= 2; ++run)
        EXPECT_EQ(monitor({ "--interval", "1秒", "--samples", "1", "--name", "炉" }), 0);
    // "" and blanks name the run as the window does.
    EXPECT_EQ(monitor({ "--interval", "1秒", "--samples", "1", "--name", " ", "--comment", "1/2, 炉" }), 0);
    QDir::setCurrent(home);
    EXPECT_TRUE(QFile::exists(file("炉.LX3")));
    EXPECT_TRUE(QFile::exists(file("炉_2.LX3")));
    // The eight question marks stand for exactly eight characters after PC_, which is the
    // generated name the blank --name falls back to. The two named runs do not match the pattern.
    EXPECT_EQ(QDir(folder.path()).entryList({ "PC_????????.LX3" }, QDir::Files).size(), 1);
}

TEST_F(MonitorVerbTest, AFailedSaveKeepsTheJournal)
{
    // The parent folder does not exist, so the sampling itself succeeds and the save at the end
    // fails. Exit code 1 reports that, and the journal stays as the remaining copy of the samples.
    EXPECT_EQ(monitor({ "--interval", "1秒", "--samples", "1", "--out", file("missing/run.LX3") }), 1);
    EXPECT_EQ(JournalLines(App().autosaveDir()), 4) << "heading, header, the sample and the stop sample";
}

TEST_F(MonitorVerbTest, AMissingDeviceAndALostPort)
{
    EXPECT_EQ(RunCommandLine({ "monitor", "--device", file("missing"), "--out", file("none.LX3") }), 1);
    EXPECT_FALSE(QFile::exists(file("none.LX3")));

    // The adapter is pulled once the first sample is in the journal.
    QTimer pull;
    // The journal is how the test sees the run's progress, since the call to monitor does not
    // return until the run ends. Three complete lines mean that sample 1 has been written.
    QObject::connect(&pull, &QTimer::timeout, [&] {
        if (JournalLines(App().autosaveDir()) >= 3) // heading, header, sample 1
            QFile::remove(instrument.devicePath());
    });
    // A check every 20 ms is short against the interval of one second, so the pull follows soon
    // after the sample it waits for.
    pull.start(20);
    const QString out = file("lost.LX3");
    // No --samples is given, so the lost port is what ends this run. It exits with 1 but still
    // saves what it had, which the checks below open.
    EXPECT_EQ(monitor({ "--interval", "1秒", "--out", out }), 1);
    std::optional<AnyDataSet> opened;
    ASSERT_TRUE(OpenDataSet(out, opened).ok);
    ASSERT_TRUE(opened.has_value());
    const MonitorDataSet &openedMonitor = std::get<MonitorFileContent>(*opened).data;
    const MonitorDataHeader &h = openedMonitor.Header;
    EXPECT_GE(h.KeptCount, 1);
    EXPECT_NE(openedMonitor.Rows[h.KeptCount].Mark, 2) << "no stop sample without a port";
}

TEST_F(MonitorVerbTest, WaitingForTheDeviceBridgesAReplug)
{
    // Pulled once sample 1 is in the journal, plugged in again three samples later.
    const QString slave = QFile::symLinkTarget(instrument.devicePath());
    // The target has to be read while the link exists, because the replug below needs it to build
    // the same link again.
    ASSERT_FALSE(slave.isEmpty());
    bool pulled = false;
    QTimer replug;
    QObject::connect(&replug, &QTimer::timeout, [&] {
        const int lines = JournalLines(App().autosaveDir());
        // pulled takes the result of the removal, so a failed attempt is repeated at the next
        // tick. Six lines are heading, header and samples 1 to 4, which means three slots have
        // passed since sample 1.
        if (!pulled && lines >= 3) { // heading, header, sample 1
            pulled = QFile::remove(instrument.devicePath());
        } else if (pulled && lines >= 6) {
            // Stopped before the link is restored, so the plug goes in once and later ticks cannot
            // touch it.
            replug.stop();
            QFile::link(slave, instrument.devicePath());
        }
    });
    replug.start(20);
    const QString out = file("replugged.LX3");
    ASSERT_EQ(monitor({ "--wait-for-device", "--interval", "1秒", "--samples", "7", "--out", out }), 0);
    std::optional<AnyDataSet> opened;
    ASSERT_TRUE(OpenDataSet(out, opened).ok && opened);
    const MonitorDataSet &data = std::get<MonitorFileContent>(*opened).data;
    const int kept = data.Header.KeptCount;
    // Seven samples and the stop sample make eight rows. The check also guards the row indexes
    // used below.
    ASSERT_GE(kept, 8);
    EXPECT_FALSE(data.Rows[1].Failed);
    int failed = 0;
    // Starts after the good first sample and ends before the stop sample, so failures are counted
    // among the ordinary samples alone.
    for (int i = 2; i < kept; ++i)
        failed += data.Rows[i].Failed ? 1 : 0;
    EXPECT_GE(failed, 3) << "a failed sample for each slot while the device was gone";
    EXPECT_FALSE(data.Rows[kept - 1].Failed) << "the run took up again";
    EXPECT_EQ(data.Rows[kept].Mark, 2) << "and ended with its stop sample";
}

TEST_F(MonitorVerbTest, AHeldAnswerLeavesFailedSlotsAndEveryStampOnTheGrid)
{
    // Once sample 2 is in, four RS4 requests go unanswered: the exchange
    // retries for more than two seconds before the fifth attempt answers.
    QTimer hold;
    QObject::connect(&hold, &QTimer::timeout, [&] {
        if (JournalLines(App().autosaveDir()) < 4) // heading, header, samples 1 and 2
            return;
        // Stopping first makes this happen once. Another tick would queue four more unanswered
        // requests and the run might not recover before sample 7.
        hold.stop();
        instrument.withModel([](InstrumentModel &model) {
            FaultRule silence;
            silence.command = "RS4";
            silence.times = 4;
            model.faults().push_back(silence);
        });
    });
    hold.start(20);
    const QString out = file("held.LX3");
    ASSERT_EQ(monitor({ "--interval", "1秒", "--samples", "7", "--out", out }), 0);
    std::optional<AnyDataSet> opened;
    ASSERT_TRUE(OpenDataSet(out, opened).ok);
    ASSERT_TRUE(opened.has_value());
    const MonitorDataSet &data = std::get<MonitorFileContent>(*opened).data;
    // A slot missed during the held exchange is kept as a failed row, so the total does not
    // shrink.
    ASSERT_EQ(data.Header.KeptCount, 8) << "seven samples and the stop sample";
    int failed = 0;
    for (int i = 1; i <= 7; ++i) {
        // Stamps follow the planned slots and not the moment an answer came. Sample 4, for
        // example, must lie exactly 3 seconds after sample 1 even when its own slot failed.
        EXPECT_EQ(data.Rows[i].Time, data.Rows[1].Time.addSeconds(i - 1)) << "sample " << i;
        failed += data.Rows[i].Failed;
    }
    EXPECT_GE(failed, 2) << "the slots that passed during the held exchange";
    EXPECT_FALSE(data.Rows[7].Failed) << "the instrument answers again";
}

TEST_F(MonitorVerbTest, TellsOnStderrSinceWhenSamplesFail)
{
    instrument.withModel([](InstrumentModel &model) {
        FaultRule silence; // every attempt of the first sample
        silence.command = "RS4";
        silence.times = 7;
        model.faults().push_back(silence);
    });
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("INIT")));
    // A separate process is used here so that its standard error can be captured and read as the
    // user would see it.
    QProcess process;
    process.start(TDL_APP_BINARY,
        { "--app-dir", folder.path(), "monitor", "--device", instrument.devicePath(), "--interval", "1秒",
            "--samples", "2", "--out", file("silent.LX3") });
    ASSERT_TRUE(process.waitForFinished(kGiveUpMs));
    EXPECT_EQ(process.exitCode(), 0) << "the run went on";
    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'));
    const QStringList told = lines.filter(QStringLiteral("から測定できていません"));
    // Exactly one line may tell of the failure, although seven requests in a row went unanswered.
    // The whole output is printed if the count differs.
    ASSERT_EQ(told.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told[0].endsWith(QStringLiteral("(513)")));
}

TEST(KilledRun, LeavesAJournalThatComesBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("INIT")));
    QProcess process;
    // No --out is given to this run, so its working directory is set to the temporary folder as
    // well. Without --samples it goes on until it is killed.
    process.setWorkingDirectory(folder.path());
    process.start(TDL_APP_BINARY,
        { "--app-dir", folder.path(), "monitor", "--demo", "--interval", "1秒", "--name", "KILLED" });
    ASSERT_TRUE(process.waitForStarted());
    const QString autosave = folder.filePath(QStringLiteral("AUTOSAVE"));
    // Heading, header and three samples.
    ASSERT_TRUE(WaitUntil([&] { return JournalLines(autosave) >= 5; }, kGiveUpMs));
    EXPECT_TRUE(AbandonedJournals(autosave).isEmpty()) << "still held by the running program";
    // On Unix this sends SIGKILL, which a program cannot handle. There is no stop sample, no save
    // and no clean-up, and the system itself releases the file lock.
    process.kill();
    // The lock is certain to be gone only after the process has ended, so the search for abandoned
    // journals has to wait for this.
    ASSERT_TRUE(process.waitForFinished());

    const QStringList abandoned = AbandonedJournals(autosave);
    ASSERT_EQ(abandoned.size(), 1);
    QFile journal(abandoned[0]);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const std::optional<RecoveredMonitorRun> run = ParseJournal(journal.readAll());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->data.Header.FileName, "KILLED");
    // At least three, not exactly three: the program may have written another sample between the
    // check and the kill.
    EXPECT_GE(run->data.Header.KeptCount, 3);
    EXPECT_EQ(run->data.Rows[1].Mark, 1);
    EXPECT_EQ(run->data.Rows[2].Time, run->data.Rows[1].Time.addSeconds(1));
}

} // namespace
