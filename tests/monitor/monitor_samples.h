#pragma once

// Small monitor data sets for the tests: samples built through the session,
// so they carry the numbers, marks and time stamps a run gives them.

#include "core/date_time.h"
#include "monitor/monitor_session.h"

#include <optional>
#include <vector>

inline const DateTime kRunStart = *DateTime::fromParts(2024, 5, 1, 10, 0, 0);

// A reading the instrument answers with; nothing: the channel has no value.
struct Reading {
    std::optional<double> ch1 = 25.0;
    std::optional<double> ch2 = 20.0;
};

LiveSample Answered(Reading reading);
LiveSample Failed(int result = 513);

// A session whose run took the given readings, one second apart, the first
// at kRunStart; stop marks the last sample as taken at Stop.
MonitorSession SessionWith(const std::vector<Reading> &readings, bool stop = false, double resolution = 0.1);
// The same for n readings of CH1 rising by 0.1 from 20.0 and CH2 at 15.0.
MonitorSession RisingSession(int n, bool stop = false);
