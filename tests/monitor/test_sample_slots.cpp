// The slot rule on its own clock: which slot a reading belongs to, which
// slots a stop sample leaves behind, and the stamps of both.

#include "monitor_samples.h"

#include "../core/date_time_printer.h"
#include "monitor/sample_slots.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kAnchorMs = 500;

TEST(SampleSlots, AReadingGoesToTheLastSlotNotAfterItsAnswer)
{
    qint64 now = kAnchorMs;
    SampleSlots slots([&now] { return now; });
    slots.anchor(60, kRunStart);
    EXPECT_EQ(slots.msUntilDue(), 60000);

    struct Case {
        qint64 sinceAnchorMs;
        qint64 recordedUpTo; // the last slot with its sample
        qint64 readingSlot, comingSlot;
    };
    const Case cases[] = {
        { 59999, 0, 1, 1 }, // before slot 1: no slot is ever taken twice
        { 60000, 0, 1, 2 }, // exactly at slot 1
        { 185000, 0, 3, 4 }, // slots 1 and 2 passed without a reading
        { 185000, 3, 4, 4 }, // slot 3 has its sample already
    };
    for (const Case &c : cases) {
        now = kAnchorMs + c.sinceAnchorMs;
        slots.recorded(c.recordedUpTo);
        EXPECT_EQ(slots.readingSlot(), c.readingSlot) << c.sinceAnchorMs;
        EXPECT_EQ(slots.comingSlot(), c.comingSlot) << c.sinceAnchorMs;
    }
    EXPECT_EQ(slots.msUntilDue(), 240000 - 185000);
    EXPECT_EQ(slots.timeOf(3), kRunStart.addSeconds(180));
    EXPECT_EQ(slots.timeNow(), kRunStart.addSeconds(185));
}

} // namespace
