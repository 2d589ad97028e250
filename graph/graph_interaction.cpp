/*
 * Turns pointer positions and paging commands into changes of the shown range, and finds the
 * tooltip under the pointer. A drag passes through MoveIntoPlot for its two ends and DragSelects
 * for the decision, and SelectRange then writes the new sample range and axis values into
 * GraphState. The scales in the state are not updated here, so they must be recomputed before the
 * graph is drawn or TooltipAt is asked again.
 */
#include "graph/graph_interaction.h"

#include "graph/graph_scaling.h"
#include "graph/graph_session.h"
#include "graph/graph_texts.h"

#include <algorithm>
#include <cmath>

namespace {

// How near the pointer must come to a sample for its tooltip.
constexpr double kTooltipReach = 150;

// Rounds towards minus infinity, also below zero: 257 gives 250 and -15 gives -20.
int32_t FloorToTens(double value)
{
    return int32_t(std::floor(value / 10)) * 10;
}

// The new axis values of a channel for a rectangle from yTop to yBottom.
void SelectValues(GraphState &state, int channel, const QRectF &plot, double yTop, double yBottom)
{
    int32_t top = state.AxisTop[channel];
    int32_t bottom = state.AxisBottom[channel];
    const double span = top - bottom;
    // Too narrow an axis to divide: the rectangle is ignored and the present limits are only
    // rounded down to tens.
    if (span < 2) {
        top = FloorToTens(top);
        bottom = FloorToTens(bottom);
    } else {
        const double fromBottom = plot.height() + plot.top();
        // On an axis from 100 to 300 over a plot 1000 high, a rectangle ending 610 below the top
        // reaches down to 178, which gives 170.
        const int32_t newBottom
            = FloorToTens(std::floor((fromBottom - yBottom) / plot.height() * span + bottom));
        // Narrowing to float absorbs tiny calculation errors, so a limit that is whole in
        // principle passes the test below. A whole limit stays as it is, even 255, while 255.4
        // goes up to 260.
        const float high = float((fromBottom - yTop) / plot.height() * span + bottom);
        int32_t newTop = int32_t(std::floor(high));
        if (high != std::floor(high))
            newTop = int32_t(std::floor(std::floor(high) / 10 + 1)) * 10;
        top = newTop;
        bottom = newBottom;
    }
    // Equal limits would leave the axis without height.
    if (top == bottom)
        top += 1;
    state.AxisTop[channel] = top;
    state.AxisBottom[channel] = bottom;
}

DateTime TooltipTime(const GraphState &state, int32_t k)
{
    // The end is tested first, so the only sample of a set of one shows the end time.
    if (k == state.TotalSamples)
        return state.EndTimeValue;
    if (k == 1)
        return state.StartTime;
    return SampleTime(state, k, true);
}

} // namespace

QPointF MoveIntoPlot(QPointF point, const QRectF &plot, bool *clamped)
{
    const QPointF inside(
        std::clamp(point.x(), plot.left(), plot.right()), std::clamp(point.y(), plot.top(), plot.bottom()));
    if (clamped)
        *clamped = inside != point;
    return inside;
}

bool DragSelects(QPointF start, QPointF end, bool pressClamped, bool releaseClamped)
{
    // A drag may start or end outside the plot, but not both.
    return start != end && !(pressClamped && releaseClamped);
}

void SelectRange(GraphState &state, const QRectF &plot, QPointF start, QPointF end)
{
    const double xLeft = std::min(start.x(), end.x()), xRight = std::max(start.x(), end.x());
    const double yTop = std::min(start.y(), end.y()), yBottom = std::max(start.y(), end.y());

    const int32_t shownSpan = state.LastShown - state.FirstShown;
    int32_t first = state.FirstShown, last = state.LastShown;
    if (shownSpan > 1) {
        // The range widens to whole samples. With samples 1 to 101 over 1000 twips, a drag from
        // 253 to 507 gives 26.3 and 51.7, so 26 to 52 are shown.
        first = int32_t(std::floor((xLeft - plot.left()) / plot.width() * shownSpan + state.FirstShown));
        const float right = float((xRight - plot.left()) / plot.width() * shownSpan + state.FirstShown);
        last = int32_t(std::ceil(right));
    }
    if (last == first)
        last += 1;
    state.FirstShown = first;
    state.LastShown = last;
    state.RangeFixed = true;

    // Hidden channels are rescaled as well, so their axes match the selection if they are shown
    // later.
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel)
        SelectValues(state, channel, plot, yTop, yBottom);
    state.DiffAxisFromSelection = true;
}

void ShowNextPage(GraphState &state)
{
    const int32_t span = state.LastShown - state.FirstShown;
    state.FirstShown = state.LastShown + 1;
    state.LastShown = state.FirstShown + span;
    // The last page keeps its full width and overlaps the one before: with 250 samples, 203 to 303
    // becomes 150 to 250.
    if (state.LastShown > state.TotalSamples) {
        state.LastShown = state.TotalSamples;
        state.FirstShown = state.TotalSamples - span;
    }
}

void ShowPreviousPage(GraphState &state)
{
    const int32_t span = state.LastShown - state.FirstShown;
    state.LastShown = state.FirstShown - 1;
    state.FirstShown = state.LastShown - span;
    if (state.FirstShown < 1) {
        state.FirstShown = 1;
        state.LastShown = span + 1;
    }
}

// No value means the pointer is outside, no scale exists or no channel is shown; an empty string
// means that nothing is near enough. The plot must be the one the state's scales were computed
// for.
std::optional<QString> TooltipAt(const GraphSession &session, const QRectF &plot, QPointF point)
{
    const GraphState &s = session.state();
    const bool inside = point.x() > plot.left() && point.x() < plot.right() && point.y() > plot.top()
        && point.y() < plot.bottom();
    if (!inside || s.TwipsPerSample <= 0)
        return std::nullopt;
    const double r = (point.x() - plot.left()) / s.TwipsPerSample;
    const double nearest = std::floor(r + 0.5);
    if (std::abs((r - nearest) * s.TwipsPerSample) > kTooltipReach)
        return QString();

    const int32_t k = std::clamp(s.FirstShown + int32_t(nearest), s.FirstShown, s.LastShown);
    std::optional<QString> text;
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        if (!s.ShownNow[channel])
            continue;
        const int32_t v = session.GetSampleTenths(k, channel);
        const int32_t top = s.AxisTop[channel], bottom = s.AxisBottom[channel];
        const double curveY = (top - v) * s.AxisScale[channel];
        // The first channel within reach wins, in channel order, even if a later curve is nearer.
        if (v >= bottom && v <= top && std::abs((point.y() - plot.top()) - curveY) < kTooltipReach)
            return SampleTooltipText(
                ChannelLabel(channel, session.settings().DiffDirection), TooltipTime(s, k), v);
        text = QString();
    }
    return text;
}
