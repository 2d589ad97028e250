/*
 * Sums the time between counter readings in 64 bits and measures each tick's due time against it.
 */
#include "monitor/tick_schedule.h"

#include "core/wait.h"

void TickSchedule::anchor(quint32 now)
{
    m_lastReading = now;
    m_elapsed = 0;
    m_due = kTickMs;
}

qint64 TickSchedule::msUntilDue(quint32 now)
{
    m_elapsed += TicksElapsed(m_lastReading, now);
    m_lastReading = now;
    return m_due - m_elapsed;
}
