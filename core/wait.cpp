#include "core/wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>

// A wait sleeps inside the event dispatcher (processEvents with
// WaitForMoreEvents) and wakes for each event: port data, a timer, a click, or
// the wait's own alarm timer set to the deadline. After every wake-up it checks
// the condition again, since an event handler may just have made it true.
//
// Nested waits (a slot that waits, called during another wait) simply run their
// own loop and alarm; the outer wait resumes when the inner one returns and
// then sees its own deadline.
//
// A thread without an event dispatcher (no QCoreApplication yet, or a plain
// thread) has no events to run, so the wait sleeps in short slices instead and
// checks the condition between them.

namespace {

// Longest deadline a 32-bit tick counter can measure without wrapping back past it.
constexpr qint64 kLongestTimeoutMs = qint64(UINT32_MAX) - 1;
// Sleep slice for threads without an event dispatcher.
constexpr qint64 kSleepSliceMs = 10;

std::function<quint32()> &TickSource()
{
    static std::function<quint32()> source;
    return source;
}

// Milliseconds left until timeoutMs has passed since start; -1 without a limit.
// The start tick may have been read late in its millisecond, so the wait runs
// one tick longer: that way at least timeoutMs really pass.
qint64 RemainingMs(quint32 start, qint64 timeoutMs)
{
    if (timeoutMs < 0)
        return -1;
    const qint64 elapsed = TicksElapsed(start, TickCount());
    return std::max<qint64>(0, std::min(timeoutMs, kLongestTimeoutMs) + 1 - elapsed);
}

bool WaitByEvents(const std::function<bool()> &done, qint64 timeoutMs, quint32 start)
{
    QTimer alarm;
    alarm.setSingleShot(true);
    alarm.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (done())
            return true;
        const qint64 remaining = RemainingMs(start, timeoutMs);
        if (remaining == 0)
            return false;
        if (remaining > 0)
            alarm.start(int(std::min<qint64>(remaining, INT_MAX)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool WaitBySleeping(const std::function<bool()> &done, qint64 timeoutMs, quint32 start)
{
    for (;;) {
        if (done())
            return true;
        const qint64 remaining = RemainingMs(start, timeoutMs);
        if (remaining == 0)
            return false;
        const qint64 slice = remaining < 0 ? kSleepSliceMs : std::min(remaining, kSleepSliceMs);
        QThread::msleep(static_cast<unsigned long>(slice));
    }
}

} // namespace

bool WaitUntil(const std::function<bool()> &done, qint64 timeoutMs)
{
    const quint32 start = TickCount();
    if (QAbstractEventDispatcher::instance() == nullptr)
        return WaitBySleeping(done, timeoutMs, start);
    return WaitByEvents(done, timeoutMs, start);
}

void WaitMilliseconds(double ms)
{
    // Even a wait of no length lets the events already queued run once.
    if (!(ms > 0)) {
        if (QAbstractEventDispatcher::instance() != nullptr)
            QCoreApplication::processEvents();
        return;
    }
    WaitUntil([] { return false; }, qint64(std::ceil(std::min<double>(ms, double(kLongestTimeoutMs)))));
}

quint32 TickCount()
{
    if (const auto &source = TickSource())
        return source();
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickSource(std::function<quint32()> source)
{
    TickSource() = std::move(source);
}

qint64 BootClockMs()
{
    timespec now {};
    // CLOCK_BOOTTIME never fails on Linux; the monotonic clock is its fallback anyway.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}
