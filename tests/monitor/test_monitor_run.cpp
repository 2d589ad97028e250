// A monitoring run on a hand-driven timer and clock: the one-second grid and
// its catching up, Stop within a tick, failed samples, a lost port, and the
// automatic save at 10000 samples (also when it fails).

#include "monitor_samples.h"

#include "../core/date_time_printer.h"
#include "core/error.h"
#include "core/wait.h"
#include "documents/data_file.h"
#include "link/transact.h"
#include "monitor/monitor_journal.h"
#include "monitor/monitor_run.h"
#include "services/app_state.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"
#include "core/message_numbers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

constexpr quint32 kStartTick = 4'294'960'000u; // the counter wraps during the run

// The timer the test fires itself, after moving the clock to the tick's time.
class HandTimer : public TickTimer
{
public:
    void start(qint64 delayMs) override
    {
        armed = true;
        delays.push_back(delayMs);
    }
    void stop() override { armed = false; }

    bool armed = false;
    std::vector<qint64> delays;
};

class Recorder : public MonitorRunObserver
{
public:
    void sampleTaken(const MonitorDataRow &row) override
    {
        numbers.push_back(row.No);
        if (onSample)
            onSample(row);
    }
    void runEnded() override { ++ended; }
    void dataSetSplit(const QString &path, const QString &fileName) override
    {
        splitPaths.append(path);
        newName = fileName;
    }
    void splitSaveFailed(const DataFileOutcome &outcome) override { failures.push_back(outcome); }
    void journalFailed() override { ++journalFailures; }

    std::vector<int> numbers;
    std::function<void(const MonitorDataRow &)> onSample;
    int ended = 0;
    QStringList splitPaths;
    QString newName;
    std::vector<DataFileOutcome> failures;
    int journalFailures = 0;
};

class MonitorRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        ASSERT_TRUE(folder.isValid());
        App().appDir = folder.path();
        ASSERT_TRUE(QDir().mkpath(App().autosaveDir()));
        App().Status.Settings.Resolution = 0.1;
        App().Status.Settings.Ch1Sensor = Sensor::K;
        App().Status.Settings.Ch2Sensor = Sensor::Pt;
        App().Status.Identity.ModelText = QStringLiteral("TDL6810 ");
        now = kStartTick;
        SetTickSource([this] { return now; });
        SetClockSource([this] { return kRunStart.addSeconds(qint64(now - kStartTick) / 1000); });
        makeRun(nullptr);
    }
    void makeRun(MonitorJournal *journal)
    {
        auto hand = std::make_unique<HandTimer>();
        timer = hand.get();
        run = std::make_unique<MonitorRun>(MonitorRun::Parts { session, recorder, graph, App().autosaveDir(),
            journal, std::move(hand), [this](const QString &command) { return exchange(command); } });
    }
    void TearDown() override
    {
        SetTickSource({});
        SetClockSource({});
        ResetProgramForTesting();
    }

    int exchange(const QString &command)
    {
        requests.push_back({ command, now - kStartTick });
        int result = 0;
        if (!results.empty()) {
            result = results.front();
            results.pop_front();
        }
        now += exchangeMs;
        App().Status.Live.Ch1Value = 25.0;
        App().Status.Live.Ch2Value = 20.0;
        if (duringExchange)
            duringExchange();
        return result;
    }

    // Moves the clock to the armed timer's time and fires it.
    void fire()
    {
        ASSERT_TRUE(timer->armed);
        timer->armed = false;
        now += quint32(timer->delays.back());
        timer->onTimeout();
    }

    void start(const char *interval = "1秒")
    {
        run->start({ QStringLiteral("PC_TEST"), {}, QString::fromUtf8(interval) });
    }

    // Fills the session up to n samples of a run one second apart, as if it had run.
    void fillTo(int n)
    {
        session.header().IntervalSeconds = 1;
        session.header().Resolution = 0.1;
        session.header().FileName = QStringLiteral("PC_FULL");
        while (session.keptCount() < n) {
            const SampleKind kind = session.keptCount() == 0 ? SampleKind::First : SampleKind::Tick;
            (void)session.beginSample(kind);
            session.addSample(kind, Answered({}), kRunStart, 0);
        }
    }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
    MonitorGraphSettings graph;
    MonitorSession session;
    Recorder recorder;
    HandTimer *timer = nullptr;
    std::unique_ptr<MonitorRun> run;
    quint32 now = 0;
    struct Request {
        QString command;
        quint32 atMs; // since the start
    };
    std::vector<Request> requests;
    std::deque<int> results;
    quint32 exchangeMs = 40;
    std::function<void()> duringExchange;
};

TEST_F(MonitorRunTest, TicksKeepToTheGridAndCatchUpAfterSlowExchanges)
{
    start();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].command, "RY1");
    EXPECT_EQ(requests[1].command, "RS1");
    EXPECT_EQ(requests[2].command, "RS4");
    const quint32 anchor = now - kStartTick; // Start's moment: after the first sample
    for (int tick = 1; tick <= 6; ++tick) {
        exchangeMs = tick == 2 ? 2600 : 40; // the second tick's exchange is very slow
        fire();
    }
    std::vector<quint32> offsets;
    for (size_t i = 3; i < requests.size(); ++i)
        offsets.push_back(requests[i].atMs - anchor);
    // Ticks 3 and 4 were due during the slow exchange: they follow at once,
    // and tick 5 is back on the grid.
    EXPECT_EQ(offsets, (std::vector<quint32> { 1000, 2000, 4600, 4640, 5000, 6000 }));
    EXPECT_EQ(timer->delays[2], 0);
    EXPECT_EQ(timer->delays[3], 0);
    EXPECT_EQ(timer->delays[4], 320);
    // Regular samples carry computed times exactly one interval apart.
    for (int i = 2; i <= 7; ++i)
        EXPECT_EQ(session.data().Rows[i].Time, session.data().Rows[1].Time.addSeconds(i - 1));
    EXPECT_TRUE(run->running());
}

TEST_F(MonitorRunTest, LongerIntervalsSampleOncePerInterval)
{
    start("3秒");
    for (int tick = 1; tick <= 9; ++tick)
        fire();
    EXPECT_EQ(recorder.numbers, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(session.data().Rows[4].Time, session.data().Rows[1].Time.addSeconds(9));
}

TEST_F(MonitorRunTest, StopIsHonouredWithinOneTick)
{
    start();
    fire();
    // Between ticks: the run ends on the next pass of the event loop, not at the next tick.
    run->requestStop();
    EXPECT_EQ(timer->delays.back(), 0);
    fire();
    EXPECT_EQ(recorder.ended, 1);
    EXPECT_FALSE(run->running());
    EXPECT_EQ(session.keptCount(), 3);
    EXPECT_EQ(session.data().Rows[3].Mark, MonitorMark::RunStop);
    EXPECT_FALSE(timer->armed);

    // During an exchange: the tick ends the run right after it.
    start();
    duringExchange = [this] { run->requestStop(); };
    fire();
    EXPECT_EQ(recorder.ended, 2);
    EXPECT_EQ(session.keptCount(), 6) << "first, tick, stop: numbering went on";
    EXPECT_EQ(session.data().Rows[4].Mark, MonitorMark::RunStart);
    EXPECT_EQ(session.data().Rows[6].Mark, MonitorMark::RunStop);
    EXPECT_FALSE(timer->armed);
}

TEST_F(MonitorRunTest, AFailedExchangeMarksOneSampleAndALostPortEndsTheRun)
{
    start();
    results = { 513 }; // the next RS4 times out
    fire();
    fire();
    EXPECT_TRUE(session.data().Rows[2].Failed);
    EXPECT_FALSE(session.data().Rows[3].Failed);
    EXPECT_TRUE(run->running());

    results = { MessageNumber::PortOpenFailed };
    fire();
    EXPECT_EQ(recorder.ended, 1);
    EXPECT_EQ(run->lastError(), MessageNumber::PortOpenFailed);
    EXPECT_EQ(session.keptCount(), 3) << "no sample for the lost port, no stop sample";
    EXPECT_EQ(session.data().Rows[3].Mark, MonitorMark::Ordinary);
}

TEST_F(MonitorRunTest, StartRefusals)
{
    try {
        start("10");
        ADD_FAILURE() << "started without an interval unit";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), MessageNumber::BadMonitorInterval);
    }
    EXPECT_TRUE(requests.empty()) << "nothing runs for an interval without a unit";

    results = { 0, 513 };
    EXPECT_THROW(start(), AppError);
    EXPECT_EQ(requests.size(), 2u) << "RS1 failed: no sample";
    EXPECT_FALSE(run->running());
    EXPECT_EQ(session.keptCount(), 0);
}

TEST_F(MonitorRunTest, TheFullDataSetIsSavedAndTheRunGoesOnInAFreshOne)
{
    fillTo(9998);
    start(); // sample 9999
    fire(); // sample 10000: saved, emptied
    ASSERT_EQ(recorder.splitPaths.size(), 1);
    EXPECT_EQ(recorder.splitPaths[0], App().autosaveDir() + "/PC_TEST.LX3");
    EXPECT_EQ(session.keptCount(), 0);
    EXPECT_FALSE(session.unsaved());
    EXPECT_TRUE(recorder.newName.startsWith("PC_"));
    const DateTime last = KeptRow(App().Data.Monitor, 10000).Time;

    std::optional<DataKind> kind;
    ASSERT_TRUE(OpenDataSet(recorder.splitPaths[0], kind).ok);
    EXPECT_EQ(App().Data.Monitor.Header.KeptCount, 10000);
    EXPECT_EQ(App().Data.Monitor.Rows[10000].No, 10000);

    fire();
    ASSERT_EQ(session.keptCount(), 1);
    const MonitorDataRow &first = session.data().Rows[1];
    EXPECT_EQ(first.No, 1);
    EXPECT_EQ(first.Mark, MonitorMark::RunStart);
    EXPECT_EQ(first.Time, last.addSeconds(1));
    EXPECT_EQ(session.data().Header.FileName, recorder.newName);
    EXPECT_EQ(run->splitCount(), 1);

    // An earlier automatic save of the same name is never replaced.
    fillTo(10000);
    session.header().FileName = QStringLiteral("PC_TEST");
    run->requestStop();
    fire();
    start();
    EXPECT_EQ(recorder.splitPaths.value(1), App().autosaveDir() + "/PC_TEST_2.LX3")
        << "a full set is saved before a start";
}

TEST_F(MonitorRunTest, AStoppedSetOf9999IsSavedWholeWhenStartFillsIt)
{
    fillTo(9999);
    start(); // its first sample is number 10000
    ASSERT_EQ(recorder.splitPaths.size(), 1) << "saved before a tick pushes sample 1 out";
    std::optional<DataKind> kind;
    ASSERT_TRUE(OpenDataSet(recorder.splitPaths[0], kind).ok);
    const MonitorDataSet &saved = App().Data.Monitor;
    EXPECT_EQ(saved.Header.KeptCount, 10000);
    EXPECT_EQ(saved.Rows[1].No, 1);
    EXPECT_EQ(saved.Rows[10000].Mark, MonitorMark::RunStart);
    EXPECT_TRUE(run->running());
    fire();
    EXPECT_EQ(session.data().Rows[1].No, 1) << "the run goes on in a fresh data set";
}

TEST_F(MonitorRunTest, AJournalThatCannotBeWrittenIsToldOnceAndTheRunGoesOn)
{
    MonitorJournal journal(App().autosaveDir(), [](int) { return false; });
    makeRun(&journal);
    start();
    for (int tick = 1; tick <= 3; ++tick) {
        (void)journal.flush(); // the writer has met the failure before the next sample
        fire();
    }
    EXPECT_EQ(recorder.journalFailures, 1);
    EXPECT_TRUE(run->running());
    EXPECT_EQ(session.keptCount(), 4);
    EXPECT_LE(QDir(App().autosaveDir()).entryList(QDir::Files).size(), 2)
        << "the first journal and the latest try, not one file per sample";
    run.reset();
}

TEST_F(MonitorRunTest, AFailedAutomaticSaveKeepsTheDataAndEndsTheRun)
{
    fillTo(9998);
    QDir(App().autosaveDir()).removeRecursively();
    QFile blocker(App().autosaveDir()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    start();
    fire();
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_FALSE(recorder.failures[0].ok);
    EXPECT_EQ(recorder.ended, 1);
    EXPECT_FALSE(run->running());
    EXPECT_EQ(session.keptCount(), 10000);
    EXPECT_TRUE(session.unsaved());
    EXPECT_FALSE(timer->armed);
}

} // namespace
