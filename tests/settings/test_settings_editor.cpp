// The settings window's work with the instrument, against the substitute
// instrument over a pseudo-terminal: the opening and the weekday repair, the
// checks, the three write commands with their questions, order and waits, and
// the bytes they write.

#include "core/date_time_printer.h"
#include "instrument/instrument_model.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "link/status_codec.h"
#include "settings/settings_write_jobs.h"
#include "settings_bench.h"
#include "support/fake_transport.h"
#include "support/run_job.h"
#include "support/ticker.h"

#include <gtest/gtest.h>

namespace {

// The instrument answers command with an error code (A0012 unless given).
FaultRule Refusal(const QByteArray &command, const QByteArray &errorCode = "A0012")
{
    // The rule has no effect until a test adds it to the model's faults().
    FaultRule refuse;
    refuse.kind = FaultRule::Kind::ErrorCode;
    refuse.command = command;
    refuse.errorCode = errorCode;
    return refuse;
}

class SettingsEditorTest : public ::testing::Test
{
protected:
    // The bench must stay declared before the editor: the editor's waits are made from it and keep
    // a pointer to it, so it has to be built first and destroyed last.
    SettingsBench bench;
    SettingsEditor editor { bench.recordedWaits() };

    SettingsForm &form() { return editor.form(); }
    // The window's opening into target; false after its message was shown.
    bool open(SettingsEditor &target, SettingsWaits waits)
    {
        const std::optional<InstrumentStatus> opening = ReadOpening(std::move(waits));
        if (opening)
            target.takeOpening(*opening);
        return opening.has_value();
    }
    bool open() { return open(editor, bench.recordedWaits()); }
    void setAlarm(int channel, int index, double value)
    {
        form().alarms[size_t(channel)][size_t(index)].value = value;
    }
    void setInstrumentClock(DateTime clock)
    {
        // The instrument keeps calendar times without a zone, as UTC.
        bench.model(
            [&](InstrumentModel &m) { m.state().clock = QDateTime(clock.date(), clock.time(), Qt::UTC); });
    }
    InstrumentState instrumentState()
    {
        // Returns a copy, so a state taken before a command can be compared with one taken after
        // it.
        return bench.model([](InstrumentModel &m) { return m.state(); });
    }
    // Covers all writes since the bench started, including a weekday repair during the opening,
    // and not just those of the last command.
    QStringList writes() { return bench.requests().filter(QStringLiteral("WS")); }
    SettingsCommand::Outcome run(SetCommand command) { return editor.runCommand(command, RunEachJobToEnd); }
    // Runs one write job on the form; the records it wrote.
    InstrumentStatus runWrites(SettingsWrites writes)
    {
        // Runs the job without runCommand(), so no fields are checked and no question is asked.
        // Tests that care about the checks call CheckFields() themselves.
        SettingsWriteJob job(writes, form(), bench.recordedWaits());
        EXPECT_EQ(RunJobToEnd(job), 0);
        return job.records();
    }
};

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST_F(SettingsEditorTest, OpeningReadsTheStatusAndPutsAWrongWeekdayRightAtOnce)
{
    // Taken before the weekday is spoilt, as the reference for all the fields the repair must
    // leave alone.
    const InstrumentState before = instrumentState();
    bench.model([](InstrumentModel &m) { m.state().weekday = 5; }); // 2024/05/01 is a Wednesday (3)
    ASSERT_TRUE(open());
    // The repair follows the last read directly, without a pause.
    EXPECT_EQ(
        bench.timeline(), (QStringList { "RS1---", "pause 300", "RS2---", "pause 300", "RS3---", "WS1---" }));
    const InstrumentState after = instrumentState();
    EXPECT_EQ(after.weekday, 3);
    // Everything else of that WS1 is what was just read.
    EXPECT_EQ(after.ch1Sensor, before.ch1Sensor);
    EXPECT_EQ(after.ch2Sensor, before.ch2Sensor);
    EXPECT_EQ(after.ch1TcUpper, before.ch1TcUpper);
    EXPECT_EQ(after.ch2PtLower, before.ch2PtLower);
    EXPECT_EQ(after.operatingMode, before.operatingMode);
    EXPECT_EQ(bench.shownNumbers(), QList<int> {});

    SettingsEditor again { bench.recordedWaits() };
    ASSERT_TRUE(open(again, bench.recordedWaits()));
    // Still the single write of the first opening: the second one found nothing to repair.
    EXPECT_EQ(writes().size(), 1); // the weekday agrees now
}

TEST_F(SettingsEditorTest, AnUnreadableClockIsLeftForTheOperatorToSet)
{
    // Its weekday cannot agree with a date it does not have: nothing is written.
    InstrumentModel instrument(*LoadScenario(QStringLiteral("normal")));
    // Wrong in the same way as in the test before, so that only the unreadable date can keep the
    // WS1 from being sent.
    instrument.state().weekday = 5;
    auto port = std::make_unique<FakeTransport>();
    port->responder = [&instrument](const QByteArray &request) {
        const QByteArray answer = instrument.respond(request).bytes;
        // The command name starts at byte 4 of a request. Only the answer to RS1 is altered; the
        // others pass through as the model gives them.
        if (request.mid(4, 3) != "RS1")
            return answer;
        // The content starts at byte 4 and is one byte shorter than the length in byte 3. Byte 24
        // of the frame is therefore byte 20 of the content. The cast to quint8 keeps a length
        // above 127 from turning negative.
        QByteArray content = answer.mid(4, quint8(answer[3]) - 1);
        content[24 - 4] = char(0x13); // month 13
        // The frame is built anew around the changed content instead of being patched in place.
        return InstrumentAnswerFrame(content);
    };
    Link().setPort(std::move(port));
    ASSERT_TRUE(open());
    EXPECT_EQ(instrument.requestLog(), (QStringList { "RS1---", "RS2---", "RS3---" }));
    // Without a readable instrument clock the field starts from the computer's time.
    EXPECT_EQ(form().clockText, ClockFieldText(bench.now));
}

TEST_F(SettingsEditorTest, AFailedRepairEndsTheOpeningWithItsMessage)
{
    bench.model([](InstrumentModel &m) {
        m.state().weekday = 5;
        // The error code decides the message: A0010 leads to 910 here, while the default A0012
        // leads to 912 in the tests below.
        m.faults().push_back(Refusal("WS1", "A0010"));
    });
    EXPECT_FALSE(open());
    EXPECT_EQ(bench.shownNumbers(), QList<int> { 910 });
}

TEST_F(SettingsEditorTest, APtSensorOpensAsKAndIsWrittenAsK)
{
    ASSERT_TRUE(open()); // the normal instrument has "Pt" on CH2
    EXPECT_EQ(form().sensorOption[1], SensorOption::K);
    // The range of the limits has to follow the sensor the form falls back to, not the "Pt" that
    // was read.
    EXPECT_EQ(form().alarms[1][AlarmIndex::TcUpper].range.maximum, 1370);
    EXPECT_TRUE(run(SetCommand::General).written);
    EXPECT_EQ(bench.shownNumbers(), QList<int> { 534 }); // no question without clearing
    EXPECT_EQ(writes(), (QStringList { "WS1---", "WS2---" }));
    EXPECT_EQ(instrumentState().ch2Sensor, "K");
}

TEST_F(SettingsEditorTest, GeneralSettingsAreWrittenAsTheWindowShowsThem)
{
    ASSERT_TRUE(open());
    form().clockText = QStringLiteral("2024/05/01 10:30");
    form().selectSensor(0, SensorOption::R);
    form().resolutionOption = ResolutionOption::Coarse;
    setAlarm(0, AlarmIndex::TcUpper, 1200);
    setAlarm(0, AlarmIndex::TcLower, 25);
    setAlarm(1, AlarmIndex::TcUpper, -10.5);
    setAlarm(1, AlarmIndex::TcLower, -10.5); // equal limits are accepted
    form().memoryOption = MemoryOption::Clear;
    // runWrites() checks nothing, so this shows that the values, equal limits included, would also
    // pass the window's own checks.
    ASSERT_TRUE(CheckFields(form(), SettingsPart::General).ok());

    const InstrumentStatus status = runWrites(SettingsWrites::General);
    // Both sides are compared as spaced hex, so that a failure shows readable bytes. Encoding may
    // yield no payload, hence the dereference.
    EXPECT_EQ(EncodeSettingsPayload(status.Settings)->toHex(' '),
        Hex("3d f4 10 04 42 68 14 82 13 1f 13 1f 13 88 13 88 24 05 01 03 10 30 00 15 e0 13 ba 15 ae 13 a1")
            .toHex(' '));
    EXPECT_EQ(EncodeControlPayload(status.Recording)->toHex(' '), Hex("3d 02 00 00 00 00").toHex(' '));
}

TEST_F(SettingsEditorTest, PlannedCountFollowsTheEnd)
{
    // Puts the instrument two hours before the planned start.
    setInstrumentClock(At(2024, 5, 1, 8, 0));
    ASSERT_TRUE(open());
    form().selectInterval(4, bench.now);
    form().setStart(QStringLiteral("2024/05/01"), 10, 0, bench.now);
    // Interval 4 takes one record a minute. From 10:00 on May 1 to 08:39 on May 8 are 7 × 1440 -
    // 81 = 9999 minutes, and with the record at the start itself that makes 10000.
    ASSERT_EQ(form().end(), At(2024, 5, 8, 8, 39));
    ASSERT_TRUE(CheckFields(form(), SettingsPart::Logging).ok());
    const InstrumentStatus untilFull = runWrites(SettingsWrites::Logging);
    EXPECT_EQ(untilFull.Logging.PlannedCount, 10000);
    EXPECT_TRUE(untilFull.Plan.EndTimeKnown);
    EXPECT_EQ(untilFull.Plan.EndDateText, "2024/05/08");

    // 59 minutes after the start: 59 + 1 = 60 records.
    form().setEnd(At(2024, 5, 1, 10, 59));
    EXPECT_EQ(runWrites(SettingsWrites::Logging).Logging.PlannedCount, 60);

    // An end equal to the start is refused, although equal alarm limits are accepted.
    form().setEnd(At(2024, 5, 1, 10, 0));
    EXPECT_EQ(CheckFields(form(), SettingsPart::Logging).message, 1606);
    // One minute beyond the proposed end would make 10001 records, one more than the largest plan
    // that passed above.
    form().setEnd(At(2024, 5, 8, 8, 40));
    EXPECT_EQ(CheckFields(form(), SettingsPart::Logging).message, 1609);
}

TEST_F(SettingsEditorTest, TheLoggingPlanIsWrittenAsTheWindowShowsIt)
{
    setInstrumentClock(At(2024, 5, 1, 8, 0));
    ASSERT_TRUE(open());
    form().selectInterval(7, bench.now); // 10分
    form().setStart(QStringLiteral("2024/05/02"), 8, 0, bench.now);
    form().setEnd(At(2024, 5, 2, 9, 0));
    const InstrumentStatus status = runWrites(SettingsWrites::Logging);
    // Sensors are not part of the plan: their bits stay clear; the count is 60 / 10 + 1.
    EXPECT_EQ(EncodeLoggingPayload(status.Logging)->toHex(' '),
        Hex("3d 07 02 00 00 01 24 05 02 04 08 00 00 00 07 00 00 00 00 00 00 00 00 00").toHex(' '));
    EXPECT_EQ(EncodeControlPayload(status.Recording)->toHex(' '), Hex("3d 01 00 00 00 00").toHex(' '));
    EXPECT_EQ(status.Plan.IntervalIndex, 7);
}

TEST_F(SettingsEditorTest, FieldChecksStopAtTheFirstFailureAndNameItsField)
{
    struct Case {
        const char *what;
        std::function<void(SettingsForm &)> change;
        int message;
        FocusField::Kind focus;
        int channel, index;
    };
    const Case cases[] = {
        { "clock", [](SettingsForm &f) { f.clockText = QStringLiteral("2024/13/01 10:00"); }, 1603,
            FocusField::Kind::Clock, 0, 0 },
        { "CH1 thermocouple",
            [](SettingsForm &f) {
                // The limits differ by only a tenth, so a comparison in whole degrees would miss
                // this. The focus goes to the upper field even though either of the two could be
                // wrong.
                f.alarms[0][AlarmIndex::TcUpper].value = 10;
                f.alarms[0][AlarmIndex::TcLower].value = 10.1;
            },
            1604, FocusField::Kind::Alarm, 0, AlarmIndex::TcUpper },
        { "CH2 thermocouple",
            [](SettingsForm &f) {
                f.alarms[1][AlarmIndex::TcUpper].value = -20;
                f.alarms[1][AlarmIndex::TcLower].value = 0;
            },
            1605, FocusField::Kind::Alarm, 1, AlarmIndex::TcUpper },
        { "CH2 Pt",
            [](SettingsForm &f) {
                f.alarms[1][AlarmIndex::PtUpper].value = 1;
                f.alarms[1][AlarmIndex::PtLower].value = 2;
            },
            1605, FocusField::Kind::Alarm, 1, AlarmIndex::PtUpper },
    };
    ASSERT_TRUE(open());
    // Each case starts from this copy, so that the mistake of one case cannot hide behind that of
    // an earlier one.
    const SettingsForm opened = form();
    for (const Case &c : cases) {
        form() = opened;
        bench.prompts.shown.clear();
        c.change(form());
        // No answer is scripted: the checks have to stop the command before its question, which
        // the single shown number confirms.
        const SettingsCommand::Outcome outcome = run(SetCommand::All);
        EXPECT_FALSE(outcome.written) << c.what;
        EXPECT_EQ(bench.shownNumbers(), QList<int> { c.message }) << c.what;
        EXPECT_EQ(outcome.focus.kind, c.focus) << c.what;
        EXPECT_EQ(outcome.focus.channel, c.channel) << c.what;
        EXPECT_EQ(outcome.focus.index, c.index) << c.what;
    }
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(SettingsEditorTest, AReservedStartAtTheInstrumentsClockIsRefused)
{
    // The window proposes now + 10 minutes; the instrument's clock is exactly there.
    bench.now = At(2024, 5, 1, 9, 50);
    ASSERT_TRUE(open());
    // The Yes answers question 1601. The start is compared with the instrument's clock only after
    // that, so the refusal 1607 comes behind the question.
    bench.prompts.messageAnswers << MessageResult::Yes;
    EXPECT_FALSE(run(SetCommand::Logging).written);
    EXPECT_EQ(bench.shownNumbers(), (QList<int> { 1601, 1607, 533 }));

    bench.prompts.shown.clear();
    bench.prompts.messageAnswers << MessageResult::Yes;
    EXPECT_FALSE(run(SetCommand::All).written);
    // Unlike the command for the plan alone, this one does not add 533 after the refusal.
    EXPECT_EQ(bench.shownNumbers(), (QList<int> { 1601, 1607 }));
    // The list covers both commands. WS3 would carry the plan, and neither of them sent it; the
    // other settings had already gone out when the start was refused.
    EXPECT_EQ(writes(), (QStringList { "WS2---", "WS1---" })); // no plan was written
}

TEST_F(SettingsEditorTest, WritingEverythingClearsWaitsAndStartsInThisOrder)
{
    ASSERT_TRUE(open());
    form().memoryOption = MemoryOption::Clear;
    form().selectStartOption(StartOption::Immediate, bench.now);
    // Marks where the opening ends, so that mid() leaves only what the command itself did.
    const qsizetype opening = bench.timeline().size();
    bench.prompts.messageAnswers << MessageResult::Yes;
    EXPECT_TRUE(run(SetCommand::All).written);
    // With the memory to be cleared the question is 1602; writing everything without clearing asks
    // 1601 instead.
    EXPECT_EQ(bench.shownNumbers(), (QList<int> { 1602, 534 }));
    // The leading RS2 is the look at the recorder that precedes the question. WS1 goes out only
    // after the wait for the memory clear, RS1 only after the 5000 ms pause, and the second WS2
    // comes last, once WS3 has delivered the plan.
    EXPECT_EQ(bench.timeline().mid(opening),
        (QStringList {
            "RS2---", "WS2---", "memory clear", "WS1---", "pause 5000", "RS1---", "WS3---", "WS2---" }));
    const InstrumentState state = instrumentState();
    EXPECT_TRUE(state.manual.empty());
    EXPECT_TRUE(state.startImmediately);
    EXPECT_EQ(state.intervalCode, 4);
    EXPECT_EQ(state.modeIndex, 1);
    EXPECT_TRUE(state.loggingRequest);
}

// A question nobody answered (no box could be shown, or it was closed) or
// answered with anything but Yes writes nothing.
TEST_F(SettingsEditorTest, OnlyAnExplicitYesWrites)
{
    ASSERT_TRUE(open());
    form().memoryOption = MemoryOption::Clear;
    for (const SetCommand command : { SetCommand::General, SetCommand::Logging, SetCommand::All }) {
        // Ok is in the list because it is a positive result and still no Yes.
        for (const int answer :
            { MessageResult::None, MessageResult::Cancel, MessageResult::Ok, MessageResult::No }) {
            bench.prompts.shown.clear();
            bench.prompts.messageAnswers << answer;
            EXPECT_FALSE(run(command).written) << int(command) << " " << answer;
            // Just the question: after a refusal by the operator neither the success message 534
            // nor the failure message 533 may follow.
            EXPECT_EQ(bench.shownNumbers().size(), 1) << int(command) << " " << answer;
        }
    }
    EXPECT_TRUE(writes().isEmpty());
    // The same form with Yes does write, which shows that the answers alone held the writes back
    // above.
    bench.prompts.messageAnswers << MessageResult::Yes;
    EXPECT_TRUE(run(SetCommand::General).written);
    EXPECT_EQ(writes(), (QStringList { "WS1---", "WS2---" }));
}

TEST_F(SettingsEditorTest, TheOperatorCanDeclineAfterTheRecorderWarning)
{
    bench.model([](InstrumentModel &m) { m.state().recorderState = 4; });
    ASSERT_TRUE(open());
    // The answers are used in order: Ok closes the warning 1608, No declines the question 1601.
    bench.prompts.messageAnswers << MessageResult::Ok << MessageResult::No;
    EXPECT_FALSE(run(SetCommand::Logging).written);
    EXPECT_EQ(bench.shownNumbers(), (QList<int> { 1608, 1601 }));
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(SettingsEditorTest, ARecorderStateThatCannotBeReadIsToldAndTheQuestionStillAsked)
{
    ASSERT_TRUE(open());
    // Added after the opening, because the opening reads RS2 as well and would already fail.
    bench.model([](InstrumentModel &m) { m.faults().push_back(Refusal("RS2")); });
    bench.prompts.messageAnswers << MessageResult::Ok << MessageResult::No;
    EXPECT_FALSE(run(SetCommand::Logging).written);
    EXPECT_EQ(bench.shownNumbers(), (QList<int> { 912, 1601 }));
}

// No job waits in a loop of its own: a timer of the thread that runs the
// command fires from that loop alone, through the answers and the pauses.
TEST_F(SettingsEditorTest, TheEventLoopRunsFreelyThroughTheWritesAndTheirPauses)
{
    // The returned value is the time really waited: the 5000 ms pause shrinks to 5000 / 50 = 100
    // ms, and each step of the memory clear lasts 20 ms.
    SettingsEditor shortened({ [](int ms) { return ms / 50; }, [] { return 20; } });
    ASSERT_TRUE(open(shortened, bench.recordedWaits()));
    shortened.form().memoryOption = MemoryOption::Clear;
    shortened.form().selectStartOption(StartOption::Immediate, bench.now);
    bench.prompts.messageAnswers << MessageResult::Yes;
    // Created after the opening, so that it counts only ticks during the command.
    Ticker ticker;
    ASSERT_TRUE(shortened.runCommand(SetCommand::All, RunEachJobToEnd).written);
    EXPECT_GE(ticker.ticks, 30); // the pauses alone last 13 × 20 + 100 ms
    // A job that waited in a loop of its own would let the ticker fire from a second, nested
    // level.
    EXPECT_EQ(ticker.deepestLoop, 1);
}

TEST_F(SettingsEditorTest, AWriteTheInstrumentRefusesIsReported)
{
    ASSERT_TRUE(open());
    bench.model([](InstrumentModel &m) { m.faults().push_back(Refusal("WS1")); });
    EXPECT_FALSE(run(SetCommand::General).written);
    // The command for the general settings reports its own 533, whereas writing everything below
    // reports 912, the message that belongs to the error code. The fault stays in place for both
    // commands.
    EXPECT_EQ(bench.shownNumbers(), QList<int> { 533 });
    bench.prompts.shown.clear();
    bench.prompts.messageAnswers << MessageResult::Yes;
    EXPECT_FALSE(run(SetCommand::All).written);
    EXPECT_EQ(bench.shownNumbers(), (QList<int> { 1601, 912 }));
}

TEST_F(SettingsEditorTest, APortThatDoesNotOpenStopsTheCommand)
{
    ASSERT_TRUE(open());
    // Replaced only after a successful opening, so that the command itself is the first to meet
    // the port that does not open.
    Link().setPort(std::make_unique<SerialTransport>(QStringLiteral("/nonexistent/tty")));
    EXPECT_FALSE(run(SetCommand::General).written);
    EXPECT_EQ(bench.shownNumbers(), QList<int> { 8021 });
}

// The one test that sits through the real waits: the order and the pauses as
// the instrument saw them.
TEST_F(SettingsEditorTest, WritingEverythingWaitsForTheInstrumentForReal)
{
    // Built without waits of its own choosing, and opened with an empty set as well, so that
    // nothing here shortens the pauses.
    SettingsEditor real;
    ASSERT_TRUE(open(real, {}));
    real.form().memoryOption = MemoryOption::Clear;
    real.form().selectStartOption(StartOption::Immediate, bench.now);
    // Counts requests, not timeline entries: real waits are not recorded, so the order is checked
    // in the request log and the pauses by its times.
    const qsizetype opening = bench.requests().size();
    bench.prompts.messageAnswers << MessageResult::Yes;
    ASSERT_TRUE(real.runCommand(SetCommand::All, RunEachJobToEnd).written);
    const QStringList log = bench.requests();
    const QList<qint64> times = bench.model([](InstrumentModel &m) { return m.requestTimes(); });
    ASSERT_EQ(log.mid(opening), (QStringList { "RS2---", "WS2---", "WS1---", "RS1---", "WS3---", "WS2---" }));
    // Steps count from the end of the opening: 1 is the first WS2, 2 is WS1 and 3 is RS1. The
    // 13000 ms lie between the first two, the 5000 ms between the last two.
    const auto at = [&](int step) { return times[opening + step]; };
    EXPECT_GE(at(2) - at(1), 13000);
    EXPECT_GE(at(3) - at(2), 5000);
    EXPECT_LE(at(1), at(2));
}
