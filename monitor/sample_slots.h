#pragma once

// The sampling slots of one monitoring run: slot 0 is the run's first sample,
// and slot k is due k intervals after it. The slots are counted on a clock
// that goes on through a suspend and ignores changes of the time of day, so a
// suspended computer leaves slots without readings instead of shifting the
// stamps, and setting the clock moves no stamp. A slot's time stamp is the
// wall-clock time of the first sample plus k intervals.
//
// A reading belongs to the last slot not after its answer arrived; the slots
// before it that have no reading yet passed without one.

#include "core/date_time.h"

#include <QtGlobal>

#include <algorithm>
#include <functional>

class SampleSlots
{
public:
    // Milliseconds of the slot clock; tests replace it.
    using Clock = std::function<qint64()>;

    explicit SampleSlots(Clock clock);

    // Makes now slot 0, stamped wallTime, and slot 1 the next slot to record.
    void anchor(int intervalSeconds, DateTime wallTime);

    // The first slot without a sample yet.
    qint64 next() const { return m_next; }
    // The slot has its sample; the one after it is the next to record.
    void recorded(qint64 slot) { m_next = slot + 1; }
    // Milliseconds until the next slot is due; 0 or less when it is.
    qint64 msUntilDue() const;
    // The slot a reading whose answer arrives now belongs to: the last slot
    // not after now, and never one that has its sample already.
    qint64 readingSlot() const;
    // The first slot that has not begun yet (never one with its sample): the
    // slots before it without a sample have passed without a reading.
    qint64 comingSlot() const { return std::max(slotsBegun(), m_next); }

    // The time stamp of a slot.
    DateTime timeOf(qint64 slot) const;
    // The wall-clock time now, measured from the first sample on the slot
    // clock (whole seconds), so that it agrees with the slots' stamps.
    DateTime timeNow() const;

private:
    qint64 msSinceAnchor() const { return m_clock() - m_anchorMs; }
    // Slots whose time has come: 0 up to the last one not after now.
    qint64 slotsBegun() const { return msSinceAnchor() / m_intervalMs + 1; }

    Clock m_clock;
    qint64 m_anchorMs = 0;
    qint64 m_intervalMs = 1000;
    DateTime m_anchorTime;
    qint64 m_next = 1;
};
