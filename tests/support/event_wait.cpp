/*
 * Polls a condition between passes of the Qt event loop, each pass sleeping until some event or
 * the deadline's timer wakes it.
 */
#include "support/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <climits>

bool WaitUntil(const std::function<bool()> &done, qint64 timeoutMs)
{
    const QDeadlineTimer deadline(
        timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs, Qt::PreciseTimer));
    // Wakes the dispatcher at the deadline when no other event comes.
    QTimer alarm;
    alarm.setSingleShot(true);
    alarm.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // At least 1 ms and at most INT_MAX: a longer wait wakes early, finds time left and arms
        // the timer again.
        if (!deadline.isForever())
            alarm.start(int(std::clamp<qint64>(deadline.remainingTime(), 1, INT_MAX)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void WaitMilliseconds(int ms)
{
    if (ms <= 0)
        QCoreApplication::processEvents();
    else
        (void)WaitUntil([] { return false; }, ms);
}
