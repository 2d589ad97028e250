/*
 * Draws the curves of two temperature channels on a plot, with a dotted grid over them and labels
 * on two separate strips. redraw paints the curves from nothing, while addNewest adds the last
 * sample and repairs the grid where it drew; both place samples through a PointMap, built for the
 * automatic or the fixed range. m_drawnScales and m_shownLabels remember what the picture and the
 * strips show, and a difference from the current state leads to a wider redraw. Samples are
 * numbered from 1 to KeptCount.
 */
#include "monitor/monitor_graph.h"

#include "monitor/monitor_session.h"
#include "services/bgr_color.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kDegrees = QStringLiteral("℃");
const QString kDigit = QStringLiteral("0");
constexpr int kEmptyGridLines = 5; // an empty graph shows the width in fifths
constexpr double kTemperatureLabelX = 5;
// Time labels start this many digit widths left of their grid line; the last
// one, at the right edge, further left so that it stays whole.
constexpr double kLabelOffsetDigits = 4;
constexpr double kLastDateOffsetDigits = 7.5;
constexpr double kLastTimeOffsetDigits = 6;

const Pen kGridPen { Qt::black, 0, LineStyle::Dotted };
const Pen kMarkPen { Qt::black, 1, LineStyle::Solid };

// Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
double Round(double value)
{
    return std::nearbyint(value);
}

// Any number but 1 means the second channel. The callers ask HasValue first, so a sample without a
// value is never plotted.
double ChannelValue(const MonitorDataRow &row, int channel)
{
    return channel == 1 ? row.Ch1Value : row.Ch2Value;
}

Pen CurvePen(const MonitorGraphSettings &settings, int channel)
{
    return { ColorFromBgr(channel == 1 ? settings.ColorCh1 : settings.ColorCh2), 1, LineStyle::Solid };
}

// Where a sample lies: x = (i - firstSample) × pixels per sample; y = origin −
// (mult × v − reference, to whole units) × pixels per unit; whole pixels.
struct PointMap {
    // The sample that lies at x = 0.
    int firstSample = 1;
    double pixelsPerSample = 0;
    double origin = 0;
    double reference = 0;
    int mult = 1;
    double pixelsPerUnit = 0;

    double x(int i) const { return Round((i - firstSample) * pixelsPerSample); }
    // Larger values lie higher, at a smaller y. With mult 10, reference 250, origin 100 and 4
    // pixels per unit, 25.3 is 253 units, 3 above the reference, and y is 100 - 12 = 88. The inner
    // rounding removes the floating-point remainder of mult × value before it is scaled up to
    // pixels.
    double y(double value) const { return Round(origin - Round(mult * value - reference) * pixelsPerUnit); }
    QPointF at(int i, double value) const { return { x(i), y(value) }; }
};

// Black lines over the full height at the samples taken at a stop.
void DrawStopMarks(Canvas &plot, const MonitorDataSet &data, const PointMap &map, int first, int last)
{
    plot.setPen(kMarkPen);
    for (int i = first; i <= last; ++i) {
        if (KeptRow(data, i).Mark == 2)
            plot.line({ map.x(i), 0 }, { map.x(i), plot.size().height() });
    }
}

// Each channel as polylines through its valid samples, broken where it has none.
void DrawCurves(
    Canvas &plot, const MonitorGraphInput &in, const PointMap &map, int first, int last, bool dots)
{
    for (int channel : { 1, 2 }) {
        plot.setPen(CurvePen(in.settings, channel));
        // Starts anew for each channel, or the second curve would be joined to the end of the
        // first.
        bool joined = false;
        for (int i = first; i <= last; ++i) {
            const MonitorDataRow &row = KeptRow(in.data, i);
            if (!HasValue(row, channel)) {
                joined = false;
                continue;
            }
            const QPointF point = map.at(i, ChannelValue(row, channel));
            // The first valid sample after a gap only sets the starting point; the line begins
            // with the sample after it.
            if (joined)
                plot.lineTo(point);
            else
                plot.moveTo(point);
            if (dots)
                plot.dot(point, MonitorGraph::kDotDiameter);
            joined = true;
        }
    }
    // The canvas is handed back with the black mark pen, not with the colour of the last channel.
    plot.setPen(kMarkPen);
}

// What sample n adds to a picture that holds samples first..n-1.
void DrawNewest(Canvas &plot, const MonitorGraphInput &in, const PointMap &map, int first, int n, bool dot)
{
    if (n > first)
        DrawStopMarks(plot, in.data, map, n, n);
    for (int channel : { 1, 2 }) {
        const MonitorDataRow &row = KeptRow(in.data, n);
        if (!HasValue(row, channel))
            continue;
        plot.setPen(CurvePen(in.settings, channel));
        const QPointF point = map.at(n, ChannelValue(row, channel));
        // A segment needs a value at both ends. Testing n > first before the row lookup keeps n -
        // 1 from reaching in front of the first sample.
        if (n > first && HasValue(KeptRow(in.data, n - 1), channel))
            plot.line(map.at(n - 1, ChannelValue(KeptRow(in.data, n - 1), channel)), point);
        // The first sample has no segment, so it gets a dot even where dots are otherwise off.
        if (dot || n == first)
            plot.dot(point, MonitorGraph::kDotDiameter);
    }
    plot.setPen(kMarkPen);
}

// The columns that sample n's segment, dot and stop mark may touch.
QRectF NewestArea(const Canvas &plot, const PointMap &map, int n)
{
    // Half a dot and two more pixels on each side. With a dot of 4 pixels the margin is 4, and
    // samples at x = 100 and 110 give the columns 96 to 114. The area reaches back to sample n - 1
    // because the new segment starts there.
    constexpr double kMargin = MonitorGraph::kDotDiameter / 2 + 2;
    const double left = map.x(n - 1) - kMargin;
    return { left, 0, map.x(n) + kMargin - left, plot.size().height() };
}

// A horizontal line across the plot at each channel's value of sample i.
void DrawLevels(Canvas &plot, const MonitorGraphInput &in, const PointMap &map, int i)
{
    const MonitorDataRow &row = KeptRow(in.data, i);
    for (int channel : { 1, 2 }) {
        if (!HasValue(row, channel))
            continue;
        plot.setPen(CurvePen(in.settings, channel));
        const double y = map.y(ChannelValue(row, channel));
        plot.line({ 0, y }, { plot.size().width(), y });
    }
    plot.setPen(kMarkPen);
}

// The fixed range of the settings with the map that follows from it. The spans may be zero or
// negative, so the functions that draw with the map test degreeSpan first.
struct FixedRange {
    int sampleSpan; // XEndNo - XStartNo
    int degreeSpan; // YTop - YBottom
    PointMap map;
};

// The map's origin stays 0, which puts YTop on the upper edge. Samples 1 to 101 on 500 pixels lie
// 5 pixels apart; 50 to 0 degrees at 10 units per degree on 400 pixels makes 0.8 pixels per unit,
// so 25 degrees lies at y = 250 × 0.8 = 200.
FixedRange FixedRangeOf(const Canvas &plot, const MonitorGraphInput &in)
{
    const MonitorGraphSettings &s = in.settings;
    FixedRange range { s.XEndNo - s.XStartNo, s.YTop - s.YBottom, {} };
    const int mult = UnitsPerDegree(in.data.Header.Resolution);
    const double width = plot.size().width();
    range.map.firstSample = s.XStartNo;
    // A span of 0 would divide by zero; a span of 1 puts its second sample on the right edge.
    range.map.pixelsPerSample = range.sampleSpan < 2 ? width : width / range.sampleSpan;
    range.map.reference = double(mult) * s.YTop;
    range.map.mult = mult;
    range.map.pixelsPerUnit = plot.size().height() / (double(range.degreeSpan) * mult);
    return range;
}

// The two-line label of a time, its lines starting the given widths left of
// x; returns where the label ends.
double DrawTimeLabel(Canvas &strip, double x, DateTime time, double dateOffset, double timeOffset)
{
    const QString date = MonitorDateText(time), clock = MonitorClockText(time);
    strip.text({ x - dateOffset, 0 }, date);
    strip.text({ x - timeOffset, strip.textHeight() }, clock);
    // Either line may reach further right, as they can start at different offsets.
    return std::max(x - dateOffset + strip.textWidth(date), x - timeOffset + strip.textWidth(clock));
}

// Vertical grid lines every `spacing` pixels; line k is labelled with the time
// of sample firstLabelled + k × step while that sample exists.
struct TimeGrid {
    double spacing;
    int step;
    int firstLabelled;
    // How far the clock line of the last label moves left, in digit widths; the date line has the
    // same offset in both ranges.
    double lastTimeOffsetDigits;
    double labelledUpTo; // where the label at the left edge ends
};

TimeGrid AutoTimeGrid(const XScale &x)
{
    return { x.LabelSpacing, x.LabelStep, 1, kLastTimeOffsetDigits, 0 };
}

TimeGrid FixedTimeGrid(const Canvas &plot, const FixedRange &range, int xStart)
{
    const int sampleStep = FixedSampleStep(range.sampleSpan);
    // For spans below 3 a single line on the right edge is enough.
    const double spacing
        = range.sampleSpan < 3 ? plot.size().width() : sampleStep * range.map.pixelsPerSample;
    // The date's offset serves for the clock as well, so both lines of the last label start at the
    // same x.
    return { spacing, sampleStep, xStart, kLastDateOffsetDigits, 0 };
}

// The fixed range labels its first sample once a sample follows it.
bool FixedStartLabelled(const MonitorGraphSettings &s, int n)
{
    // A range starting at sample 5 gets its first label when sample 6 exists.
    return s.XStartNo >= 1 && s.XStartNo < n;
}

// How many of the vertical lines have their sample among the n. Counting past
// the last line would only draw the same labels again, so a bound above it will do.
int LabelledLines(const TimeGrid &grid, double width, int n)
{
    // Written as a negated test so that a spacing that is not a number is refused too.
    if (!(grid.spacing > 0) || n < grid.firstLabelled)
        return 0;
    // Without a step there is nothing to divide by. Returning n makes the labels count as changed
    // with each new sample.
    if (grid.step < 1)
        return n;
    return std::min((n - grid.firstLabelled) / grid.step, int(width / grid.spacing) + 1);
}

// Lines outside area are left out: it holds the plot's clip, so they would not show.
void DrawTimeGrid(Canvas &plot, const MonitorLabelStrips *strips, const MonitorGraphInput &in, TimeGrid grid,
    const QRectF &area)
{
    // A spacing of 0 would keep the loop below from ever ending.
    if (!(grid.spacing > 0))
        return;
    const double width = plot.size().width();
    const double digit = strips ? strips->time.textWidth(kDigit) : 0;
    plot.setPen(kGridPen);
    for (int k = 1; k * grid.spacing <= width; ++k) {
        // Computed from k each time instead of added up, so the rounding of one line does not
        // shift the next.
        const double x = Round(k * grid.spacing);
        // One pixel is allowed on each side for lines just at the border of the area.
        if (x >= area.left() - 1 && x <= area.right() + 1)
            plot.line({ x, 0 }, { x, plot.size().height() });
        const int sample = k * grid.step + grid.firstLabelled;
        // Skips only the label: the grid goes on to the right of the newest sample.
        if (!strips || sample < 1 || sample > in.data.Header.KeptCount)
            continue;
        // With digits 8 pixels wide on a plot of 500, the line at 480 is the last, since 480 + 32
        // passes the edge. Its date then starts at 480 - 60 = 420 instead of 448.
        const bool last = x + kLabelOffsetDigits * digit >= width;
        const double dateOffset = (last ? kLastDateOffsetDigits : kLabelOffsetDigits) * digit;
        const double timeOffset = (last ? grid.lastTimeOffsetDigits : kLabelOffsetDigits) * digit;
        // Grid lines may lie closer than a label is wide: a label that would
        // run into the one before it is left out.
        if (x - std::max(dateOffset, timeOffset) >= grid.labelledUpTo + digit)
            grid.labelledUpTo
                = DrawTimeLabel(strips->time, x, KeptRow(in.data, sample).Time, dateOffset, timeOffset);
        if (last)
            break;
    }
}

// A dotted line across the plot at y, with its label on the temperature strip.
void DrawLevelLine(Canvas &plot, const MonitorLabelStrips *strips, double y, const QString &label)
{
    plot.line({ 0, y }, { plot.size().width(), y });
    // Lines beyond the plot's bottom are cut off, and so are their labels.
    if (strips && y <= plot.size().height())
        strips->temperature.text({ kTemperatureLabelX, y }, label);
}

} // namespace

QString AutoRangeLabel(int units, int mult)
{
    // The 'g' format drops trailing zeros: with mult 10, 253 units read "25.3℃" and 250 read
    // "25℃".
    return QString::number(units / double(mult), 'g', 15) + kDegrees;
}

QString FixedRangeTopLabel(int yTop, int mult)
{
    return (mult == 10 ? QStringLiteral("%1.0").arg(yTop) : QString::number(yTop)) + kDegrees;
}

QString FixedRangeLabel(int yTop, int k, int unitStep, int mult)
{
    return (mult == 10 ? QString::number((yTop * 10 - k * unitStep) / 10.0, 'f', 1)
                       : QString::number(yTop - k * unitStep))
        + kDegrees;
}

QString MonitorDateText(DateTime time)
{
    return time.date().toString(QStringLiteral("yy/MM/dd"));
}

QString MonitorClockText(DateTime time)
{
    return time.time().toString(QStringLiteral("hh:mm:ss"));
}

const QColor MonitorGraph::kBackground = Qt::white;

MonitorGraph::MonitorGraph(QColor stripBackground)
    : m_stripBackground(stripBackground)
{
}

// Needs only the header, the settings, the running flag and the plot size, not the rows, so it can
// be worked out again for each new sample and compared with the drawn scales.
MonitorGraph::AutoScales MonitorGraph::autoScales(const Canvas &plot, const MonitorGraphInput &in) const
{
    const MonitorDataHeader &h = in.data.Header;
    // While samples still arrive the time axis is not fitted to the width, whatever the setting
    // says.
    const bool fit = in.settings.FitOnStop && !in.running;
    return { ComputeYScale(AutoRangeExtremes(h), UnitsPerDegree(h.Resolution), plot.size().height()),
        ComputeXScale(h.KeptCount, plot.size().width(), fit) };
}

namespace {

PointMap AutoMap(const Canvas &plot, const YScale &y, const XScale &x, int mult)
{
    PointMap map;
    map.pixelsPerSample = x.PixelsPerSample;
    // Cut to a whole pixel exactly as the centre line of the grid is, so that a value of
    // CentreUnits lies on that line. A height of 301 gives 150 in both places.
    map.origin = int(plot.size().height()) / 2;
    map.reference = y.CentreUnits;
    map.mult = mult;
    map.pixelsPerUnit = y.PixelsPerUnit;
    return map;
}

} // namespace

// Paints the curves without the grid. Clearing the plot wipes the grid as well, so
// drawGridAndLabels has to follow.
void MonitorGraph::redraw(Canvas &plot, const MonitorGraphInput &in)
{
    if (in.settings.AutoRange)
        redrawAuto(plot, in);
    else
        redrawFixed(plot, in);
}

void MonitorGraph::redrawAuto(Canvas &plot, const MonitorGraphInput &in)
{
    const int n = in.data.Header.KeptCount;
    // An empty data set leaves the canvas as it was, without clearing it.
    if (n == 0 || !in.settings.AutoRange)
        return;
    plot.clear(kBackground);
    const AutoScales scales = autoScales(plot, in);
    m_drawnScales = scales;
    // The grid went with the old picture. With no remembered labels, addNewest draws grid and
    // strips in full.
    m_shownLabels.reset();
    const PointMap map = AutoMap(plot, scales.y, scales.x, UnitsPerDegree(in.data.Header.Resolution));
    // One sample makes no curve, so its values are shown as lines across the plot.
    if (n == 1) {
        DrawLevels(plot, in, map, 1);
        return;
    }
    DrawStopMarks(plot, in.data, map, 1, n);
    DrawCurves(plot, in, map, 1, n, n < kDotsBelowSamples);
}

void MonitorGraph::redrawFixed(Canvas &plot, const MonitorGraphInput &in)
{
    const MonitorGraphSettings &s = in.settings;
    const int n = in.data.Header.KeptCount;
    // Before the range begins the previous picture stays.
    if (n < s.XStartNo)
        return;
    plot.clear(kBackground);
    forgetPicture();
    const FixedRange range = FixedRangeOf(plot, in);
    // The plot is already cleared here, so a range without height or one starting before sample 1
    // shows as blank.
    if (range.degreeSpan < 1 || s.XStartNo < 1)
        return;
    // A range of one sample has no width to draw a curve in. That sample exists, since n has
    // reached XStartNo.
    if (range.sampleSpan <= 0) {
        DrawLevels(plot, in, range.map, s.XStartNo);
        return;
    }
    // With the range ending at 100 and 40 samples kept, drawing stops at 40, so no row is asked
    // for that does not exist.
    const int last = std::min(s.XEndNo, n);
    DrawStopMarks(plot, in.data, range.map, s.XStartNo, last);
    DrawCurves(plot, in, range.map, s.XStartNo, last, range.sampleSpan < kDotsBelowSamples);
}

// Returns the part of the plot it drew on, which addNewest uses to repair the grid: empty when
// nothing was drawn, the whole plot after a redraw.
QRectF MonitorGraph::plotNewest(Canvas &plot, const MonitorGraphInput &in)
{
    if (!in.settings.AutoRange)
        return plotNewestFixed(plot, in);
    const int n = in.data.Header.KeptCount;
    if (n == 0)
        return {};
    const AutoScales scales = autoScales(plot, in);
    // New scales move the points already drawn, so adding one segment would not do.
    if (m_drawnScales != scales) {
        redrawAuto(plot, in);
        return { QPointF(0, 0), plot.size() };
    }
    const PointMap map = AutoMap(plot, scales.y, scales.x, UnitsPerDegree(in.data.Header.Resolution));
    DrawNewest(plot, in, map, 1, n, n < kDotsBelowSamples);
    return NewestArea(plot, map, n);
}

QRectF MonitorGraph::plotNewestFixed(Canvas &plot, const MonitorGraphInput &in)
{
    const MonitorGraphSettings &s = in.settings;
    const int n = in.data.Header.KeptCount;
    const FixedRange range = FixedRangeOf(plot, in);
    // Samples before or after the range add nothing. The map is used only past this test, as a
    // degree span below 1 gives no usable scale.
    if (n < s.XStartNo || n > s.XEndNo || s.XStartNo < 1 || range.degreeSpan < 1)
        return {};
    DrawNewest(plot, in, range.map, s.XStartNo, n, range.sampleSpan < kDotsBelowSamples);
    return NewestArea(plot, range.map, n);
}

void MonitorGraph::addNewest(Canvas &plot, const MonitorLabelStrips &strips, const MonitorGraphInput &in)
{
    // Has to come before the comparison with m_shownLabels: a redraw in here resets them, and the
    // grid is then drawn over the whole plot.
    const QRectF drawn = plotNewest(plot, in);
    const LabelState state = labelState(plot, in);
    if (!m_shownLabels || m_shownLabels->grid != state.grid) {
        drawGridAndLabels(plot, &strips, in);
        return;
    }
    // The grid lines are in place at this point; only which of them carry a label, or what the
    // labels say, may differ.
    const bool labelsChanged = *m_shownLabels != state;
    if (drawn.isEmpty() && !labelsChanged)
        return;
    // The grid lies over the curves: drawn again where the sample drew, the
    // plot is as a whole redraw leaves it.
    plot.setClip(drawn);
    // The strips are passed only when their labels changed. Otherwise they keep their content, and
    // m_shownLabels stays valid for them.
    drawGridAndLabelsOver(plot, labelsChanged ? &strips : nullptr, in, drawn);
    plot.clearClip();
}

// Describes what the grid and the strips would show for this input without drawing it. It uses the
// same helpers as the drawing, so the comparison in addNewest matches what is drawn.
MonitorGraph::LabelState MonitorGraph::labelState(const Canvas &plot, const MonitorGraphInput &in) const
{
    const MonitorGraphSettings &s = in.settings;
    const MonitorDataHeader &h = in.data.Header;
    const int n = h.KeptCount;
    LabelState state;
    // The grid part gathers what places the lines. The empty braces stand for the scales, which
    // are filled in below for the automatic range only.
    state.grid = { s.AutoRange, n == 0, UnitsPerDegree(h.Resolution), plot.size(), {}, s.XStartNo, s.XEndNo,
        s.YTop, s.YBottom };
    if (n == 0)
        return state;
    state.firstNo = h.FirstNo;
    if (s.AutoRange) {
        state.grid.scales = autoScales(plot, in);
        state.startLabelled = true;
        state.labelledLines = LabelledLines(AutoTimeGrid(state.grid.scales.x), plot.size().width(), n);
    } else {
        state.startLabelled = FixedStartLabelled(s, n);
        const TimeGrid grid = FixedTimeGrid(plot, FixedRangeOf(plot, in), s.XStartNo);
        state.labelledLines = LabelledLines(grid, plot.size().width(), n);
    }
    return state;
}

// Removes every label, so whoever calls this has to write all of them again, the ones on the left
// and upper edges included.
void MonitorGraph::clearStrips(const MonitorLabelStrips &strips) const
{
    strips.temperature.clear(m_stripBackground);
    strips.time.clear(m_stripBackground);
    strips.temperature.setPen(kMarkPen);
    strips.time.setPen(kMarkPen);
}

void MonitorGraph::drawGridAndLabels(
    Canvas &plot, const MonitorLabelStrips *strips, const MonitorGraphInput &in)
{
    drawGridAndLabelsOver(plot, strips, in, { QPointF(0, 0), plot.size() });
}

void MonitorGraph::drawGridAndLabelsOver(
    Canvas &plot, const MonitorLabelStrips *strips, const MonitorGraphInput &in, const QRectF &area)
{
    // Recorded only when the strips are drawn too, as a pass over the plot alone changes no label.
    if (strips)
        m_shownLabels = labelState(plot, in);
    if (!in.settings.AutoRange) {
        drawGridAndLabelsFixed(plot, strips, in, area);
        return;
    }
    const MonitorDataHeader &h = in.data.Header;
    const double width = plot.size().width();
    const double height = plot.size().height();
    plot.setPen(kGridPen);
    if (h.KeptCount == 0) {
        // The edges need no line, so q runs from 1 to 4: a width of 500 gives lines at 100, 200,
        // 300 and 400. The strips are not touched.
        for (int q = 1; q < kEmptyGridLines; ++q) {
            const double x = Round(width * q / kEmptyGridLines);
            plot.line({ x, 0 }, { x, height });
        }
        plot.setPen(kMarkPen);
        return;
    }
    if (strips)
        clearStrips(*strips);

    const AutoScales scales = autoScales(plot, in);
    const int mult = UnitsPerDegree(h.Resolution);
    const double half = int(height) / 2;
    const auto label = [&](int units) { return AutoRangeLabel(units, mult); };
    plot.setPen(kGridPen);
    DrawLevelLine(plot, strips, half, label(scales.y.CentreUnits));
    const double spacing = scales.y.LabelSpacing;
    // Lines go outwards from the centre, labels rising upwards and falling downwards. With height
    // 300, spacing 50, centre 250 units, step 5 and mult 10, the first lines lie at y = 100 with
    // "25.5℃" and at y = 200 with "24.5℃". The spacing test stands in the condition because a
    // spacing of 0 would never end the loop.
    for (int j = 1; spacing > 0 && half - j * spacing >= 0; ++j)
        DrawLevelLine(
            plot, strips, Round(half - j * spacing), label(scales.y.CentreUnits + j * scales.y.LabelStep));
    // Runs past the bottom edge, as j × spacing is measured from the centre; DrawLevelLine leaves
    // out the labels there.
    for (int j = 1; spacing > 0 && j * spacing <= height; ++j)
        DrawLevelLine(
            plot, strips, Round(half + j * spacing), label(scales.y.CentreUnits - j * scales.y.LabelStep));

    // Not const: the end of the label at the left edge is entered first, so that DrawTimeGrid can
    // drop a label that would run into it.
    TimeGrid timeGrid = AutoTimeGrid(scales.x);
    if (strips)
        timeGrid.labelledUpTo = DrawTimeLabel(strips->time, 0, KeptRow(in.data, 1).Time, 0, 0);
    DrawTimeGrid(plot, strips, in, timeGrid, area);
    plot.setPen(kMarkPen);
}

void MonitorGraph::drawGridAndLabelsFixed(
    Canvas &plot, const MonitorLabelStrips *strips, const MonitorGraphInput &in, const QRectF &area)
{
    const MonitorGraphSettings &s = in.settings;
    const int n = in.data.Header.KeptCount;
    const FixedRange range = FixedRangeOf(plot, in);
    // Leaves the plot and the strips as they are when the range has no height or there is no
    // sample.
    if (range.degreeSpan < 1 || n == 0)
        return;
    const int mult = range.map.mult;
    // The step is chosen in units, not degrees: 50 degrees at mult 10 are 500 units.
    const int unitStep = FixedUnitStep(range.degreeSpan * mult);
    if (strips) {
        clearStrips(*strips);
        strips->temperature.text({ kTemperatureLabelX, 0 }, FixedRangeTopLabel(s.YTop, mult));
    }
    plot.setPen(kGridPen);
    const double spacing = unitStep * range.map.pixelsPerUnit;
    for (int k = 1; spacing > 0 && k * spacing <= plot.size().height(); ++k)
        DrawLevelLine(plot, strips, Round(k * spacing), FixedRangeLabel(s.YTop, k, unitStep, mult));

    TimeGrid timeGrid = FixedTimeGrid(plot, range, s.XStartNo);
    // The same condition that labelState records. It also guarantees that the row of XStartNo
    // exists.
    if (strips && FixedStartLabelled(s, n))
        timeGrid.labelledUpTo = DrawTimeLabel(strips->time, 0, KeptRow(in.data, s.XStartNo).Time, 0, 0);
    DrawTimeGrid(plot, strips, in, timeGrid, area);
    plot.setPen(kMarkPen);
}
