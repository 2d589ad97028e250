/*
 * Exercises the timed and conditional waits on the Qt main thread, where events must keep running,
 * and on a plain thread, which has none. Single-shot timers and queued calls supply the events,
 * and an elapsed timer measures each length separately from the tick counter the waits use. That
 * counter can be replaced, and is shared by the whole program, so the fixture restores it after
 * every test.
 */
#include "core/wait.h"
#include "support/patience.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Real-time waits. A wait lasts at least its length whatever the load, so the
// tests check that; how much longer it lasts depends on the machine, so they
// check the outcome (the condition seen, the event run) instead of an upper bound.
namespace {

class WaitTest : public ::testing::Test
{
protected:
    // The replacement source captures locals of its test by reference and must not outlive it.
    void TearDown() override { SetTickSource({}); }
};

} // namespace

TEST_F(WaitTest, WaitMillisecondsLastsAtLeastTheTimeAndLetsEventsRun)
{
    bool timerRan = false;
    QTimer::singleShot(20, [&] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();

    WaitMilliseconds(300);

    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(timerRan);
}

TEST_F(WaitTest, AnEventThatMakesTheConditionTrueEndsTheWaitEarly)
{
    bool answered = false;
    QTimer::singleShot(50, [&] { answered = true; });
    QElapsedTimer clock;
    clock.start();

    EXPECT_TRUE(WaitUntil([&] { return answered; }, kPatienceMs));
    // 40 rather than 50 leaves room for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 40);
}

TEST_F(WaitTest, ConditionNeverTrueTimesOut)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WaitUntil([] { return false; }, 150));
    EXPECT_GE(clock.elapsed(), 150);
}

TEST_F(WaitTest, AConditionAlreadyTrueReturnsAtOnce)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(WaitUntil([] { return true; }, kPatienceMs));
    // The queued call is still pending here; the zero wait below runs it while the local it refers
    // to is still alive.
    EXPECT_FALSE(ran) << "the wait ran events although nothing was to wait for";
    WaitMilliseconds(0);
}

TEST_F(WaitTest, AWrappingTickCounterDoesNotChangeTheLength)
{
    // The counter passes 2^32 about 100 ms into the wait.
    QElapsedTimer real;
    real.start();
    // Starting 100 below the top, the counter wraps to 0 after 101 ms, about a third of the way
    // through the wait.
    const quint32 offset = 0xFFFFFFFFu - 100;
    SetTickSource([&] { return quint32(offset + quint32(real.elapsed())); });
    QElapsedTimer clock;
    clock.start();

    WaitMilliseconds(300);

    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(TickCount(), offset) << "the counter should have wrapped";
}

TEST_F(WaitTest, AWaitInsideAnEventHandlerOfAnotherWaitNests)
{
    bool innerDone = false;
    // The handler starts at about 20 ms and holds the outer wait for another 100, hence the 120
    // below.
    QTimer::singleShot(20, [&] {
        WaitMilliseconds(100);
        innerDone = true;
    });
    QElapsedTimer clock;
    clock.start();

    EXPECT_TRUE(WaitUntil([&] { return innerDone; }, kPatienceMs));
    EXPECT_GE(clock.elapsed(), 120);
}

TEST_F(WaitTest, AZeroWaitStillRunsQueuedEvents)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    WaitMilliseconds(0);
    EXPECT_TRUE(ran);
}

TEST_F(WaitTest, AThreadWithoutEventsSleepsInstead)
{
    // Atomic because the main thread sets it while the worker polls; the two plain results are
    // read only after join.
    std::atomic<bool> flag = false;
    qint64 sleptMs = 0;
    bool sawFlag = false;
    std::thread worker([&] {
        QElapsedTimer clock;
        clock.start();
        WaitMilliseconds(100);
        sleptMs = clock.elapsed();
        sawFlag = WaitUntil([&] { return flag.load(); }, kPatienceMs);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    flag = true;
    worker.join();

    EXPECT_GE(sleptMs, 100);
    EXPECT_TRUE(sawFlag);
}
