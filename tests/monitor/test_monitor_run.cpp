// A monitoring run on a hand-driven timer and clocks: the grid of slots after
// held exchanges and jumps of either clock, Stop within a tick, failed
// samples and how they are told, a lost port, and the automatic save at
// 10000 samples (also when it fails).

#include "monitor_samples.h"

#include "../core/date_time_printer.h"
#include "core/error.h"
#include "documents/data_file.h"
#include "monitor/monitor_journal.h"
#include "monitor/monitor_run.h"
#include "services/app_state.h"
#include "services/message_catalog.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"
#include "core/message_numbers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace {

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

// The link the test answers itself from its own records: at once, or when
// the test hands over a held answer.
class HandLink : public MonitorLink
{
public:
    HandLink(std::function<int(const QString &)> answer, const InstrumentStatus &records)
        : m_answer(std::move(answer))
        , m_records(records)
    {
    }
    void exchange(const QString &command, std::function<void(int)> answered) override
    {
        const int result = m_answer(command);
        if (hold)
            held = [answered, result] { answered(result); };
        else
            answered(result);
    }
    const InstrumentStatus &records() const override { return m_records; }

    bool hold = false;
    std::function<void()> held;

private:
    std::function<int(const QString &)> m_answer;
    const InstrumentStatus &m_records;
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
    void startFailed(int number) override { startFailures.push_back(number); }
    void dataSetSplit(const QString &path, const QString &fileName) override
    {
        splitPaths.append(path);
        newName = fileName;
    }
    void splitSaveFailed(const DataFileOutcome &outcome) override { failures.push_back(outcome); }
    void journalFailed() override { ++journalFailures; }
    void answerTroubleChanged(const std::optional<AnswerTrouble> &trouble) override
    {
        troubles.push_back(trouble);
    }

    std::vector<int> numbers;
    std::function<void(const MonitorDataRow &)> onSample;
    int ended = 0;
    std::vector<int> startFailures;
    QStringList splitPaths;
    QString newName;
    std::vector<DataFileOutcome> failures;
    int journalFailures = 0;
    std::vector<std::optional<AnswerTrouble>> troubles;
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
        records.Settings.Resolution = 0.1;
        records.Settings.Ch1Sensor = Sensor::K;
        records.Settings.Ch2Sensor = Sensor::Pt;
        records.Identity.ModelText = QStringLiteral("TDL6810 ");
        // The time of day follows the slot clock until a test sets it.
        SetClockSource([this] { return kRunStart.addSeconds(now / 1000 + timeOfDayShift); });
        makeRun(nullptr);
    }
    void makeRun(MonitorJournal *journal)
    {
        auto hand = std::make_unique<HandTimer>();
        timer = hand.get();
        auto handLink = std::make_unique<HandLink>(
            [this](const QString &command) { return exchange(command); }, records);
        link = handLink.get();
        run = std::make_unique<MonitorRun>(MonitorRun::Parts { session, recorder, graph, App().autosaveDir(),
            journal, std::move(hand), std::move(handLink), [this] { return now; } });
    }
    void TearDown() override
    {
        SetClockSource({});
        ResetProgramForTesting();
    }

    int exchange(const QString &command)
    {
        requests.push_back({ command, now });
        int result = 0;
        if (!results.empty()) {
            result = results.front();
            results.pop_front();
        }
        now += exchangeMs;
        records.Live.Ch1Value = 25.0;
        records.Live.Ch2Value = 20.0;
        if (duringExchange)
            duringExchange();
        return result;
    }

    // Moves the clock to the armed timer's time and fires it.
    void fire()
    {
        ASSERT_TRUE(timer->armed);
        timer->armed = false;
        now += timer->delays.back();
        timer->onTimeout();
    }
    // Fires the timer until the run waits for a slot (or has ended).
    void fireUntilWaiting()
    {
        do
            fire();
        while (timer->armed && timer->delays.back() == 0);
    }
    std::vector<DateTime> times() const
    {
        std::vector<DateTime> found;
        for (int i = 1; i <= session.keptCount(); ++i)
            found.push_back(session.data().Rows[i].Time);
        return found;
    }
    // Samples 1..n a second apart from the first one.
    std::vector<DateTime> grid(int n) const
    {
        std::vector<DateTime> expected;
        for (int k = 0; k < n; ++k)
            expected.push_back(session.data().Rows[1].Time.addSeconds(k));
        return expected;
    }
    std::vector<bool> failed() const
    {
        std::vector<bool> found;
        for (int i = 1; i <= session.keptCount(); ++i)
            found.push_back(session.data().Rows[i].Failed);
        return found;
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
            session.addSample(kind, Answered({}), kRunStart);
        }
    }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
    MonitorGraphSettings graph;
    MonitorSession session;
    Recorder recorder;
    HandTimer *timer = nullptr;
    HandLink *link = nullptr;
    InstrumentStatus records; // what the link has read
    std::unique_ptr<MonitorRun> run;
    qint64 now = 0; // the slot clock, in milliseconds
    qint64 timeOfDayShift = 0; // seconds the time of day was set forward
    struct Request {
        QString command;
        qint64 atMs;
    };
    std::vector<Request> requests;
    std::deque<int> results;
    qint64 exchangeMs = 40;
    std::function<void()> duringExchange;
};

TEST_F(MonitorRunTest, AHeldExchangeLeavesMissedSlotsAndItsReadingGoesToTheSlotItArrivedIn)
{
    start();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].command, "RY1");
    EXPECT_EQ(requests[1].command, "RS1");
    EXPECT_EQ(requests[2].command, "RS4");
    const qint64 anchor = now; // slot 0: the first answer
    EXPECT_EQ(session.data().Rows[1].Time, kRunStart);
    fireUntilWaiting(); // slot 1
    exchangeMs = 2600; // slot 2's exchange is held until slot 4 has begun
    fireUntilWaiting();
    exchangeMs = 40;
    fireUntilWaiting(); // slot 5
    fireUntilWaiting(); // slot 6

    std::vector<qint64> offsets;
    for (size_t i = 3; i < requests.size(); ++i)
        offsets.push_back(requests[i].atMs - anchor);
    EXPECT_EQ(offsets, (std::vector<qint64> { 1000, 2000, 5000, 6000 }))
        << "no exchange runs behind the grid";
    EXPECT_EQ(times(), grid(7));
    EXPECT_EQ(failed(), (std::vector<bool> { false, false, true, true, false, false, false }))
        << "slots 2 and 3 passed without an answer; the held reading is slot 4's";
    ASSERT_EQ(recorder.troubles.size(), 2u);
    EXPECT_EQ(
        recorder.troubles[0], (AnswerTrouble { kRunStart.addSeconds(2), MessageNumber::MonitorSlotMissed }));
    EXPECT_EQ(recorder.troubles[1], std::nullopt);
    EXPECT_TRUE(run->running());
}

TEST_F(MonitorRunTest, TheRunWaitsForNoAnswerAndGoesOnWhenItComes)
{
    start();
    link->hold = true;
    fire(); // slot 1's exchange starts; its answer is outstanding
    EXPECT_FALSE(timer->armed) << "no tick while the sample's exchange runs";
    run->requestStop();
    EXPECT_FALSE(timer->armed) << "Stop waits for the exchange under way";
    EXPECT_EQ(session.keptCount(), 1);

    now += 2000; // the answer comes in during slot 3
    link->hold = false;
    std::exchange(link->held, nullptr)();
    fireUntilWaiting();
    EXPECT_FALSE(run->running());
    std::vector<DateTime> expected = grid(4);
    expected.push_back(expected.back()); // the stop sample at its own time
    EXPECT_EQ(times(), expected);
    EXPECT_EQ(failed(), (std::vector<bool> { false, true, true, false, false }))
        << "slots 1 and 2 passed while the answer was awaited";
    EXPECT_EQ(session.data().Rows[5].Mark, MonitorMark::RunStop);
}

TEST_F(MonitorRunTest, ClocksThatJumpLeaveMissedSlotsAndNeverShiftTheStamps)
{
    start();
    fireUntilWaiting(); // slot 1
    now += 3500; // suspended: the event loop's timer stood still
    fireUntilWaiting();
    EXPECT_EQ(times(), grid(6)) << "slots 2 to 4 passed during the suspend";
    EXPECT_EQ(failed(), (std::vector<bool> { false, false, true, true, true, false }));

    timeOfDayShift = 3600; // the time of day set an hour forward, then two back
    fireUntilWaiting();
    timeOfDayShift = -3600;
    fireUntilWaiting();
    EXPECT_EQ(times(), grid(8));

    now += 2500; // suspended again, then Stop
    run->requestStop();
    fireUntilWaiting();
    EXPECT_FALSE(run->running());
    std::vector<DateTime> expected = grid(10);
    expected.push_back(expected.back()); // the stop sample at its own time on the run's clock
    EXPECT_EQ(times(), expected);
    EXPECT_EQ(session.data().Rows[11].Mark, MonitorMark::RunStop);
    EXPECT_TRUE(session.data().Rows[9].Failed && session.data().Rows[10].Failed);

    // A new run takes the time of day as it stands.
    start();
    EXPECT_EQ(session.data().Rows[12].Time, kRunStart.addSeconds(now / 1000 - 3600));
}

TEST_F(MonitorRunTest, AnInstrumentSilentForGoodKeepsTheRunGoingAndSaysSoOnce)
{
    start();
    results.assign(20, 513);
    exchangeMs = 3900; // seven attempts in vain
    for (int i = 0; i < 4; ++i)
        fireUntilWaiting();
    EXPECT_TRUE(run->running());
    EXPECT_EQ(times(), grid(session.keptCount()));
    EXPECT_GE(session.keptCount(), 14);
    std::vector<bool> allFailed(session.keptCount(), true);
    allFailed[0] = false;
    EXPECT_EQ(failed(), allFailed);
    ASSERT_EQ(recorder.troubles.size(), 1u) << "missed slots keep the exchange's reason";
    EXPECT_EQ(recorder.troubles[0], (AnswerTrouble { kRunStart.addSeconds(1), 513 }));
    EXPECT_EQ(AnswerTroubleText(*recorder.troubles[0]),
        QStringLiteral("2024/05/01 10:00:01 から測定できていません: ") + MessageTextWithNumber(513));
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

    // During an exchange: the run ends right after it.
    start();
    duringExchange = [this] { run->requestStop(); };
    fireUntilWaiting();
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
    start();
    EXPECT_EQ(recorder.startFailures, std::vector<int> { 513 });
    EXPECT_EQ(run->lastError(), 513);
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

    std::optional<AnyDataSet> opened;
    ASSERT_TRUE(OpenDataSet(recorder.splitPaths[0], opened).ok);
    ASSERT_TRUE(opened.has_value());
    const MonitorDataSet &openedMonitor = std::get<MonitorFileContent>(*opened).data;
    const DateTime last = KeptRow(openedMonitor, 10000).Time;
    EXPECT_EQ(openedMonitor.Header.KeptCount, 10000);
    EXPECT_EQ(openedMonitor.Rows[10000].No, 10000);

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
    std::optional<AnyDataSet> opened;
    ASSERT_TRUE(OpenDataSet(recorder.splitPaths[0], opened).ok);
    ASSERT_TRUE(opened.has_value());
    const MonitorDataSet &saved = std::get<MonitorFileContent>(*opened).data;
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
