/*
 * Drives the instrument model with request frames and checks its answers byte by byte or through
 * the link layer's decoders. Scenarios supply the model's stored data and its fault rules, and a
 * function passed to the model supplies the elapsed time, so a test decides how far the clock has
 * run. The model keeps state between requests, such as its log, its clock and the use of its fault
 * rules, so the order of calls within a test matters. Separate tests cover cutting requests out of
 * a byte stream and reading scenarios from JSON.
 */
#include "documents/manual_data_logic.h"
#include "instrument/instrument_model.h"
#include "instrument/request_framer.h"
#include "instrument/scenario.h"
#include "link/frames.h"
#include "link/status_codec.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

// Builds the frame from a blank status, so it suits read requests; writes that carry settings
// build their own frame from a filled status.
QByteArray Request(const char *commandText)
{
    QByteArray frame;
    EXPECT_TRUE(BuildFrame(QString::fromLatin1(commandText), InstrumentStatus{}, frame));
    return frame;
}

// The acknowledgement code of an answer, or the command echo of a data answer.
QByteArray CodeOf(const QByteArray &answer)
{
    // Skips the four header bytes. The next five are a code such as A0001, or a command echo such
    // as RS5= with the first data byte.
    return answer.mid(4, 5);
}

// The elapsed time stays at 0, so the model's clock stands still. A scenario that fails to load is
// reported, and the test goes on with a blank one.
InstrumentModel Loaded(const char *scenario)
{
    QString error;
    const std::optional<Scenario> loaded = LoadScenario(QString::fromLatin1(scenario), &error);
    EXPECT_TRUE(loaded) << error.toStdString();
    return InstrumentModel(loaded.value_or(Scenario {}), [] { return qint64(0); });
}

TEST(RequestFramer, FindsWholeRequestsInTheByteStream)
{
    const QByteArray rs1 = Request("RS1---"), rs4 = Request("RS4---");
    RequestFramer framer;
    // The bytes 05 01 open a header, but the 05 of the real request follows at once; the framer
    // must start again there and not swallow it.
    framer.append("\xFF\x05\x01" + rs1.left(5)); // noise, then a broken header, then half a request
    EXPECT_FALSE(framer.next());
    framer.append(rs1.mid(5) + rs4);
    EXPECT_EQ(framer.next(), rs1);
    EXPECT_EQ(framer.next(), rs4);
    EXPECT_FALSE(framer.next());

    // A header announcing less than a request holds is skipped.
    framer.append(QByteArray("\x05\x01\x02\x02", 4) + rs4);
    // Only the false header may be dropped; the whole request right behind it must survive.
    EXPECT_EQ(framer.next(), rs4);
}

TEST(InstrumentModel, RefusesRequestsItCannotServe)
{
    ScriptedPrompts prompts;
    InstrumentModel model = Loaded("normal");
    QByteArray corrupted = Request("RS1---");
    // The command text fills bytes 4 to 9, so flipping a bit in byte 11 leaves it readable but
    // makes the checksum wrong.
    corrupted[11] = char(corrupted[11] ^ 1);
    const struct {
        QByteArray request;
        QByteArray code;
    } cases[] = {
        { corrupted, "A0001" },
        { Request("XS1---"), "A0002" },
        { Request("RS5004"), "A0003" }, // three entries stored
        { Request("RS6003"), "A0003" }, // 45 samples: pages 0..2
        { Request("RS5---"), "A0003" },
        { Request("RS5003"), "RS5=\x03" },
        { Request("RS6002"), QByteArray("RS6=\0", 5) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodeOf(model.respond(c.request).bytes), c.code) << c.request.toHex(' ').constData();
    // Refused requests are logged too. mid(1) leaves out the entry of the corrupted request, which
    // comes first.
    EXPECT_EQ(model.requestLog().mid(1),
        (QStringList { "XS1---", "RS5004", "RS6003", "RS5---", "RS5003", "RS6002" }));
}

TEST(InstrumentModel, RejectsWritesThatDoNotFitItsState)
{
    InstrumentModel model = Loaded("normal");
    InstrumentStatus status;
    ASSERT_TRUE(DecodeSettingsAnswer(model.respond(Request("RS1---")).bytes, status));
    // The other settings come from the model itself, so the month is the one value that cannot
    // fit.
    status.Settings.Month = 13;
    QByteArray ws1
        = QByteArray::fromHex("05010226") + "WS1000" + *EncodeSettingsPayload(status.Settings) + '\x03';
    // The checksum runs from the command, after the four header bytes, to the closing 03, and has
    // to be worked out before the line end is added.
    ASSERT_TRUE(ComputeChecksum(ws1, 4, int(ws1.size()) - 1));
    ws1 += "\r\n";
    EXPECT_EQ(CodeOf(model.respond(ws1).bytes), "A0010");
    EXPECT_EQ(model.clockNow().date(), QDate(2024, 5, 1));

    // The length byte 09 matches the nine bytes from WS2000= to the closing 03, and the checksum
    // is right, so the refusal is due to the single data byte.
    QByteArray shortWs2 = QByteArray::fromHex("05010209") + "WS2000=\x01\x03";
    ASSERT_TRUE(ComputeChecksum(shortWs2, 4, int(shortWs2.size()) - 1));
    EXPECT_EQ(CodeOf(model.respond(shortWs2 + "\r\n").bytes), "A0010");
}

TEST(InstrumentModel, FaultRulesPickTheirRequests)
{
    InstrumentModel model = Loaded("normal");
    FaultRule third;
    third.requestNumber = 3;
    FaultRule refuseRs4;
    refuseRs4.kind = FaultRule::Kind::ErrorCode;
    refuseRs4.command = "RS4";
    refuseRs4.times = 2;
    FaultRule everyFifth;
    everyFifth.kind = FaultRule::Kind::BadChecksum;
    everyFifth.every = 5;
    FaultRule lateRs6;
    lateRs6.kind = FaultRule::Kind::Delay;
    lateRs6.command = "RS6";
    lateRs6.delayMs = 150;
    // Request by request: the RS4 rule uses up its two refusals on 1 and 2, the first rule
    // silences 3, request 4 is answered normally, 5 gets the bad checksum, the RS6 rule delays 6,
    // and 7 meets no rule.
    model.faults() = { third, refuseRs4, everyFifth, lateRs6 };

    const struct {
        const char *request;
        const char *expected; // "silent", "bad sum", "late", or the answer's code
    } sequence[] = {
        { "RS4---", "A0012" },
        { "RS4---", "A0012" },
        { "RS4---", "silent" },
        { "RS4---", "RS4=\x14" },
        { "RS1---", "bad sum" },
        { "RS6000", "late" },
        { "RY1---", "RY1=T" },
    };
    for (const auto &step : sequence) {
        const InstrumentModel::Reply reply = model.respond(Request(step.request));
        const QByteArray expected(step.expected);
        if (expected == "silent")
            EXPECT_TRUE(reply.bytes.isEmpty()) << step.request;
        else if (expected == "bad sum")
            EXPECT_FALSE(VerifyAnswerChecksum(reply.bytes)) << step.request;
        else if (expected == "late")
            EXPECT_EQ(reply.delayMs, 150) << step.request;
        else
            EXPECT_EQ(CodeOf(reply.bytes), expected) << step.request;
        // A delayed answer must still carry a good checksum; only the silent and the spoiled ones
        // are left out.
        if (expected != "bad sum" && expected != "silent") {
            EXPECT_TRUE(VerifyAnswerChecksum(reply.bytes)) << step.request;
        }
    }
}

TEST(InstrumentModel, WrappedManualMemoryReadsNewestFirstAsTwoOneFiveFourThree)
{
    InstrumentModel model = Loaded("wrapped_manual");
    InstrumentStatus status;
    ASSERT_TRUE(DecodeManualAnswer(model.respond(Request("RS5000")).bytes, status));
    const int count = status.ManualEntry.Count;
    ASSERT_EQ(count, 5);
    EXPECT_FALSE(status.ManualEntry.MemoryFull);
    RowStore<ManualDataRow> rows;
    rows.reset();
    // Entry 0 gave the count, so the stored entries are asked for from 1 as three digits, RS5001
    // to RS5005. The row number is the place in memory.
    for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(DecodeManualAnswer(
            model.respond(Request(QStringLiteral("RS5%1").arg(n, 3, 10, QLatin1Char('0')).toLatin1())).bytes,
            status));
        const ManualMemoryEntry &e = status.ManualEntry;
        rows[n].No = n;
        rows[n].Time = *DateTime::fromInstrumentClock(e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second);
    }
    // Row 2 is the newest and row 3 the oldest: after row 5 the memory went on at row 1, so
    // sorting by row number alone would be wrong.
    EXPECT_EQ(NewestFirstOrder(rows, count), (std::vector<int> { 2, 1, 5, 4, 3 }));
}

TEST(InstrumentModel, ANewLogStartsWhenRequestedWithNoAlarmAndFillsAsTheClockRuns)
{
    qint64 elapsedMs = 0;
    // The lambda holds elapsedMs by reference, so each assignment below moves the model's clock.
    InstrumentModel model(*LoadScenario(QStringLiteral("demo")), [&elapsedMs] { return elapsedMs; });
    const QDateTime requested = model.clockNow().addSecs(30);
    InstrumentStatus status;
    ASSERT_TRUE(DecodeLoggingAnswer(model.respond(Request("RS3---")).bytes, status));
    // Without an alarm to begin with, the later checks that it is gone would prove nothing.
    ASSERT_TRUE(status.Logging.BatteryAlarm) << "the demo's memory shows an alarm";
    status.Logging.IntervalText = QStringLiteral("5秒");
    status.Logging.StartImmediately = true;
    status.Logging.ModeIndex = 1;
    status.Logging.PlannedCount = 10;
    status.Recording.LoggingRequest = true;
    const auto write = [&model, &status](const char *command) {
        QByteArray frame;
        EXPECT_TRUE(BuildFrame(QString::fromLatin1(command), status, frame));
        return CodeOf(model.respond(frame).bytes);
    };
    ASSERT_EQ(write("WS3000"), "A0000");
    // The log must start at WS2000, 30 seconds in, and not at WS3000, which was sent at 0.
    elapsedMs = 30000;
    ASSERT_EQ(write("WS2000"), "A0000");

    struct Case {
        qint64 elapsedMs;
        int count;
    };
    // At the request, two intervals later, and long after the planned count.
    for (const Case c : { Case { 30000, 1 }, Case { 40000, 3 }, Case { 600000, 10 } }) {
        elapsedMs = c.elapsedMs;
        ASSERT_TRUE(DecodeLoggingAnswer(model.respond(Request("RS3---")).bytes, status));
        EXPECT_EQ(status.Logging.DataCount, c.count) << c.elapsedMs;
        EXPECT_FALSE(status.Logging.BatteryAlarm) << c.elapsedMs;
        EXPECT_EQ(status.Logging.StartTime.date(), requested.date()) << c.elapsedMs;
        EXPECT_EQ(status.Logging.StartTime.time(), requested.time()) << c.elapsedMs;
    }
}

TEST(Scenarios, BuiltInScenariosLoad)
{
    const QStringList names = BuiltInScenarioNames();
    EXPECT_TRUE(names.contains("normal") && names.contains("wrapped_manual")
        && names.contains("empty_memories") && names.contains("faulty_line"));
    for (const QString &name : names) {
        QString error;
        EXPECT_TRUE(LoadScenario(name, &error)) << name.toStdString() << ": " << error.toStdString();
    }
    const std::optional<Scenario> empty = LoadScenario("empty_memories");
    ASSERT_TRUE(empty);
    // Empty memories are a valid scenario and must load without an error.
    EXPECT_TRUE(empty->state.manual.empty());
    EXPECT_TRUE(empty->state.logged.empty());
    EXPECT_EQ(LoadScenario("faulty_line")->faults.size(), 3u);
}

TEST(Scenarios, MalformedScenariosSayWhatIsWrong)
{
    const struct {
        const char *json;
        const char *mentions;
    } cases[] = {
        { "[1, 2]", "not a JSON object" },
        { R"({"settings": {"ch1Sensor": "J"}})", "settings.ch1Sensor" },
        { R"({"settings": {"resolution": 0.5}})", "settings.resolution" },
        { R"({"clock": "yesterday"})", "clock" },
        { R"({"logging": {"samples": {"count": 10001}}})", "logging.samples.count" },
        { R"({"logging": {"missing": [{"sample": 1}]}})", "logging.missing[].sample" },
        { R"({"faults": [{"kind": "smoke"}]})", "faults[].kind" },
        { R"({"faults": [{"kind": "error", "code": "E1"}]})", "faults[].code" },
        { R"({"live": {"ch1": {"periodSeconds": 0}}})", "live.ch1.periodSeconds" },
    };
    // The message must name the field by its dotted path; list elements appear as [] without their
    // index.
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(ParseScenario(c.json, &error)) << c.json;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.mentions)))
            << c.json << " → " << error.toStdString();
    }
    // A comma goes before each entry but the first, so the text is well-formed JSON and the
    // refusal is not about syntax. The error pointer may be left out.
    QByteArray hundred = R"({"manual": {"entries": [)";
    for (int i = 0; i < 100; ++i)
        hundred += QByteArray(i ? "," : "") + "{}";
    EXPECT_FALSE(ParseScenario(hundred + "]}}"));
}

} // namespace
