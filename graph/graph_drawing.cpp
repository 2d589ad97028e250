/*
 * Draws the graph layer by layer from a session's state: white plot area, value axes, time axis,
 * then curves, each over what came before. RedrawGraph measures the font, derives a layout and
 * hands its geometry to DrawGraph, which works out the scales from that geometry's plot area.
 * DrawCurve sorts each sample into inside, above, below or undrawable and passes it to a
 * CurveTracer, which decides what ink joins it to the sample before. The session and its state are
 * only read; the canvas pen is the shared mutable state, so most helpers set it before they draw.
 */
#include "graph/graph_drawing.h"

#include "canvas/canvas.h"
#include "graph/graph_scaling.h"
#include "graph/graph_session.h"
#include "services/bgr_color.h"

#include <cmath>

namespace {

// Two pixels on a 96-dpi screen.
constexpr double kBorderWidth = 30;
// One pixel at 96 dpi is 1440 / 96 = 15 twips.
constexpr double kScreenPointDiameter = 15;
constexpr double kMarkerRadius = 30;
// Up to this span (last − first) every point carries a marker.
constexpr int32_t kMarkedSpan = 100;

const Pen kBlackSolid { Qt::black, 0, LineStyle::Solid };
const Pen kBlackDotted { Qt::black, 0, LineStyle::Dotted };

// Where a sample lies against its axis.
enum class SampleState { Inside = 0, Above = 1, Below = 2, Undrawable = 3 };

// The lead is counted in digit widths, so it follows the font: with digits 100 twips wide a label
// starts 400 twips left of its tick, or 500 in parentheses.
PlacedTimeLabel LabelAt(
    double tickX, const GraphGeometry &geometry, DateTime time, bool parenthesized = false)
{
    const double lead = parenthesized ? kParenthesizedTimeLabelLead : kTimeLabelLead;
    return { tickX - lead * geometry.digitWidth, TimeLabel(time, parenthesized) };
}

// Draws a curve sample by sample: a line joins two samples when either lies
// inside the axis range or they lie on opposite edges; nothing runs along an
// edge, and a sample without a value breaks the curve.
class CurveTracer
{
public:
    // The curve's pen is set once here, so the canvas must not be given another pen while the
    // tracer is in use. The style is held by reference and must outlive the tracer.
    CurveTracer(Canvas &canvas, const CurveStyle &style, const QColor &color, bool markers)
        : m_canvas(canvas)
        , m_style(style)
        , m_markerFill(style.markerFill.isValid() ? style.markerFill : color)
        , m_markers(markers)
    {
        m_canvas.setPen({ color, style.lineWidth, LineStyle::Solid });
    }

    // Samples must come in from left to right without gaps, because each is joined to the one
    // added just before it. The first has no predecessor, so it can only leave a point.
    void add(QPointF position, SampleState state)
    {
        if (m_first) {
            if (state == SampleState::Inside)
                point(position, false);
        } else {
            step(position, state);
        }
        m_first = false;
        m_previous = position;
        m_previousState = state;
    }

private:
    void step(QPointF position, SampleState state)
    {
        using S = SampleState;
        const S from = m_previousState;
        // Neither side of a missing value is joined. An inside sample right after the gap gets a
        // dot of its own, or it would stay invisible if the next sample were missing too.
        if (state == S::Undrawable || from == S::Undrawable) {
            if (from == S::Undrawable && state == S::Inside)
                point(position, false);
            m_penAtPrevious = false;
            return;
        }
        // Both samples lie beyond the same edge, so the curve between them is out of sight.
        // Dropping the pen position makes the next visible line start with a moveTo from the later
        // of the two.
        const bool alongEdge = state == from && state != S::Inside;
        if (alongEdge) {
            m_penAtPrevious = false;
            return;
        }
        // Positions beyond the range already lie on the edge, so going from inside to above draws
        // a line to the top edge at the new sample's x, and going from above to below crosses the
        // full height.
        lineFromPrevious(position);
        if (state == S::Inside)
            point(position, true);
    }

    void lineFromPrevious(QPointF position)
    {
        // While lines follow one another the pen already rests on the previous sample; moveTo is
        // needed only after a break or at the start.
        if (!m_penAtPrevious)
            m_canvas.moveTo(m_previous);
        m_canvas.lineTo(position);
        m_penAtPrevious = true;
    }

    // A point ends or stands alone; where a line arrives, the line has already
    // inked it, so only a lone point needs its dot.
    void point(QPointF position, bool lineArrives)
    {
        if (!lineArrives)
            m_canvas.dot(position, m_style.pointDiameter);
        if (m_markers)
            m_canvas.circle(position, m_style.markerRadius, m_markerFill);
    }

    Canvas &m_canvas;
    const CurveStyle &m_style;
    QColor m_markerFill;
    bool m_markers;
    bool m_first = true;
    bool m_penAtPrevious = false;
    QPointF m_previous;
    SampleState m_previousState = SampleState::Undrawable;
};

} // namespace

CurveStyle ScreenCurveStyle()
{
    return { kScreenPointDiameter, kMarkerRadius, QColor(Qt::black), 0 };
}

// The fill comes first, as it would cover the border. The pen is left thin, black and solid.
void DrawPlotArea(Canvas &canvas, const QRectF &plot)
{
    canvas.fillRect(plot, Qt::white);
    canvas.setPen({ Qt::black, kBorderWidth, LineStyle::Solid });
    canvas.outlineRect(QRectF(plot.left() + 1, plot.top() + 1, plot.width() - 1, plot.height() - 1));
    canvas.setPen(kBlackSolid);
}

void DrawValueAxis(
    Canvas &canvas, const GraphState &state, int channel, const GraphGeometry &geometry, const QString &title)
{
    const double x = geometry.labelColumn[size_t(channel)];
    const QRectF &plot = geometry.plot;
    canvas.setPen(kBlackSolid);
    canvas.text({ x, geometry.titleY }, title);
    canvas.text({ x, geometry.unitY }, AxisUnitText());
    canvas.text({ x, geometry.topValueY }, AxisValueText(state.AxisTop[channel]));
    canvas.text({ x, geometry.bottomValueY }, AxisValueText(state.AxisBottom[channel]));

    // Rounded down to whole twips, so lines sit slightly above the exact fractions: a plot 1003
    // high in five divisions gives 200, and the fourth line lies 800 below the top instead of
    // 802.4.
    const double division = std::floor(plot.height() / kValueDivisions);
    const double lowest = plot.bottom() - plot.height() / kValueDivisions;
    for (int k = 1; k < kValueDivisions; ++k) {
        const double y = plot.top() + k * division;
        if (y > lowest)
            break;
        canvas.setPen(kBlackDotted);
        canvas.line({ plot.left(), y }, { plot.right(), y });
        canvas.setPen(kBlackSolid);
        canvas.text({ x, y - geometry.gridLabelRaise },
            AxisValueText(state.AxisTop[channel] - k * state.AxisStep[channel]));
    }
}

std::vector<TimeTick> TimeTicks(const QRectF &plot, double samplePitch, int32_t firstShown, int32_t timeStep)
{
    std::vector<TimeTick> ticks;
    // The rounded step is added again and again, so ticks can drift from the exact sample
    // positions: a pitch of 1.26 with 10 samples per tick steps by 13, not 12.6. A step below 1
    // must return here, since x would never advance in the loop.
    const int32_t step = Nearest(samplePitch * timeStep);
    if (step < 1)
        return ticks;
    int32_t sample = firstShown + timeStep;
    for (int32_t x = Nearest(samplePitch * timeStep + plot.left()); x <= plot.right() - 1; x += step) {
        ticks.push_back({ double(x), sample });
        sample += timeStep;
    }
    return ticks;
}

QList<PlacedTimeLabel> ScreenTimeLabels(
    const GraphState &state, const GraphGeometry &geometry, const std::vector<TimeTick> &ticks)
{
    const QRectF &plot = geometry.plot;
    QList<PlacedTimeLabel> labels;
    // The two end labels are placed unconditionally and come first in the list; the tick labels
    // follow from left to right.
    labels.append(LabelAt(plot.left(), geometry, SampleTime(state, state.FirstShown, false)));
    if (state.LastShown < state.TotalSamples)
        labels.append(LabelAt(plot.right(), geometry, SampleTime(state, state.LastShown, false)));
    else
        labels.append(LabelAt(plot.right(), geometry, state.EndTimeValue, EndMismatch(state, false)));

    // Keeps tick labels from running into the end labels. With digits 100 twips wide, a tick must
    // lie more than 1000 twips from both ends.
    const double margin = kTickLabelMargin * geometry.digitWidth;
    for (const TimeTick &tick : ticks) {
        if (tick.x - margin > plot.left() && tick.x + margin < plot.right())
            labels.append(LabelAt(tick.x, geometry, SampleTime(state, tick.sample, false)));
    }
    return labels;
}

void DrawTimeAxis(Canvas &canvas, const GraphGeometry &geometry, const std::vector<TimeTick> &ticks,
    const QList<PlacedTimeLabel> &labels)
{
    const QRectF &plot = geometry.plot;
    canvas.setPen(kBlackDotted);
    for (const TimeTick &tick : ticks)
        canvas.line({ tick.x, plot.top() }, { tick.x, plot.bottom() });
    canvas.setPen(kBlackSolid);
    for (const PlacedTimeLabel &label : labels) {
        canvas.text({ label.x, geometry.dateY }, label.text.date);
        canvas.text({ label.x, geometry.timeY }, label.text.time);
    }
}

void DrawCurve(Canvas &canvas, const GraphSession &session, int channel, const QRectF &plot, CurveScale scale,
    const CurveStyle &style)
{
    const GraphState &s = session.state();
    // Nothing to draw when the shown range starts after the last sample, as with an empty data
    // set.
    if (s.TotalSamples < s.FirstShown)
        return;
    const int32_t top = s.AxisTop[channel];
    const int32_t bottom = s.AxisBottom[channel];
    CurveTracer tracer(
        canvas, style, ColorFromBgr(s.PlotColor[channel]), s.LastShown - s.FirstShown <= kMarkedSpan);
    for (int32_t k = s.FirstShown; k <= s.LastShown; ++k) {
        const double x = plot.left() + (k - s.FirstShown) * scale.samplePitch;
        const int32_t v = session.GetSampleTenths(k, channel);
        // Missing values must be sorted out before the comparisons, which would otherwise take
        // them for samples beyond an edge. The y given here is never drawn, because the tracer
        // joins nothing to an undrawable sample.
        if (v == kNoSampleValue || !IsDrawable(v))
            tracer.add({ x, plot.top() }, SampleState::Undrawable);
        else if (v > top)
            tracer.add({ x, plot.top() }, SampleState::Above);
        else if (v < bottom)
            tracer.add({ x, plot.bottom() }, SampleState::Below);
        else
            tracer.add({ x, scale.valueScale * (top - v) + plot.top() }, SampleState::Inside);
    }
}

void DrawGraph(
    Canvas &canvas, const GraphSession &session, const GraphGeometry &geometry, const CurveStyle &style)
{
    const GraphState &s = session.state();
    const PlotScales scales = PlotScalesFor(s, geometry.plot.size());
    canvas.setFont(GraphFont());
    DrawPlotArea(canvas, geometry.plot);
    // A value axis needs the channel shown both now and at opening, whereas the curve loop below
    // asks only for now.
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        if (s.ShownNow[channel] && s.ShownAtOpen[channel])
            DrawValueAxis(canvas, s, channel, geometry, AxisTitleText(channel));
    }
    const std::vector<TimeTick> ticks
        = TimeTicks(geometry.plot, scales.twipsPerSample, s.FirstShown, s.TimeStep);
    DrawTimeAxis(canvas, geometry, ticks, ScreenTimeLabels(s, geometry, ticks));
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        if (s.ShownNow[channel])
            DrawCurve(canvas, session, channel, geometry.plot,
                { scales.twipsPerSample, scales.axisScale[size_t(channel)] }, style);
    }
}

GraphLayout RedrawGraph(const GraphSession &session, Canvas &canvas, QPointF origin, QSizeF picture)
{
    // The text is measured on the target canvas itself, so the layout fits the font as that
    // surface renders it.
    const GraphLayout layout = ScreenLayout(picture, MeasureGraphText(canvas));
    DrawGraph(canvas, session, ScreenGeometry(layout, origin), ScreenCurveStyle());
    return layout;
}
