// The link over a pseudo-terminal against the substitute instrument, with the
// real serial transport: what the application does with a connected instrument.

#include "services/app_state.h"
#include "support/program_reset.h"
#include "support/event_wait.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "app/verbs/status_verb.h"
#include "link/status_jobs.h"
#include "support/run_job.h"
#include "support/scripted_prompts.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// With no command given, the rule applies to whatever is requested.
FaultRule Fault(FaultRule::Kind kind, const QByteArray &command = {})
{
    FaultRule rule;
    rule.kind = kind;
    rule.command = command;
    return rule;
}

// Each test gets a running instrument with the link pointed at it. The destructor's body runs
// before the members are destroyed, so the program is reset while the instrument still exists.
class LinkEndToEnd : public ::testing::Test
{
protected:
    LinkEndToEnd()
        : instrument(*LoadScenario(QStringLiteral("normal")))
    {
        ResetProgramForTesting();
        EXPECT_TRUE(instrument.start()) << instrument.errorText().toStdString();
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
    }
    ~LinkEndToEnd() override { ResetProgramForTesting(); }

    // One exchange as a job, with records: what a write sends, where an answer is decoded.
    int transact(const char *command, const char *parameter = "---", int retries = kStandardRetries)
    {
        ExchangesJob job({ { QString::fromLatin1(command), QString::fromLatin1(parameter), retries } });
        // The records go into the job and come back afterwards, even when it fails. What one call
        // decodes is therefore still there for the next, and a write sends what the test has put
        // into them.
        job.records() = records;
        // Restarted for each call, so elapsed() after transact() measures that call alone.
        timer.start();
        const int result = RunJobToEnd(job);
        records = job.records();
        return result;
    }
    void addFault(FaultRule rule)
    {
        // Rules add up and stay for later calls in the same test, unless they limit themselves
        // through times.
        instrument.withModel([&](InstrumentModel &model) { model.faults().push_back(rule); });
    }
    qsizetype requestsServed()
    {
        // Counts the requests of the whole test, not those of the last transact().
        return instrument.withModel([](InstrumentModel &model) { return model.requestLog().size(); });
    }

    ScriptedPrompts prompts;
    DemoInstrument instrument;
    InstrumentStatus records;
    QElapsedTimer timer;
};

TEST_F(LinkEndToEnd, EveryReadDecodesTheInstrumentsState)
{
    for (const char *command : { "RY1", "RS1", "RS2", "RS3", "RS4" })
        ASSERT_EQ(transact(command), 0) << command;
    // A reference, so the later transact() calls show up in status without another copy.
    const InstrumentStatus &status = records;
    EXPECT_EQ(status.Identity.ModelText, "TDL6810 ");
    EXPECT_EQ(status.Settings.Ch2Sensor, "Pt");
    EXPECT_EQ(status.Settings.Ch2PtLower, 2.5);
    EXPECT_EQ(status.Settings.Clock.toDateText(), "2024/05/01");
    EXPECT_EQ(status.Recording.RecorderState, 1);
    EXPECT_EQ(status.Logging.DataCount, 45);
    EXPECT_EQ(status.Logging.StartTime.toDisplayText(), "2024/05/01 09:00:00");
    EXPECT_NEAR(status.Live.Ch1Value, 25.3, 0.6);

    const QStringList report = StatusReportLines(status);
    EXPECT_TRUE(report.contains("InstrumentIdentity.ModelText=TDL6810 "));
    EXPECT_TRUE(report.contains("InstrumentSettings.Resolution=0.1"));
    EXPECT_TRUE(report.contains("LoggingSetup.DataCount=45"));
    EXPECT_TRUE(report.contains("LiveReading.Ch2NoValue=false"));

    ASSERT_EQ(transact("RS5", "000"), 0);
    // Entry 000 answers with the number of entries; a number from 001 on answers with that entry's
    // values.
    EXPECT_EQ(status.ManualEntry.Count, 3);
    ASSERT_EQ(transact("RS5", "003"), 0);
    EXPECT_EQ(status.ManualEntry.Ch1Value, 812.0); // type R: whole degrees
    EXPECT_TRUE(status.ManualEntry.Ch2NoValue);

    ASSERT_EQ(transact("RS6", "000"), 0);
    EXPECT_EQ(status.LoggedPage.Ch1Values.size(), 20);
    EXPECT_TRUE(status.LoggedPage.Ch2NoValue[6]); // sample 7 is missing on CH2
    EXPECT_EQ(status.LoggedPage.Ch2Values[6], kLoggedMissing);
    // The third page holds what is left after two full ones: 45 - 40 = 5 samples.
    ASSERT_EQ(transact("RS6", "002"), 0);
    EXPECT_EQ(status.LoggedPage.PageStatus, 4);
    EXPECT_EQ(status.LoggedPage.Ch1Values.size(), 5);
}

TEST_F(LinkEndToEnd, WritesChangeTheInstrument)
{
    // Read first, because a write sends the whole group: fields the test doesn't change then go
    // back with the instrument's own values.
    ASSERT_EQ(transact("RS1"), 0);
    InstrumentSettings &settings = records.Settings;
    settings.Ch1Sensor = "T";
    settings.Ch1TcUpper = 99.5;
    settings.Year = 25;
    settings.Month = 1;
    settings.Day = 2;
    settings.Hour = 3;
    settings.Minute = 4;
    settings.Second = 5;
    ASSERT_EQ(transact("WS1"), 0);

    ASSERT_EQ(transact("RS3"), 0);
    records.Logging.IntervalText = QStringLiteral("10分");
    records.Logging.StartImmediately = false;
    records.Logging.PlannedCount = 120;
    ASSERT_EQ(transact("WS3"), 0);

    // Set back to defaults so that clearing the manual memory is the one thing this write asks for
    // beyond them.
    records.Recording = {};
    records.Recording.ClearManualMemory = true;
    ASSERT_EQ(transact("WS2"), 0);

    // Emptied before reading back; otherwise the checks below could pass on the values the test
    // itself wrote.
    records = {};
    ASSERT_EQ(transact("RS1"), 0);
    EXPECT_EQ(records.Settings.Ch1Sensor, "T");
    EXPECT_EQ(records.Settings.Ch1TcUpper, 99.5);
    // The instrument's clock runs on after it is set, so a difference of up to two seconds is
    // accepted.
    EXPECT_LE(DateTime::fromParts(2025, 1, 2, 3, 4, 5)->secondsTo(records.Settings.Clock), 2);
    ASSERT_EQ(transact("RS3"), 0);
    EXPECT_EQ(records.Logging.IntervalText, QStringLiteral("10分"));
    EXPECT_FALSE(records.Logging.StartImmediately);
    EXPECT_EQ(records.Logging.PlannedCount, 120);
    ASSERT_EQ(transact("RS5", "000"), 0);
    EXPECT_EQ(records.ManualEntry.Count, 0);
}

TEST_F(LinkEndToEnd, SilentInstrumentTimesOutAfterSevenAttempts)
{
    addFault(Fault(FaultRule::Kind::Silence));
    EXPECT_EQ(transact("RS1"), 513);
    // At least 4200 ms: each of the seven attempts takes the 300 ms timeout of RS1 plus another
    // 300 ms.
    EXPECT_GE(timer.elapsed(), 7 * (300 + 300));
    EXPECT_EQ(requestsServed(), 7);
}

TEST_F(LinkEndToEnd, FaultyAnswersFailEveryAttempt)
{
    // Tied to RS4, so this rule stays in place without touching the RS1 exchange further down.
    addFault(Fault(FaultRule::Kind::BadChecksum, "RS4"));
    EXPECT_EQ(transact("RS4"), 519);
    EXPECT_EQ(requestsServed(), 7);

    FaultRule refused = Fault(FaultRule::Kind::ErrorCode, "RS1");
    refused.errorCode = "A0012";
    addFault(refused);
    EXPECT_EQ(transact("RS1"), 912);
    // The log runs over the whole test: seven attempts for RS4 and seven for RS1.
    EXPECT_EQ(requestsServed(), 14);
}

TEST_F(LinkEndToEnd, InstrumentServesOneOpenAndCloseAfterAnother)
{
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(transact("RS4", "---", 0), 0) << i;
    EXPECT_EQ(requestsServed(), 25);
}

TEST_F(LinkEndToEnd, LateAnswerNeverReachesALaterOpening)
{
    // Held back until the transaction has given up and closed the port.
    FaultRule late = Fault(FaultRule::Kind::Delay, "RS1");
    // Far beyond the 300 ms timeout of RS1. The test doesn't wait for it but has the reply sent by
    // hand once the port is closed.
    late.delayMs = 60000;
    // Used up by the first request, so that the last exchange of the test is answered normally.
    late.times = 1;
    addFault(late);
    EXPECT_EQ(transact("RS1", "---", 0), 513);
    instrument.sendDelayedRepliesNow();

    SerialTransport listener(instrument.devicePath());
    ASSERT_TRUE(listener.open());
    // Gives stray bytes time to arrive; checked at once, an empty buffer would prove nothing.
    WaitMilliseconds(150);
    EXPECT_TRUE(listener.takeReceived().isEmpty());
    listener.close();

    EXPECT_EQ(transact("RS1", "---", 0), 0);
}

TEST_F(LinkEndToEnd, AnswerLateWithinTheTimeoutStillCounts)
{
    FaultRule late = Fault(FaultRule::Kind::Delay);
    // Shorter than the 500 ms allowed for RS6. With no retries, the one attempt has to wait long
    // enough, and the elapsed time shows that the delay took place.
    late.delayMs = 200;
    addFault(late);
    EXPECT_EQ(transact("RS6", "000", 0), 0);
    EXPECT_GE(timer.elapsed(), 200);
}

#ifdef TDL_APP_BINARY
// The status verb of the program itself: against a device, the built-in
// substitute instrument, and a device that is not there.
TEST_F(LinkEndToEnd, StatusVerbPrintsEveryFieldOrTheFailure)
{
    // Starts the built program as a process of its own and returns exit code, output and error
    // text, so nothing of this process's state can influence the result.
    const auto run = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral(TDL_APP_BINARY),
            QStringList { QStringLiteral("--app-dir"), QStringLiteral(TDL_RESOURCES_DIR) } + arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        return std::tuple(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()));
    };
    // Made from empty records, this gives the number of lines to expect; the values are checked
    // separately.
    const QStringList expectedLines = StatusReportLines({});
    for (const QStringList &choice :
        { QStringList { "--device", instrument.devicePath() }, QStringList { "--demo" } }) {
        const auto [status, out, err] = run(QStringList { "status" } + choice);
        EXPECT_EQ(status, 0) << err.toStdString();
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), expectedLines.size()) << out.toStdString();
        EXPECT_EQ(lines.first(), "InstrumentIdentity.ModelText=TDL6810 ");
        EXPECT_TRUE(lines.contains("InstrumentSettings.Ch1Sensor=K"));
        EXPECT_TRUE(lines.contains("LoggingSetup.DataCount=45"));
    }
    const auto [status, out, err] = run({ "status", "--device", "/nonexistent/ttyTDL" });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(out.isEmpty());
    // The error text has a fixed order: first the device that is missing, then the catalog text,
    // with the number in brackets not at the start.
    EXPECT_TRUE(err.contains("(532)")) << err.toStdString();
    EXPECT_FALSE(err.startsWith("(532)")) << "the catalog text comes first";
    EXPECT_TRUE(err.startsWith("/nonexistent/ttyTDL")) << "the missing device is explained first";
}
#endif

} // namespace
