/*
 * Turns spans of samples and temperatures into grid steps, axis ends and drawing scales. The
 * threshold tables are read from the first row down until one matches, so the order of their rows
 * matters. A rounded axis first moves its ends outwards, then takes a division from the widened
 * span and sets its top again from that division. PlotScalesFor divides by the axis heights and
 * the range already held in the state, so these must be settled before it is called.
 */
#include "graph/graph_scaling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int kDivisions = 5;
// The ends of the value axes.
constexpr int32_t kAxisCeiling = 20000;
// A top of this value in the unrounded range modes stands for the whole drawable range.
constexpr int32_t kUnsetTopMark = 15010;

// First row whose threshold the span reaches; thresholds 4801, 3601 and 53 are
// as the graph has always used them.
constexpr std::array<std::pair<int32_t, int32_t>, 36> kTimeSteps { {
    { 350002, 40000 },
    { 300002, 35000 },
    { 250002, 30000 },
    { 200002, 25000 },
    { 150002, 20000 },
    { 100002, 15000 },
    { 70002, 10000 },
    { 50002, 6000 },
    { 40002, 4500 },
    { 35002, 4000 },
    { 30002, 3500 },
    { 25002, 3000 },
    { 20002, 2500 },
    { 15002, 2000 },
    { 10002, 1500 },
    { 7802, 1000 },
    { 6002, 780 },
    { 4801, 600 },
    { 3601, 480 },
    { 3002, 360 },
    { 2402, 300 },
    { 1502, 240 },
    { 1202, 150 },
    { 902, 120 },
    { 602, 90 },
    { 452, 60 },
    { 302, 45 },
    { 202, 30 },
    { 152, 20 },
    { 102, 15 },
    { 53, 10 },
    { 42, 5 },
    { 32, 4 },
    { 22, 3 },
    { 12, 2 },
    { 0, 1 },
} };

// Rounding unit of an axis by its span: first row the span reaches.
constexpr std::array<std::pair<int32_t, int32_t>, 10> kRoundingUnits { {
    { 15000, 20000 },
    { 10000, 15000 },
    { 5000, 10000 },
    { 3000, 5000 },
    { 2000, 3000 },
    { 1000, 2000 },
    { 500, 1000 },
    { 300, 500 },
    { 50, 100 },
    { INT32_MIN, 10 },
} };

// Value per division by the rounded span: first row the span does not exceed.
constexpr std::array<std::pair<int32_t, int32_t>, 16> kDivisionSteps { {
    { 10, 2 },
    { 20, 4 },
    { 25, 5 },
    { 50, 10 },
    { 100, 20 },
    { 200, 40 },
    { 250, 50 },
    { 500, 100 },
    { 1000, 200 },
    { 2000, 400 },
    { 3000, 500 },
    { 5000, 1000 },
    { 7500, 1500 },
    { 10000, 2000 },
    { 15000, 3000 },
    { INT32_MAX, 3500 },
} };

// The last row matches even a negative span, as when top lies below bottom, and gives 10.
int32_t RoundingUnit(int32_t span)
{
    for (const auto &[atLeast, unit] : kRoundingUnits) {
        if (span >= atLeast)
            return unit;
    }
    return 10;
}

int32_t DivisionStep(int32_t span)
{
    for (const auto &[atMost, step] : kDivisionSteps) {
        if (span <= atMost)
            return step;
    }
    return 3500;
}

// The next multiple of unit above top; top itself when the quotient, taken in
// single precision, is whole.
int32_t RoundUp(int32_t top, int32_t unit)
{
    const float quotient = float(top) / float(unit);
    if (quotient == std::floor(quotient))
        return top;
    // Floor plus one also holds below zero: -253 by 100 is -2.53, floor -3, so the result is -200.
    return (int32_t(std::floor(quotient)) + 1) * unit;
}

int32_t RoundDown(int32_t bottom, int32_t unit)
{
    // Floor moves negative values away from zero: -20 with unit 100 becomes -100, where integer
    // division would give 0 and cut the curve off.
    return int32_t(std::floor(double(bottom) / unit)) * unit;
}

// For 250 and -20 the span 270 gives unit 100 and, inside the drawable limits, ends of 300 and
// -100. That span of 400 gives step 100, so the top moves on to 400. Equal ends still get a
// height: 250 and 250 become 250 to 260 in steps of 2.
AxisRange RoundedAxis(int32_t top, int32_t bottom)
{
    const int32_t unit = RoundingUnit(top - bottom);
    top = std::min(RoundUp(top, unit), kDrawableLimit);
    bottom = std::max(RoundDown(bottom, unit), kLowestDrawable);
    const int32_t step = DivisionStep(top - bottom);
    top = bottom + kDivisions * step;
    // Past the ceiling the whole axis slides down with its step unchanged, so it keeps five equal
    // divisions.
    if (top > kAxisCeiling) {
        top = kAxisCeiling;
        bottom = kAxisCeiling - kDivisions * step;
    }
    return { top, bottom, step };
}

} // namespace

int32_t Nearest(double x)
{
    // Ties to even rely on the default floating-point rounding mode, which nearbyint follows: 2.5
    // gives 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(x));
}

// A span of 1439 passes the row for 1502, reaches 1202 and gets a line every 150 samples. A
// negative span, as an empty data set can give, matches no row and gets 1.
int32_t TimeStepForSpan(int32_t span)
{
    for (const auto &[atLeast, step] : kTimeSteps) {
        if (span >= atLeast)
            return step;
    }
    return 1;
}

AxisRange ScaledAxis(int32_t top, int32_t bottom, int32_t rangeMode)
{
    if (top == kLowestDrawable && bottom == kDrawableLimit)
        std::swap(top, bottom);
    if (rangeMode < 2)
        return RoundedAxis(top, bottom);
    if (top == kUnsetTopMark) {
        top = kDrawableLimit;
        bottom = kLowestDrawable;
    }
    // The step is rounded to whole tenths, so five steps need not end exactly at the top: 0 to 253
    // gives 51, and five of these make 255.
    return { top, bottom, Nearest(double(top - bottom) / kDivisions) };
}

// Each axis must have a top different from its bottom, or the division has no finite result;
// GraphSession::settleRange sees to that.
PlotScales PlotScalesFor(const GraphState &state, QSizeF plotSize)
{
    PlotScales scales;
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel)
        scales.axisScale[channel] = plotSize.height() / (state.AxisTop[channel] - state.AxisBottom[channel]);
    // A one-sample range still spans one sample's width.
    scales.twipsPerSample = plotSize.width() / std::max(1, state.LastShown - state.FirstShown);
    return scales;
}

qint64 IntervalSpanSeconds(const QString &intervalText)
{
    struct Unit {
        QString suffix;
        qint64 seconds;
    };
    static const Unit units[] = {
        { QStringLiteral("時間"), 3600 },
        { QStringLiteral("分"), 60 },
        { QStringLiteral("秒"), 1 },
    };
    for (const Unit &unit : units) {
        if (intervalText.endsWith(unit.suffix)) {
            bool ok = false;
            const qint64 number = intervalText.chopped(unit.suffix.size()).trimmed().toLongLong(&ok);
            // The rest must be a whole number: "10分" gives 600, while "1.5分" or a bare unit gives
            // 0.
            return ok ? number * unit.seconds : 0;
        }
    }
    return 0;
}

DateTime SampleTime(const GraphState &state, int32_t k, bool aligned)
{
    constexpr qint64 kMinute = 60;
    const DateTime start = state.StartTime;
    if (!aligned || state.IntervalSpan < kMinute)
        return start.addSeconds((k - 1) * state.IntervalSpan);
    const DateTime base = start.addSeconds(-start.time().second());
    if (base == start)
        return start.addSeconds((k - 1) * state.IntervalSpan);
    if (k <= 1)
        return start;
    // With a start at 10:00:20 and an interval of ten minutes, sample 1 stays at 10:00:20, sample
    // 2 falls on 10:01:00 and sample 3 on 10:11:00. The second sample takes the next whole minute
    // whatever the interval is.
    return base.addSeconds(kMinute + (k - 2) * state.IntervalSpan);
}

bool EndMismatch(const GraphState &state, bool aligned)
{
    return state.TotalSamples > 2 && SampleTime(state, state.TotalSamples, aligned) != state.EndTimeValue;
}
