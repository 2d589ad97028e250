#pragma once

// The scales of the monitor graph: the auto range, which follows the data's
// extremes and grows the time axis in steps as samples arrive, and the grid
// steps of the fixed range. Pure functions of the data and the drawing's size,
// so that the screen and the printed page scale alike.

#include "core/records.h"

struct YScale {
    double PixelsPerUnit = 0;
    int CentreUnits = 0; // the value at the vertical centre line, in units of 1/mult °C
    double LabelSpacing = 0; // between horizontal grid lines
    int LabelStep = 0; // units between horizontal grid lines

    bool operator==(const YScale &) const = default;
};

struct XScale {
    double PixelsPerSample = 0;
    double LabelSpacing = 0; // between vertical grid lines
    int LabelStep = 0; // samples between vertical grid lines

    bool operator==(const XScale &) const = default;
};

// The largest maximum and smallest minimum of the two channels; a channel
// without values is left out, and 0 stands for both when neither has one.
struct ValueRange {
    double hi = 0;
    double lo = 0;
};
ValueRange AutoRangeExtremes(const MonitorDataHeader &header);

// The vertical auto scale over height (5 units of the height stay free at top
// and bottom); mult is 10 for resolution 0.1, else 1.
YScale ComputeYScale(ValueRange range, int mult, double height);
// The horizontal auto scale over width for keptCount samples; fitToWidth
// stretches two or more samples over the whole width.
XScale ComputeXScale(int keptCount, double width, bool fitToWidth);

// Grid steps of the fixed range: samples between vertical lines for a sample
// span, units between horizontal lines for a span in units.
int FixedSampleStep(int sampleSpan);
int FixedUnitStep(int unitSpan);
