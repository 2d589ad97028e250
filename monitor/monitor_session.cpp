/*
 * Builds the monitor data set one sample at a time and keeps its header in step with the kept
 * rows. Adding a sample numbers it, marks it and decides per channel whether its reading counts,
 * but leaves the extremes alone: refreshing the statistics recomputes them from the rows, and
 * finding their positions relies on that result. Clearing empties the data at once, while the
 * sample counter restarts only with the next sample.
 */
#include "monitor/monitor_session.h"

#include "core/temperature.h"

#include <algorithm>
#include <array>

namespace {

// Raw readings 0x0000, 0xFFFF and 0xFFFE (-500.0, -500.1, -500.2 °C) carry no temperature.
bool IsNoReadingCode(double value)
{
    // The raw value is signed here, so 0xFFFF and 0xFFFE appear as -1 and -2.
    const int raw = TemperatureToRaw(value);
    return raw == 0 || raw == -1 || raw == -2;
}

struct Extremes {
    double max = kNoStatistic;
    double min = kNoStatistic;
};

// Scans the kept rows afresh, since a row that dropped out may have held the old extreme. A
// channel without values keeps kNoStatistic, which AutoRangeExtremes tests for.
Extremes ChannelExtremes(const MonitorDataSet &data, int channel)
{
    Extremes found;
    bool any = false;
    for (int i = 1; i <= data.Header.KeptCount; ++i) {
        const MonitorDataRow &row = KeptRow(data, i);
        if (!HasValue(row, channel))
            continue;
        const double value = channel == 1 ? row.Ch1Value : row.Ch2Value;
        // The first value is taken as it is, so that kNoStatistic never enters a comparison.
        found.max = any ? std::max(found.max, value) : value;
        found.min = any ? std::min(found.min, value) : value;
        any = true;
    }
    return found;
}

} // namespace

bool HasValue(const MonitorDataRow &row, int channel)
{
    return !row.Failed && !(channel == 1 ? row.Ch1Invalid : row.Ch2Invalid);
}

int UnitsPerDegree(double resolution)
{
    // 0.1 has no exact binary form, hence the tolerant comparison.
    return qFuzzyCompare(resolution, 0.1) ? 10 : 1;
}

MonitorSession::MonitorSession()
{
    m_data.reset();
}

const MonitorDataRow &MonitorSession::addSample(SampleKind kind, const LiveSample &live, DateTime time)
{
    // Set by clear(): numbering starts again at 1 here.
    if (m_counters.ResetCounters) {
        m_counters.SampleCount = 0;
        m_counters.ResetCounters = false;
    }
    MonitorDataHeader &h = m_data.Header;
    const int count = ++m_counters.SampleCount;
    m_data.Rows.resize(count);
    MonitorDataRow &row = m_data.Rows[count];
    row = {};
    h.KeptCount = std::min(count, kMonitorKeptSamples);
    // One sample beyond kMonitorKeptSamples gives FirstNo 2: sample 1 is no longer kept.
    h.FirstNo = count - h.KeptCount + 1;
    h.LastNo = count;
    // A run that goes on after a split delivers a Tick here; as number 1 of the fresh data set it
    // must still be marked as a start.
    if (count == 1)
        kind = SampleKind::First;

    row.No = count;
    row.Time = time;
    switch (kind) {
    case SampleKind::First:
        row.Mark = MonitorMark::RunStart;
        m_counters.ValidSeen = false;
        break;
    case SampleKind::Stop:
        row.Mark = MonitorMark::RunStop;
        break;
    case SampleKind::Tick:
        row.Mark = MonitorMark::Ordinary;
        break;
    }
    row.Ch1Sensor = live.ch1Sensor;
    row.Ch2Sensor = live.ch2Sensor;
    setValues(row, live);
    m_unsaved = true;
    return row;
}

void MonitorSession::setValues(MonitorDataRow &row, const LiveSample &live)
{
    // A failed exchange brought no reading: the previous answer must not pass for one.
    row.Failed = live.result != 0;
    row.Ch1Invalid = row.Ch2Invalid = row.Failed;
    // The instrument's no-value flags count only until one channel has delivered a value; from
    // then on the reading codes alone decide, until the next First sample.
    if (!row.Failed && !m_counters.ValidSeen) {
        row.Ch1Invalid = live.reading.Ch1NoValue;
        row.Ch2Invalid = live.reading.Ch2NoValue;
        m_counters.ValidSeen = !row.Ch1Invalid || !row.Ch2Invalid;
    }
    const std::array<std::pair<double *, bool *>, 2> channels
        = { { { &row.Ch1Value, &row.Ch1Invalid }, { &row.Ch2Value, &row.Ch2Invalid } } };
    const std::array<double, 2> readings = { live.reading.Ch1Value, live.reading.Ch2Value };
    // An invalid channel stores kMonitorInvalid, so a stale or coded reading never remains in the
    // row.
    for (size_t c = 0; c < channels.size(); ++c) {
        auto [value, invalid] = channels[c];
        *invalid = *invalid || IsNoReadingCode(readings[c]);
        *value = *invalid ? kMonitorInvalid : readings[c];
    }
}

void RefreshMonitorStatistics(MonitorDataSet &data)
{
    MonitorDataHeader &h = data.Header;
    const Extremes ch1 = ChannelExtremes(data, 1);
    const Extremes ch2 = ChannelExtremes(data, 2);
    h.Ch1Max = ch1.max;
    h.Ch1Min = ch1.min;
    h.Ch2Max = ch2.max;
    h.Ch2Min = ch2.min;
}

void MonitorSession::refreshStatistics()
{
    RefreshMonitorStatistics(m_data);
}

// Needs current statistics, so refreshStatistics() comes first. The positions are sample numbers,
// and 0 means that no row matched.
void MonitorSession::findExtremePositions()
{
    MonitorDataHeader &h = m_data.Header;
    if (h.KeptCount == 0)
        return;
    // The extremes are found again by their text, as the list shows them.
    const int decimals = h.Resolution == 1.0 ? 0 : 1;
    const auto text = [decimals](double value) { return QString::number(value, 'f', decimals); };
    const QString ch1Max = text(h.Ch1Max), ch1Min = text(h.Ch1Min);
    const QString ch2Max = text(h.Ch2Max), ch2Min = text(h.Ch2Min);
    h.Ch1MaxNo = h.Ch1MinNo = h.Ch2MaxNo = h.Ch2MinNo = 0;
    // Runs from newest to oldest, each match overwriting the last, so the earliest sample wins:
    // with the maximum at samples 4 and 9, Ch1MaxNo ends as 4.
    for (int i = h.KeptCount; i >= 1; --i) {
        const MonitorDataRow &row = KeptRow(m_data, i);
        if (row.Failed)
            continue;
        const QString ch1 = text(row.Ch1Value), ch2 = text(row.Ch2Value);
        if (ch1 == ch1Max)
            h.Ch1MaxNo = row.No;
        if (ch1 == ch1Min)
            h.Ch1MinNo = row.No;
        if (ch2 == ch2Max)
            h.Ch2MaxNo = row.No;
        if (ch2 == ch2Min)
            h.Ch2MinNo = row.No;
    }
    h.StartTime = KeptRow(m_data, 1).Time;
    h.EndTime = KeptRow(m_data, h.KeptCount).Time;
}

// Drops the samples and the unsaved mark together, so the caller saves first, as MonitorRun does
// before a split.
void MonitorSession::clear()
{
    m_data.reset();
    m_counters.ResetCounters = true;
    m_unsaved = false;
}

// Takes the header as it comes, without recomputing statistics; the caller states whether the data
// still need saving.
void MonitorSession::adopt(MonitorDataSet data, bool unsaved)
{
    m_data = std::move(data);
    m_unsaved = unsaved;
}
