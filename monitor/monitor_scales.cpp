#include "monitor/monitor_scales.h"

#include "monitor/monitor_session.h"

#include <cmath>

namespace {

// Spans up to `upTo` units get a scale `height` units high with a grid line every `step` units.
struct HeightRow {
    int upTo, height, step;
};
constexpr HeightRow kHeights[] = { { 2, 4, 1 }, { 5, 6, 1 }, { 10, 12, 2 }, { 15, 17, 2 }, { 20, 22, 2 },
    { 30, 33, 3 }, { 40, 45, 4 }, { 50, 55, 5 }, { 65, 70, 6 }, { 80, 88, 8 }, { 100, 110, 10 },
    { 130, 130, 13 }, { 150, 150, 15 }, { 180, 180, 18 }, { 210, 210, 21 }, { 250, 250, 25 },
    { 300, 300, 30 }, { 400, 400, 40 }, { 500, 500, 50 }, { 650, 650, 65 }, { 800, 800, 80 },
    { 1000, 1000, 100 }, { 1200, 1200, 120 }, { 1500, 1500, 150 }, { 1800, 1800, 180 }, { 2100, 2100, 210 },
    { 2500, 2500, 250 }, { 3000, 3000, 300 }, { 3500, 3500, 350 }, { 4000, 4000, 400 }, { 4700, 4700, 470 },
    { 5400, 5400, 540 }, { 6200, 6200, 620 }, { 7000, 7000, 700 }, { 8000, 8000, 800 }, { 9500, 9500, 950 },
    { 11000, 11000, 1100 }, { 13000, 13000, 1300 } };
// Above the table a span is its own height, with a grid line every 10000 units.
constexpr int kWideSpanStep = 10000;

// Up to `upTo` samples share `slots` positions across the width, a grid line every `step` samples.
struct WidthRow {
    int upTo, slots, step;
};
constexpr WidthRow kWidths[] = { { 1, 1, 1 }, { 2, 2, 1 }, { 3, 3, 1 }, { 5, 6, 1 }, { 10, 11, 1 },
    { 20, 21, 2 }, { 30, 31, 3 }, { 40, 41, 4 }, { 50, 51, 5 }, { 60, 70, 7 }, { 70, 85, 9 }, { 80, 100, 10 },
    { 90, 130, 13 }, { 100, 150, 15 }, { 200, 250, 25 }, { 400, 500, 50 }, { 500, 650, 65 },
    { 1000, 1200, 120 }, { 1300, 1500, 150 }, { 1500, 1700, 170 }, { 3000, 3500, 350 }, { 4500, 5000, 500 },
    { 6000, 6500, 650 }, { 8000, 9000, 900 }, { 10000, 10010, 1000 } };
// Beyond the table the slots grow with the samples.
constexpr double kWideSlotsPerSample = 1.2;
constexpr int kWideSampleStep = 1000;
// Pixels kept free above and below the auto range.
constexpr double kVerticalMargin = 5;
constexpr int kFinestUnitSpan = 10;

double Nearest(double value)
{
    return std::nearbyint(value);
}

const HeightRow *HeightRowFor(int span)
{
    for (const HeightRow &row : kHeights) {
        if (span <= row.upTo)
            return &row;
    }
    return nullptr;
}

WidthRow WidthRowFor(int samples)
{
    for (const WidthRow &row : kWidths) {
        if (samples <= row.upTo)
            return row;
    }
    return { samples, int(Nearest(samples * kWideSlotsPerSample)), kWideSampleStep };
}

} // namespace

ValueRange AutoRangeExtremes(const MonitorDataHeader &h)
{
    const auto pick = [](double a, double b, bool larger) {
        if (a == kNoStatistic)
            return b == kNoStatistic ? 0.0 : b;
        if (b == kNoStatistic)
            return a;
        return larger ? std::max(a, b) : std::min(a, b);
    };
    return { pick(h.Ch1Max, h.Ch2Max, true), pick(h.Ch1Min, h.Ch2Min, false) };
}

YScale ComputeYScale(ValueRange range, int mult, double height)
{
    double span = mult * (range.hi - range.lo);
    // Floating-point excess (2.0000000001 units) must not reach the next table row.
    span = std::min(span, Nearest(span));
    span = std::max(span, 2.0);
    const int a = int(Nearest(span));
    const HeightRow *row = HeightRowFor(a);
    const int scaleHeight = row ? row->height : a;
    const int step = row ? row->step : kWideSpanStep;

    YScale scale;
    scale.PixelsPerUnit = (height - 2 * kVerticalMargin) / scaleHeight;
    scale.CentreUnits = int(Nearest(span == 2.0 ? mult * range.lo : mult * range.lo + scaleHeight / 2));
    scale.LabelSpacing = step * scale.PixelsPerUnit;
    scale.LabelStep = step;
    return scale;
}

XScale ComputeXScale(int keptCount, double width, bool fitToWidth)
{
    const WidthRow row = WidthRowFor(keptCount);
    const int slots = fitToWidth && keptCount >= 2 ? keptCount - 1 : row.slots;
    XScale scale;
    scale.PixelsPerSample = width / slots;
    scale.LabelSpacing = scale.PixelsPerSample * row.step;
    scale.LabelStep = row.step;
    return scale;
}

int FixedSampleStep(int sampleSpan)
{
    return WidthRowFor(sampleSpan).step;
}

int FixedUnitStep(int unitSpan)
{
    if (unitSpan <= kFinestUnitSpan)
        return 1;
    const HeightRow *row = HeightRowFor(unitSpan);
    return row ? row->step : int(Nearest(unitSpan / 10.0));
}
