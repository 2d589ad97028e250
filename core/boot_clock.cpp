#include "core/boot_clock.h"

#include <ctime>

qint64 BootClockMs()
{
    timespec now {};
    // CLOCK_BOOTTIME never fails on Linux; the monotonic clock is its fallback anyway.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}
