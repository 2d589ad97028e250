#pragma once

// The graph window's state beside the shared records: what is shown, and how
// the value and time axes are scaled. Arrays are indexed by channel 1..3
// (CH1, CH2, the difference); index 0 of ChannelMax/ChannelMin is the common
// range of the shown CH1 and CH2. Values are in tenths of a degree, positions
// and distances in twips.

#include "core/date_time.h"

#include <array>
#include <cstdint>

namespace GraphChannel {
inline constexpr int Ch1 = 1;
inline constexpr int Ch2 = 2;
inline constexpr int Diff = 3;
inline constexpr int Count = 3;
} // namespace GraphChannel

// A sample without a value, in tenths of a degree.
inline constexpr int32_t kNoSampleValue = 32767;
// Drawable values: -250.0 °C up to, but not including, 1500.0 °C.
inline constexpr int32_t kLowestDrawable = -2500;
inline constexpr int32_t kDrawableLimit = 15000;

inline bool IsDrawable(int32_t tenths)
{
    return tenths >= kLowestDrawable && tenths < kDrawableLimit;
}

template <typename T> using PerChannel = std::array<T, GraphChannel::Count + 1>;

struct GraphState {
    int32_t TotalSamples = 0;
    DateTime StartTime;
    DateTime EndTimeValue;
    qint64 IntervalSpan = 0; // seconds

    int32_t FirstShown = 1;
    int32_t LastShown = 2;
    // Set: the shown range stays; clear: the next frame step shows every sample.
    bool RangeFixed = false;

    PerChannel<bool> ShownNow {};
    PerChannel<bool> ShownAtOpen {};
    PerChannel<int32_t> PlotColor {}; // 0x00BBGGRR

    PerChannel<int32_t> ChannelMax {};
    PerChannel<int32_t> ChannelMin {};
    PerChannel<int32_t> AxisTop {};
    PerChannel<int32_t> AxisBottom {};
    PerChannel<int32_t> AxisStep {};
    PerChannel<double> AxisScale {}; // twips per tenth of a degree

    int32_t TimeStep = 1; // samples per vertical grid division
    double TwipsPerSample = 0;
    bool PagingEnabled = false;
    // A selection chose the difference axis's values; outside the range mode
    // per channel it keeps them until the range mode changes or the graph
    // returns to the whole data set.
    bool DiffAxisFromSelection = false;
};
