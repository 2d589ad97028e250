#pragma once

// Logged data sets for the graph suites: samples per channel (nothing marks a
// sample without a value), an interval and a start time, every curve shown.

#include "core/records.h"
#include "core/temperature.h"
#include "graph/graph_session.h"

#include <optional>
#include <vector>

using Samples = std::vector<std::optional<double>>;

inline DateTime GraphStart(int hour = 10, int minute = 0, int second = 0)
{
    return *DateTime::fromParts(2010, 5, 1, hour, minute, second);
}

inline LoggedDataSet GraphSamples(const Samples &ch1, const Samples &ch2,
    const QString &interval = QStringLiteral("1分"), DateTime start = GraphStart())
{
    LoggedDataSet set;
    set.reset();
    LoggedDataHeader &h = set.Header;
    h.LogName = QStringLiteral("Log_05011000");
    h.DataCount = int(std::max(ch1.size(), ch2.size()));
    h.IntervalText = interval;
    h.StartTime = start;
    h.EndTimeText = AddIntervals(start, interval, h.DataCount - 1).toDisplayText();
    h.Resolution = 0.1;
    h.Ch1UpperLimit = h.Ch2UpperLimit = 30;
    h.Ch1LowerLimit = h.Ch2LowerLimit = 10;
    for (int i = 1; i <= h.DataCount; ++i) {
        LoggedDataRow &row = set.Rows[i];
        row.No = i;
        row.Time = AddIntervals(start, interval, i - 1);
        const std::optional<double> v1 = size_t(i) <= ch1.size() ? ch1[size_t(i - 1)] : std::nullopt;
        const std::optional<double> v2 = size_t(i) <= ch2.size() ? ch2[size_t(i - 1)] : std::nullopt;
        row.Ch1NoValue = !v1, row.Ch1Value = v1.value_or(kLoggedMissing);
        row.Ch2NoValue = !v2, row.Ch2Value = v2.value_or(kLoggedMissing);
    }
    GraphSettings &g = set.Graph;
    g.RangeMode = 1;
    g.ShowCh1 = g.ShowCh2 = g.ShowDiff = 1;
    g.Ch1Color = kColorBlue, g.Ch2Color = kColorGreen, g.DiffColor = kColorRed;
    return set;
}

// n samples of one value on both channels.
inline LoggedDataSet ConstantSamples(int n, double value = 25.0)
{
    return GraphSamples(Samples(size_t(n), value), Samples(size_t(n), value));
}

// A data set opened in a graph session, as the window opens it.
struct OpenedGraph {
    GraphSession session;
    LoggedDataSet &data;

    explicit OpenedGraph(LoggedDataSet set)
        : session(std::move(set))
        , data(session.data())
    {
        session.open();
    }
};
