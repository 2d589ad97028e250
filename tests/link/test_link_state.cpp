/*
 * Checks how LinkState collects received bytes, reports line errors, opens and closes its port and
 * times an answer, with a fake transport in place of the serial one. The fixture hands the fake to
 * the link and keeps a plain pointer to it, through which the tests feed bytes and raise errors.
 * Bytes and errors take effect once events run, so a test triggers something first and then waits
 * for the outcome, with kPatienceMs as the limit.
 */
#include "support/event_wait.h"
#include "link/link_state.h"
#include "support/fake_transport.h"
#include "support/patience.h"
#include "support/scripted_prompts.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

class LinkStateTest : public ::testing::Test
{
protected:
    LinkStateTest()
    {
        auto port = std::make_unique<FakeTransport>();
        // Taken before the move, which leaves port empty. The link owns the transport from then
        // on, so fake must not be used once a test has installed another port.
        fake = port.get();
        link.setPort(std::move(port));
    }

    ScriptedPrompts prompts;
    LinkState link;
    FakeTransport *fake = nullptr;
};

TEST_F(LinkStateTest, ReceivedBytesReachTheBufferOnlyWhenEventsRun)
{
    ASSERT_TRUE(SetPortOpen(link, true));
    // Delivers HELLO in pieces of two bytes. Together with the injected "!" that makes six bytes,
    // and the checks leave open where the "!" ends up.
    fake->chunkSize = 2;
    fake->responder = [](const QByteArray &) { return QByteArray("HELLO"); };
    ASSERT_TRUE(fake->write("RS1"));
    fake->inject("!");
    EXPECT_TRUE(link.ReceiveBuffer.isEmpty());

    EXPECT_TRUE(WaitUntil([&] { return link.ReceiveBuffer.size() == 6; }, kPatienceMs));
    EXPECT_EQ(link.ReceiveBuffer.size(), 6);
    EXPECT_TRUE(link.ReceiveBuffer.startsWith("HE"));
    EXPECT_TRUE(link.ReceiveBuffer.contains("LLO")) << link.ReceiveBuffer.constData();
}

TEST_F(LinkStateTest, LineErrorShowsTheCommunicationMessage)
{
    ASSERT_TRUE(SetPortOpen(link, true));
    fake->raiseLineError();
    EXPECT_TRUE(prompts.shown.isEmpty());

    ASSERT_TRUE(WaitUntil([&] { return !prompts.shown.isEmpty(); }, kPatienceMs));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].prompt, QStringLiteral("通信エラーが発生しました！"));
    EXPECT_EQ(prompts.shown[0].style & MessageStyle::IconMask, MessageStyle::Critical);
    EXPECT_EQ(prompts.shown[0].title, kApplicationTitle);
}

// A message box that stays up for a while and runs events meanwhile, as a modal box does.
class SlowPrompts : public ScriptedPrompts
{
public:
    std::function<void()> whileShown;
    int message(const QString &prompt, int style, const QString &title) override
    {
        // Has to be set before a box comes up. It raises the second error while the first box is
        // still open, and the wait then runs the events that would open another.
        whileShown();
        WaitMilliseconds(100);
        return ScriptedPrompts::message(prompt, style, title);
    }
};

TEST_F(LinkStateTest, LineErrorsDuringAShownMessageDoNotStackMoreBoxes)
{
    SlowPrompts slow;
    slow.whileShown = [this] { fake->raiseLineError(); };
    ASSERT_TRUE(SetPortOpen(link, true));
    fake->raiseLineError();

    ASSERT_TRUE(WaitUntil([&] { return !slow.shown.isEmpty(); }, kPatienceMs));
    // Gives events still queued a turn, so that a late second box would be counted too.
    WaitMilliseconds(0);
    EXPECT_EQ(slow.shown.size(), 1) << "a box was shown from inside another";
}

TEST_F(LinkStateTest, SetPortOpenClosesFirstAndReportsFailure)
{
    struct Case {
        const char *name;
        bool startOpen;
        bool failOpen;
        bool wantOpen;
        bool result;
        bool openAfter;
        int opens;
        int closes;
    };
    // The counts include the test's own opening: reopening an open port makes 2 opens, one from
    // the setup and one from SetPortOpen(), with 1 close between them.
    const Case cases[] = {
        { "close a closed port", false, false, false, true, false, 0, 0 },
        { "close an open port", true, false, false, true, false, 1, 1 },
        { "open a closed port", false, false, true, true, true, 1, 0 },
        { "reopen an open port", true, false, true, true, true, 2, 1 },
        { "open fails", false, true, true, false, false, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto port = std::make_unique<FakeTransport>();
        FakeTransport *p = port.get();
        link.setPort(std::move(port));
        if (c.startOpen) {
            ASSERT_TRUE(p->open());
        }
        // Set after the setup has opened the port, so that only the opening inside SetPortOpen()
        // can fail.
        p->failOpen = c.failOpen;

        EXPECT_EQ(SetPortOpen(link, c.wantOpen), c.result);
        EXPECT_EQ(p->isOpen(), c.openAfter);
        EXPECT_EQ(p->openCount, c.opens);
        EXPECT_EQ(p->closeCount, c.closes);
    }
}

TEST_F(LinkStateTest, AnswerTimerFiresOnceAfterItsTimeout)
{
    link.AnswerTimeoutMs = 300;
    // Set beforehand to show that starting the timer clears what an earlier timeout left.
    link.TimedOut = true;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(AnswerTimer(link, AnswerTimerMode::Start));
    EXPECT_FALSE(link.TimedOut);

    ASSERT_TRUE(WaitUntil([&] { return link.TimedOut; }, kPatienceMs));
    // One millisecond less than the timeout, as elapsed() gives whole milliseconds.
    EXPECT_GE(clock.elapsed(), 299);
    EXPECT_FALSE(link.timeoutTimer().isActive()) << "the timer would fire a second time";
}

TEST_F(LinkStateTest, AnswerTimerStoppedEarlyLeavesTimedOutClear)
{
    link.AnswerTimeoutMs = 300;
    ASSERT_TRUE(AnswerTimer(link, AnswerTimerMode::Start));
    ASSERT_TRUE(AnswerTimer(link, AnswerTimerMode::Stop));
    EXPECT_FALSE(link.timeoutTimer().isActive());
    // Waits 100 ms past the timeout, by which time a timer still running would have fired.
    WaitMilliseconds(link.AnswerTimeoutMs + 100);
    EXPECT_FALSE(link.TimedOut);
}

} // namespace
