#pragma once

// The scaling rules of the graph: the time grid step, the value range and
// division of each axis, the interval as a duration and the time of a sample.

#include "core/date_time.h"
#include "graph/graph_state.h"

#include <QSizeF>
#include <QString>

#include <cstdint>

// x rounded to the nearest integer, ties to even.
int32_t Nearest(double x);

// Samples per vertical grid division for a shown span (last − first).
int32_t TimeStepForSpan(int32_t span);

struct AxisRange {
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t step = 0; // value per horizontal grid division

    bool operator==(const AxisRange &) const = default;
};

// The axis for values from bottom to top. Range modes below 2 round both ends
// outwards and divide the axis into five equal steps; higher modes take the
// values as they are.
AxisRange ScaledAxis(int32_t top, int32_t bottom, int32_t rangeMode);

// The curves' scales on a plot area of plotSize twips: twips per tenth of a
// degree on each axis, and per sample along the shown range.
struct PlotScales {
    PerChannel<double> axisScale {};
    double twipsPerSample = 0;
};
PlotScales PlotScalesFor(const GraphState &state, QSizeF plotSize);

// The interval text as a duration in seconds: "n秒", "n分", "n時間" ("24時間"
// is one day); 0 for any other text.
qint64 IntervalSpanSeconds(const QString &intervalText);

// The time of sample k. Aligned, with an interval of a minute or more, every
// sample after the first falls on a whole minute.
DateTime SampleTime(const GraphState &state, int32_t k, bool aligned);

// More than two samples, and the time computed for the last one differs from
// the stored end time.
bool EndMismatch(const GraphState &state, bool aligned);
