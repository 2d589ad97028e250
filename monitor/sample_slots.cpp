/*
 * Turns elapsed clock time into slot numbers and time stamps, both counted from the last anchor.
 */
#include "monitor/sample_slots.h"

SampleSlots::SampleSlots(Clock clock)
    : m_clock(std::move(clock))
{
}

void SampleSlots::anchor(int intervalSeconds, DateTime wallTime)
{
    m_anchorMs = m_clock();
    m_intervalMs = qint64(std::max(intervalSeconds, 1)) * 1000;
    m_anchorTime = wallTime;
    m_next = 1;
}

qint64 SampleSlots::msUntilDue() const
{
    return m_next * m_intervalMs - msSinceAnchor();
}

qint64 SampleSlots::readingSlot() const
{
    // At 5 s intervals, 12 s after the anchor three slots have begun, so the reading goes to slot
    // 2, or to m_next if that is later.
    return std::max(slotsBegun() - 1, m_next);
}

DateTime SampleSlots::timeOf(qint64 slot) const
{
    return m_anchorTime.addSeconds(slot * (m_intervalMs / 1000));
}

DateTime SampleSlots::timeNow() const
{
    return m_anchorTime.addSeconds(msSinceAnchor() / 1000);
}
