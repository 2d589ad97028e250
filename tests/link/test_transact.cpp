/*
 * Runs link jobs against a fake port and checks their result numbers, the bytes sent, the boxes
 * shown and the state of the link afterwards. Each test sets how the port answers, then transact()
 * runs a one-request job to its end and copies its records back. Link() and App() are shared by
 * the whole program, so the fixture resets them around each test. Timing matters in several tests:
 * late, split or absent answers drive the time-outs, pauses and retries.
 */
#include "services/app_state.h"
#include "support/program_reset.h"
#include "instrument/instrument_model.h"
#include "link/frames.h"
#include "link/link_state.h"
#include "link/status_jobs.h"
#include "link/exchange.h"
#include "support/fake_transport.h"
#include "support/run_job.h"
#include "support/scripted_prompts.h"
#include "support/ticker.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

// 14 bytes: four of header, five of content, ETX, two of checksum and CR LF. The cut-off answers
// below rely on these positions.
const QByteArray kAccepted = InstrumentAnswerFrame("A0000");

// Lets the event loop run for ms milliseconds.
void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    // The loop is the timer's context object, so the timer cannot call quit on a loop that is
    // gone.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A port whose close does not take effect.
class StuckTransport : public FakeTransport
{
public:
    void close() override { }
};

class TransactTest : public ::testing::Test
{
protected:
    // Runs after the member initialisers, so fake points to the new port and is not set back to
    // null.
    TransactTest() { install(std::make_unique<FakeTransport>()); }
    ~TransactTest() override { ResetProgramForTesting(); }

    // The raw pointer is taken before the move, since the link owns the port from then on. The
    // reset comes first so that the port and the catalogue texts are put into fresh state.
    void install(std::unique_ptr<FakeTransport> port)
    {
        ResetProgramForTesting();
        fake = port.get();
        Link().setPort(std::move(port));
        for (int number : { 513, 516, 519, 520, 521, 532, 540, 912, 8021 })
            App().Catalog.set(number, QStringLiteral("text %1").arg(number), 48);
    }
    // Answers every request as the substitute instrument does.
    void answerLikeTheInstrument()
    {
        fake->responder = [this](const QByteArray &request) { return instrument.respond(request).bytes; };
    }
    // Answers every request with the same bytes.
    void answerWith(const QByteArray &bytes)
    {
        fake->responder = [bytes](const QByteArray &) { return bytes; };
    }
    // The job starts with toWrite as its records, which is where a write command takes its payload
    // from. Afterwards records holds what the job decoded. The timer covers the whole run, pauses
    // included, and mode must be set before the call.
    int transact(const char *command, int retries = 0, const char *parameter = "---")
    {
        ExchangesJob job({ { QString::fromLatin1(command), QString::fromLatin1(parameter), retries, mode } });
        job.records() = toWrite;
        timer.start();
        const int result = RunJobToEnd(job);
        records = job.records();
        return result;
    }

    ScriptedPrompts prompts;
    InstrumentStatus toWrite, records;
    FakeTransport *fake = nullptr;
    InstrumentModel instrument;
    QElapsedTimer timer;
    ExchangeMode mode = ExchangeMode::Normal;
};

TEST_F(TransactTest, ReadOpensSendsDecodesAndClosesOnce)
{
    answerLikeTheInstrument();
    ASSERT_EQ(transact("RS1"), 0);
    // The parameter "---" goes out as "000" after the command.
    EXPECT_EQ(fake->written, QList<QByteArray> { QByteArray::fromHex("05010207525331303030030906 0D0A") });
    EXPECT_EQ(fake->openCount, 1);
    EXPECT_EQ(fake->closeCount, 1);
    EXPECT_FALSE(fake->isOpen());
    EXPECT_EQ(records.Settings.Ch1Sensor, "K");
    EXPECT_EQ(records.Settings.OperatingMode, 2);
    EXPECT_TRUE(Link().ReceiveBuffer.isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(TransactTest, FailedExchangesEndWithTheirNumber)
{
    QByteArray tooLong = kAccepted;
    tooLong[3] = char(250);
    // LEN sits at index 3. Eleven bytes stop one short of the full checksum. Index 9 is the second
    // data byte, changed after the checksum was made. A0012 comes back as 912, and one data byte
    // is too few for RS4.
    const struct {
        const char *what;
        QByteArray answer;
        int expected;
    } cases[] = {
        { "no answer", {}, 513 },
        { "four bytes never complete", kAccepted.left(4), 513 },
        { "an answer cut short", kAccepted.left(11), 513 },
        { "wrong checksum", InstrumentAnswerFrame("RS4=\x13\x88\x13\x88").replace(9, 1, "\x01"), 519 },
        { "error acknowledgement", InstrumentAnswerFrame("A0012"), 912 },
        { "LEN above 249", tooLong, 6 },
        { "data without its layout", InstrumentAnswerFrame("RS4=\x13"), 521 },
    };
    for (const auto &c : cases) {
        answerWith(c.answer);
        fake->written.clear();
        EXPECT_EQ(transact("RS4"), c.expected) << c.what;
        EXPECT_EQ(fake->written.size(), 1) << c.what;
        EXPECT_FALSE(fake->isOpen()) << c.what;
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(TransactTest, OverlongAnswerFailsWithoutWaitingForTheTimeout)
{
    QByteArray tooLong = kAccepted;
    tooLong[3] = char(250);
    answerWith(tooLong);
    mode = ExchangeMode::Probe; // no pause after the attempt
    EXPECT_EQ(transact("RS1"), 0); // while probing, any answer shows an instrument; a time-out would give -1
}

TEST_F(TransactTest, EveryAttemptIsRetriedAfterAPause)
{
    // The first two requests get silence and the third is answered, so the run spans two 300 ms
    // time-outs and two 300 ms pauses.
    int requests = 0;
    fake->responder = [&](const QByteArray &request) {
        return ++requests < 3 ? QByteArray() : instrument.respond(request).bytes;
    };
    EXPECT_EQ(transact("RS4", 6), 0);
    EXPECT_EQ(fake->written.size(), 3);
    EXPECT_GE(timer.elapsed(), 2 * (300 + 300));
    EXPECT_EQ(fake->openCount, 1);
    EXPECT_EQ(fake->closeCount, 1);

    answerWith(InstrumentAnswerFrame("A0012"));
    fake->written.clear();
    EXPECT_EQ(transact("WS2", 1), 912);
    // The retries come on top of the first attempt: one retry makes two requests, and the last
    // failure gives the result.
    EXPECT_EQ(fake->written.size(), 2);
}

TEST_F(TransactTest, AnswerCompletesWithItsChecksumNotItsLineEnd)
{
    // Twelve bytes hold everything up to the checksum and leave out only CR LF.
    answerWith(kAccepted.left(12));
    EXPECT_EQ(transact("WS2"), 0); // awaiting the CR LF would time out with 513

    answerLikeTheInstrument();
    // Delivers the answer byte by byte, so it has to be put together from many arrivals.
    fake->chunkSize = 1;
    EXPECT_EQ(transact("RY1"), 0);
    EXPECT_EQ(records.Identity.ModelText, "TDL6810 ");
}

TEST_F(TransactTest, StrayBytesCostAnAttemptAndAreDiscardedBeforeTheNextRequest)
{
    // Garbage before the first answer spoils it; the retry is clean.
    int requests = 0;
    fake->responder = [&](const QByteArray &request) {
        const QByteArray answer = instrument.respond(request).bytes;
        return ++requests == 1 ? "\xAA" + answer : answer;
    };
    EXPECT_EQ(transact("RS4", 6), 0);
    EXPECT_EQ(fake->written.size(), 2);

    // Bytes arriving after an answer was taken (here during the pause after a
    // failed attempt) are discarded by the next request.
    requests = 0;
    // The A0012 frame is as long as kAccepted, so the first chunk is exactly that frame and the
    // four extra bytes arrive later. They look like a header with LEN 255; left in the buffer,
    // they would spoil the retry's answer.
    fake->chunkSize = int(kAccepted.size());
    fake->responder = [&](const QByteArray &request) {
        return ++requests == 1 ? InstrumentAnswerFrame("A0012") + "\x05\x01\x02\xFF"
                               : instrument.respond(request).bytes;
    };
    fake->written.clear();
    EXPECT_EQ(transact("RS2", 6), 0);
    EXPECT_EQ(fake->written.size(), 2);
}

TEST_F(TransactTest, PortAndSendFailures)
{
    fake->failOpen = true;
    EXPECT_EQ(transact("RS1"), 532);
    EXPECT_TRUE(fake->written.isEmpty());

    fake->failOpen = false;
    fake->failWrite = true;
    EXPECT_EQ(transact("RS1", 6), 516);
    // The counts run on over both calls: one close and one box in all, despite the six retries
    // allowed.
    EXPECT_EQ(fake->closeCount, 1);
    EXPECT_EQ(prompts.shownTexts(), QStringList { "text 516(516)" });
}

TEST_F(TransactTest, PayloadThatCannotBeEncodedIsNeverSent)
{
    // A BCD byte holds at most 99, 1e12 degrees exceeds any 16-bit raw value, and NaN has no raw
    // value at all.
    const struct {
        const char *what;
        std::function<void(InstrumentSettings &)> spoil;
    } cases[] = {
        { "a month of 100", [](InstrumentSettings &s) { s.Month = 100; } },
        { "a reading beyond any raw value", [](InstrumentSettings &s) { s.Ch1TcUpper = 1e12; } },
        { "a reading that is no number", [](InstrumentSettings &s) { s.Ch2PtLower = std::nan(""); } },
    };
    for (const auto &c : cases) {
        toWrite.Settings = {};
        c.spoil(toWrite.Settings);
        prompts.shown.clear();
        fake->closeCount = 0;
        // The result is 516, as for a failed send, but the box names the cause, 520. One box shows
        // that the retries are not used up on a payload that would fail again.
        EXPECT_EQ(transact("WS1", 6), 516) << c.what;
        EXPECT_TRUE(fake->written.isEmpty()) << c.what;
        EXPECT_EQ(prompts.shownTexts(), QStringList { "text 520(520)" }) << c.what;
        EXPECT_FALSE(fake->isOpen()) << c.what;
        EXPECT_EQ(fake->closeCount, 1) << c.what;
        EXPECT_FALSE(Link().busy()) << c.what;
    }
}

TEST_F(TransactTest, JobStartedWhileAnotherHoldsTheLinkIsRefusedWithoutTouchingThePort)
{
    // The instrument answers only once the second job has been tried, so the
    // first is sure to be waiting for its answer meanwhile.
    ExchangesJob second({ { QStringLiteral("RS4"), QStringLiteral("---") } });
    ExchangesJob portCheck({ { QStringLiteral("RS1"), QStringLiteral("---") } });
    // Starts at -1 so that the 0 expected later also proves the timer callback ran.
    int opensMeanwhile = -1;
    fake->responder = [&](const QByteArray &) {
        // Waits for the event loop, so the first job has finished sending before the others try
        // the link. The answer is then injected by hand, built from the first request written.
        QTimer::singleShot(0, [&] {
            const int opensBefore = fake->openCount;
            second.start();
            portCheck.start();
            opensMeanwhile = fake->openCount - opensBefore;
            fake->inject(instrument.respond(fake->written.first()).bytes);
        });
        return QByteArray();
    };

    EXPECT_EQ(transact("RS1"), 0);

    EXPECT_EQ(second.result(), 540);
    EXPECT_EQ(portCheck.result(), 540);
    EXPECT_EQ(opensMeanwhile, 0);
    EXPECT_EQ(fake->written.size(), 1);
    EXPECT_EQ(fake->closeCount, 1);
    EXPECT_EQ(records.Settings.OperatingMode, 2);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_FALSE(Link().busy());
    // Replaces the responder above, which would start the two refused jobs again.
    answerLikeTheInstrument();
    EXPECT_EQ(transact("RS4"), 0); // the link is free again
}

TEST_F(TransactTest, EventsRunFreelyWhileAJobWaitsAndLineErrorsAreToldOutsideIt)
{
    // The answer comes late and a line error comes while it is awaited: a
    // timer on the same thread keeps its pace, and the error's box comes up
    // from the event loop, not from inside the transport's signal.
    int requests = 0;
    // Shorter than the 300 ms time-out, so the late answer still counts.
    fake->answerDelayMs = 200;
    fake->responder = [&](const QByteArray &request) {
        if (++requests == 1)
            fake->raiseLineError();
        return instrument.respond(request).bytes;
    };
    class WatchingPrompts : public ScriptedPrompts
    {
    public:
        std::function<void()> onMessage;
        int message(const QString &prompt, int style, const QString &title) override
        {
            onMessage();
            return ScriptedPrompts::message(prompt, style, title);
        }
    } watching;
    // Starts true, so the final check fails if no box was shown. onMessage must be set before the
    // job runs, because calling an empty std::function throws.
    bool boxInsideSignal = true;
    watching.onMessage = [&] { boxInsideSignal = fake->signallingLineError(); };
    Ticker ticker;

    EXPECT_EQ(transact("RS1"), 0);

    EXPECT_GE(ticker.ticks, 10);
    EXPECT_EQ(ticker.deepestLoop, 1); // the job's own loop, nothing nested in it
    ASSERT_EQ(watching.shown.size(), 1);
    EXPECT_FALSE(boxInsideSignal);
}

TEST_F(TransactTest, AJobDestroyedWhileItAwaitsItsAnswerClosesThePortAndFreesTheLink)
{
    // Windows own their jobs: closing one while the instrument is silent must
    // end the exchange, and nothing queued for it may reach it afterwards.
    answerWith(QByteArray());
    auto job = std::make_unique<ExchangesJob>(QList<ExchangeRequest> { { QStringLiteral("RS1"), QStringLiteral("---") } });
    bool ended = false;
    QObject::connect(job.get(), &LinkJob::finished, [&ended] { ended = true; });
    job->start();
    // 50 ms is well inside the 300 ms time-out, so the job is still waiting when it is destroyed.
    RunEventLoopFor(50);
    ASSERT_TRUE(fake->isOpen());

    job.reset();
    // Gives events still queued for the destroyed job a chance to run.
    RunEventLoopFor(50);

    EXPECT_FALSE(ended);
    EXPECT_FALSE(fake->isOpen());
    EXPECT_FALSE(Link().busy());
    answerLikeTheInstrument();
    EXPECT_EQ(transact("RS4"), 0);
}

TEST_F(TransactTest, PortThatWillNotCloseEndsWith8021)
{
    install(std::make_unique<StuckTransport>());
    answerLikeTheInstrument();
    // The exchange itself succeeds; the failed close replaces its result.
    EXPECT_EQ(transact("RS4"), 8021);
}

TEST_F(TransactTest, ProbingTakesOneAttemptAndAnyAnswer)
{
    // Six retries are asked for below, but probing sends one request. An answer with a bad
    // checksum or an error code still counts as an instrument, whereas a bare A0000 gives -1 like
    // silence.
    mode = ExchangeMode::Probe;
    const struct {
        const char *what;
        QByteArray answer;
        int expected;
    } cases[] = {
        { "no answer", {}, -1 },
        { "bare acknowledgement", kAccepted, -1 },
        { "wrong checksum", InstrumentAnswerFrame("RS4=\x13\x88\x13\x88").replace(9, 1, "\x01"), 0 },
        { "error acknowledgement", InstrumentAnswerFrame("A0012"), 0 },
        { "data", InstrumentAnswerFrame("RS4=\x13\x88\x13\x88"), 0 },
    };
    for (const auto &c : cases) {
        answerWith(c.answer);
        fake->written.clear();
        EXPECT_EQ(transact("RS4", 6), c.expected) << c.what;
        EXPECT_EQ(fake->written.size(), 1) << c.what;
    }
}

TEST_F(TransactTest, AnswerTimeoutFollowsTheCommand)
{
    // Probing skips the pause after the attempt, so the elapsed time reflects the time-out alone.
    // No responder is set, so the port stays silent.
    mode = ExchangeMode::Probe;
    const struct {
        const char *command;
        const char *parameter;
        int timeoutMs;
    } cases[] = { { "RS1", "---", 300 }, { "RS6", "000", 500 }, { "WS2", "---", 600 } };
    for (const auto &c : cases) {
        EXPECT_EQ(transact(c.command, 0, c.parameter), -1) << c.command;
        // The link keeps the time-out of the last exchange, so it can be read after the job has
        // ended.
        EXPECT_EQ(Link().AnswerTimeoutMs, c.timeoutMs) << c.command;
        EXPECT_GE(timer.elapsed(), c.timeoutMs) << c.command;
    }
}

} // namespace
