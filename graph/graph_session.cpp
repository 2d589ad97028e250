/*
 * Keeps one logged data set together with the window state derived from it. Opening fills the
 * state from the header and the graph settings; a frame then fixes the shown range, writes its
 * statistics into the graph settings and builds the axes from those stored figures. Settling the
 * range afterwards gives each axis a height, which the scales divide by, so the scales come last.
 * The operator's changes only store their value and mark the graph edited, so statistics and axes
 * stay as they were until recompute or prepareFrame runs.
 */
#include "graph/graph_session.h"

#include "core/temperature.h"
#include "documents/channel_statistics.h"
#include "graph/graph_scaling.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Row numbers of the extremes of a channel without usable samples.
constexpr int32_t kNoExtremeRow = 32767;
constexpr int32_t kTenthsPerDegree = 10;

// Axis and sample values are compared as whole tenths, so 25.34 degrees becomes 253.
int32_t Tenths(double degrees)
{
    return Nearest(degrees * kTenthsPerDegree);
}

// The difference has no integral.
constexpr double kNoIntegral = 0;

// References into the graph settings, so that one function can fill the fields of either channel
// or of the difference. It is built for a single call and must not outlive the settings it points
// into.
struct ExtremeFields {
    double &max, &min, &average;
    int32_t &maxNo, &minNo;
};

void StoreExtremes(const ChannelStatistics &statistics, double resolution, ExtremeFields fields)
{
    // Without samples the extremes are zero, and computeAxes takes them as 0.0 like measured
    // values; the row number is what marks them as absent.
    if (!statistics.any) {
        fields.max = fields.min = fields.average = 0;
        fields.maxNo = fields.minNo = kNoExtremeRow;
        return;
    }
    fields.max = statistics.max, fields.maxNo = statistics.maxNo;
    fields.min = statistics.min, fields.minNo = statistics.minNo;
    fields.average = statistics.average(resolution);
}

} // namespace

// Any channel number other than Ch1 and Ch2 selects the difference's field, so a wrong number is
// not caught here. The colour and note lookups follow the same rule.
int32_t &ShowField(GraphSettings &settings, int channel)
{
    return channel == GraphChannel::Ch1 ? settings.ShowCh1
        : channel == GraphChannel::Ch2  ? settings.ShowCh2
                                        : settings.ShowDiff;
}

int32_t &ColorField(GraphSettings &settings, int channel)
{
    return channel == GraphChannel::Ch1 ? settings.Ch1Color
        : channel == GraphChannel::Ch2  ? settings.Ch2Color
                                        : settings.DiffColor;
}

QString &NoteField(GraphSettings &settings, int channel)
{
    return channel == GraphChannel::Ch1 ? settings.Ch1Note
        : channel == GraphChannel::Ch2  ? settings.Ch2Note
                                        : settings.DiffNote;
}

int32_t ShowField(const GraphSettings &settings, int channel)
{
    // The cast only reaches the lookup above; the field is read and returned as a copy, so the
    // constant settings are not changed.
    return ShowField(const_cast<GraphSettings &>(settings), channel);
}

int32_t ColorField(const GraphSettings &settings, int channel)
{
    return ColorField(const_cast<GraphSettings &>(settings), channel);
}

QString NoteField(const GraphSettings &settings, int channel)
{
    return NoteField(const_cast<GraphSettings &>(settings), channel);
}

// Only takes over the data. The state stays at its defaults until open() runs, so call that before
// any computation.
GraphSession::GraphSession(LoggedDataSet data)
    : m_data(std::move(data))
{
}

void GraphSession::open()
{
    const LoggedDataHeader &header = m_data.Header;
    const GraphSettings &settings = m_data.Graph;
    m_state.TotalSamples = header.DataCount;
    m_state.StartTime = header.StartTime;
    m_state.IntervalSpan = IntervalSpanSeconds(header.IntervalText);
    // An end time that cannot be read becomes a default DateTime instead of stopping the opening.
    m_state.EndTimeValue = DateTime::fromText(header.EndTimeText).value_or(DateTime());

    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        m_state.ShownNow[channel] = m_state.ShownAtOpen[channel] = ShowField(settings, channel) != 0;
        m_state.PlotColor[channel] = ColorField(settings, channel);
    }
    // A stored range that does not lie inside the data (a damaged or edited
    // file) shows the whole data set instead.
    const int32_t first = settings.SavedFirst != 0 ? settings.SavedFirst : 1;
    // Zero means that no range was stored, so that end falls back to the data's own. With 150
    // samples, a stored 5 to 200 fails the test below and 1 to 150 is shown.
    const int32_t last = settings.SavedLast != 0 ? settings.SavedLast : m_state.TotalSamples;
    const bool inside = first >= 1 && first <= last && last <= std::max(m_state.TotalSamples, 1);
    m_state.FirstShown = inside ? first : 1;
    m_state.LastShown = inside ? last : m_state.TotalSamples;
    // Keeps prepareFrame from replacing the range just restored with the whole data set.
    m_state.RangeFixed = true;
    m_state.DiffAxisFromSelection = false;
    m_page = InitialPageSetup(settings);
    m_edited = false;
}

void GraphSession::close()
{
    StorePageSetup(m_page, m_data.Graph);
}

int32_t GraphSession::GetSampleTenths(int32_t n, int channel) const
{
    // The header's count and the number of rows can differ, so the smaller one bounds the access.
    // Rows are numbered from 1: with 150 of them, sample 0 reads row 1 and sample 151 reads row
    // 150.
    const int32_t last = std::min(m_state.TotalSamples, m_data.Rows.size());
    if (last < 1)
        return kNoSampleValue;
    const LoggedDataRow &row = m_data.Rows[std::clamp(n, 1, last)];
    // The flags, not the stored values, say whether a channel has a value; a
    // difference needs both.
    switch (channel) {
    case GraphChannel::Ch1:
        return row.Ch1NoValue ? kNoSampleValue : Tenths(row.Ch1Value);
    case GraphChannel::Ch2:
        return row.Ch2NoValue ? kNoSampleValue : Tenths(row.Ch2Value);
    case GraphChannel::Diff:
        if (row.Ch1NoValue || row.Ch2NoValue)
            return kNoSampleValue;
        // Rounds after subtracting, so the result can differ from the difference of the two
        // rounded channels: 20.26 and 20.14 give 1 tenth, though they round to 203 and 201.
        return Tenths(
            m_data.Graph.DiffDirection == 1 ? row.Ch2Value - row.Ch1Value : row.Ch1Value - row.Ch2Value);
    }
    return kNoSampleValue;
}

// Walks the range once, feeding separate accumulators for the channels, the difference and the
// alarms, and writes the results over the previous ones in the graph settings. A range without
// existing samples leaves the accumulators empty, and the extremes are then stored as absent.
void GraphSession::ComputeRangeStatistics(int32_t first, int32_t last)
{
    const LoggedDataHeader &header = m_data.Header;
    GraphSettings &graph = m_data.Graph;
    const double hours = IntervalHours(header.IntervalText);
    ChannelStatistics ch1 { header.Ch1IntegralBase, hours };
    ChannelStatistics ch2 { header.Ch2IntegralBase, hours };
    // The zero base and duration only fill the constructor; no integral of the difference is
    // stored below.
    ChannelStatistics diff { 0, kNoIntegral };
    ChannelAlarms ch1Alarms { header.Ch1UpperLimit, header.Ch1LowerLimit };
    ChannelAlarms ch2Alarms { header.Ch2UpperLimit, header.Ch2LowerLimit };
    const bool diffReversed = graph.DiffDirection == 1;

    // Only samples that exist count: a range of two shown for one sample
    // reaches beyond the data.
    const int32_t end = std::min({ last, m_state.TotalSamples, m_data.Rows.size() });
    for (int32_t n = std::max(first, 1); n <= end; ++n) {
        const LoggedDataRow &row = m_data.Rows[n];
        if (!row.Ch1NoValue) {
            // The extremes are recorded under the row's own number, not the loop index.
            ch1.consider(row.No, row.Ch1Value);
            ch1Alarms.consider(row.Ch1Value);
        }
        if (!row.Ch2NoValue) {
            ch2.consider(row.No, row.Ch2Value);
            ch2Alarms.consider(row.Ch2Value);
        }
        // A sample missing one channel still counts for the other but not for the difference.
        if (!row.Ch1NoValue && !row.Ch2NoValue)
            diff.consider(row.No, diffReversed ? row.Ch2Value - row.Ch1Value : row.Ch1Value - row.Ch2Value);
    }

    graph.Ch1Integral = ch1.integral, graph.Ch2Integral = ch2.integral;
    graph.Ch1UpperCount = ch1Alarms.upper, graph.Ch1LowerCount = ch1Alarms.lower;
    graph.Ch2UpperCount = ch2Alarms.upper, graph.Ch2LowerCount = ch2Alarms.lower;
    const double resolution = header.Resolution;
    StoreExtremes(
        ch1, resolution, { graph.Ch1Max, graph.Ch1Min, graph.Ch1Average, graph.Ch1MaxNo, graph.Ch1MinNo });
    StoreExtremes(
        ch2, resolution, { graph.Ch2Max, graph.Ch2Min, graph.Ch2Average, graph.Ch2MaxNo, graph.Ch2MinNo });
    StoreExtremes(diff, resolution,
        { graph.DiffMax, graph.DiffMin, graph.DiffAverage, graph.DiffMaxNo, graph.DiffMinNo });
}

// The order matters: the statistics need the range, and computeAxes reads the extremes they leave
// in the graph settings.
void GraphSession::prepareFrame()
{
    if (!m_state.RangeFixed) {
        m_state.FirstShown = 1;
        // A single sample is shown as 1 to 2, so that the time axis has a span.
        m_state.LastShown = m_state.TotalSamples == 1 ? 2 : m_state.TotalSamples;
    }
    // The range is not settled yet: an empty data set just opened has 1 to 0, a span of -1, and
    // gets step 1.
    m_state.TimeStep = TimeStepForSpan(m_state.LastShown - m_state.FirstShown);
    ComputeRangeStatistics(m_state.FirstShown, m_state.LastShown);
    computeAxes();
}

void GraphSession::computeAxes()
{
    const GraphSettings &graph = m_data.Graph;
    GraphState &s = m_state;
    s.ChannelMax = { 0, Tenths(graph.Ch1Max), Tenths(graph.Ch2Max), Tenths(graph.DiffMax) };
    s.ChannelMin = { 0, Tenths(graph.Ch1Min), Tenths(graph.Ch2Min), Tenths(graph.DiffMin) };

    // The common range spans the shown CH1 and CH2; with neither shown it is 0.0 .. 0.1.
    bool anyShown = false;
    for (int channel : { GraphChannel::Ch1, GraphChannel::Ch2 }) {
        if (ShowField(graph, channel) == 0)
            continue;
        // The first shown channel replaces the starting value and the second widens it, so a
        // hidden channel has no influence. CH1 from 20.1 to 25.3 and CH2 from -5.0 to 3.0 give -50
        // to 253.
        s.ChannelMax[0] = anyShown ? std::max(s.ChannelMax[0], s.ChannelMax[channel]) : s.ChannelMax[channel];
        s.ChannelMin[0] = anyShown ? std::min(s.ChannelMin[0], s.ChannelMin[channel]) : s.ChannelMin[channel];
        anyShown = true;
    }
    if (!anyShown) {
        s.ChannelMax[0] = 1;
        s.ChannelMin[0] = 0;
    } else if (s.ChannelMax[0] == s.ChannelMin[0]) {
        s.ChannelMax[0] += 1;
    }

    // In mode 1 every channel follows its own extremes, and a selected difference axis is ignored.
    // In the other modes CH1 and CH2 share slot 0, while the difference uses its own extremes or,
    // after a selection, the ends it already has.
    const bool perChannel = graph.RangeMode == 1;
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        int32_t top = s.ChannelMax[channel], bottom = s.ChannelMin[channel];
        if (!perChannel && channel != GraphChannel::Diff) {
            top = s.ChannelMax[0], bottom = s.ChannelMin[0];
        } else if (!perChannel && s.DiffAxisFromSelection) {
            top = s.AxisTop[channel], bottom = s.AxisBottom[channel];
        }
        const AxisRange axis = ScaledAxis(top, bottom, graph.RangeMode);
        s.AxisTop[channel] = axis.top;
        s.AxisBottom[channel] = axis.bottom;
        s.AxisStep[channel] = axis.step;
    }
}

// Runs after the axes are computed and before the scales. It changes the range but not the
// statistics or the time step, which keep the values of the preceding frame.
void GraphSession::settleRange()
{
    GraphState &s = m_state;
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        // Happens when the range mode takes the values as they are and a channel is flat: 12 to 12
        // becomes 12 to 13, which keeps PlotScalesFor from dividing by zero.
        if (s.AxisTop[channel] == s.AxisBottom[channel])
            s.AxisTop[channel] += 1;
    }
    // An empty data set still gets a time axis of two samples.
    if (s.LastShown <= s.FirstShown)
        s.LastShown = s.FirstShown + 1;
    s.PagingEnabled = s.FirstShown > 1 || s.LastShown < s.TotalSamples;
    // One sample, widened to 1 to 2 above, returns to 1 to 1, and PlotScalesFor then counts it as
    // one sample wide. An empty set fails the condition and keeps 1 to 2.
    if (s.TotalSamples >= s.FirstShown)
        s.LastShown = std::min(s.LastShown, s.TotalSamples);
}

void GraphSession::scaleTo(QSizeF plotSize)
{
    const PlotScales scales = PlotScalesFor(m_state, plotSize);
    m_state.AxisScale = scales.axisScale;
    m_state.TwipsPerSample = scales.twipsPerSample;
}

// The scales divide by the axis heights, so the range step must come first.
void GraphSession::prepareCurves(QSizeF plotSize)
{
    settleRange();
    scaleTo(plotSize);
}

// Leaves the edited mark alone, so redrawing by itself does not count as a change by the operator.
void GraphSession::storeShownRange()
{
    m_data.Graph.SavedFirst = m_state.FirstShown;
    m_data.Graph.SavedLast = m_state.LastShown;
}

// Does not touch the scales, which need a plot size; call scaleTo with one before using them.
void GraphSession::recompute()
{
    prepareFrame();
    settleRange();
    storeShownRange();
}

// The choice is kept twice: computeAxes reads the settings, the state holds the window's copy.
// Both must change together, while ShownAtOpen keeps the choice from the opening.
void GraphSession::setShown(int channel, bool shown)
{
    m_state.ShownNow[channel] = shown;
    ShowField(m_data.Graph, channel) = shown ? 1 : 0;
    m_edited = true;
}

void GraphSession::setColor(int channel, int32_t bgr)
{
    ColorField(m_data.Graph, channel) = bgr;
    m_state.PlotColor[channel] = bgr;
    m_edited = true;
}

void GraphSession::setNote(int channel, const QString &note)
{
    NoteField(m_data.Graph, channel) = note;
    m_edited = true;
}

// 1 means CH2 minus CH1, any other value CH1 minus CH2. The stored difference statistics keep the
// old sign until the next recompute.
void GraphSession::setDiffDirection(int direction)
{
    m_data.Graph.DiffDirection = direction;
    // The selected difference axis held the other direction's values.
    m_state.DiffAxisFromSelection = false;
    m_edited = true;
}

// Modes below 2 round the axes, and of these mode 1 gives each channel its own; from 2 on the
// values are used unrounded. Clearing the selection lets the difference axis follow its statistics
// again.
void GraphSession::setRangeMode(int mode)
{
    m_data.Graph.RangeMode = mode;
    m_state.DiffAxisFromSelection = false;
    m_edited = true;
}

void GraphSession::setLogName(const QString &text)
{
    m_data.Header.LogName = text;
    m_edited = true;
}

void GraphSession::setWorker(const QString &text)
{
    m_data.Header.Worker = text;
    m_edited = true;
}

void GraphSession::setComment(const QString &text)
{
    m_data.Header.Comment = text;
    m_edited = true;
}

// Sample times are counted from the start time, so changing the read time does not move the time
// axis.
void GraphSession::setReadTime(DateTime value)
{
    m_data.Header.ReadTime = value;
    m_edited = true;
}

void GraphSession::setPageSetup(const GraphPageSetup &page)
{
    m_page = page;
    // Stored at once, so the settings hold the new page even before close() writes it again.
    StorePageSetup(m_page, m_data.Graph);
    m_edited = true;
}

// The range itself changes only at the next prepareFrame, which resets it to the whole data on
// each run while RangeFixed stays false.
void GraphSession::showWholeData()
{
    m_state.RangeFixed = false;
    m_state.DiffAxisFromSelection = false;
}
