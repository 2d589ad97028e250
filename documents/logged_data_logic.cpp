/*
 * Turns a logged data set, downloaded or read from a file, into one ready to show and save.
 * PrepareLoggedDataSet runs the steps in order: download defaults, end-time text, alarm counts,
 * statistics, then the copy into the graph settings. Results go back into the same header that
 * supplies the limits, bases and interval, and ComputeLoggedStatistics can be run again alone
 * after a base changes.
 */
#include "documents/logged_data_logic.h"

#include "core/temperature.h"
#include "documents/channel_statistics.h"

#include <algorithm>

namespace {

// 1900-01-01 as a date serial number.
constexpr double kFirstRealDateSerial = 2.0;

// Keeps the loops within the stored rows, which are numbered from 1: a DataCount of 100 with 60
// rows gives 60, and a negative one gives 0.
int UsableCount(const LoggedDataHeader &header, const RowStore<LoggedDataRow> &rows)
{
    return std::clamp(header.DataCount, 0, rows.size());
}

} // namespace

QString LoggedFileNameFor(DateTime now)
{
    return QStringLiteral("Log_") + now.toMonthDayText();
}

bool IsSetDateTime(DateTime value)
{
    return value.serial() > kFirstRealDateSerial;
}

void ApplyDownloadDefaults(LoggedDataSet &set, DateTime now)
{
    set.Header.LogName = LoggedFileNameFor(now);
    GraphSettings &graph = set.Graph;
    graph.LogName = set.Header.LogName;
    graph.RangeMode = 1;
    graph.ShowCh1 = graph.ShowCh2 = graph.ShowDiff = 1;
    graph.Ch1Color = kColorBlue;
    graph.Ch2Color = kColorGreen;
    graph.DiffColor = kColorRed;
    graph.DiffDirection = 0;
}

// Five samples span four intervals: one minute apart and starting at 10:00, the last is at 10:04.
DateTime LoggedEndTime(const LoggedDataHeader &header)
{
    return AddIntervals(header.StartTime, header.IntervalText, header.DataCount - 1);
}

// The counters start afresh and overwrite the header's counts, so a repeated call does not add up.
void CountAlarms(LoggedDataHeader &header, const RowStore<LoggedDataRow> &rows)
{
    ChannelAlarms ch1 { header.Ch1UpperLimit, header.Ch1LowerLimit };
    ChannelAlarms ch2 { header.Ch2UpperLimit, header.Ch2LowerLimit };
    const int count = UsableCount(header, rows);
    for (int i = 1; i <= count; ++i) {
        if (!rows[i].Ch1NoValue)
            ch1.consider(rows[i].Ch1Value);
        if (!rows[i].Ch2NoValue)
            ch2.consider(rows[i].Ch2Value);
    }
    header.Ch1UpperCount = ch1.upper, header.Ch1LowerCount = ch1.lower;
    header.Ch2UpperCount = ch2.upper, header.Ch2LowerCount = ch2.lower;
}

// Reads the header's bases and interval, so it must run again when either changes. Extremes carry
// the row's own No, not the loop index, and the integrals are rounded here only after the last
// row, so that rounding does not build up.
void ComputeLoggedStatistics(LoggedDataHeader &header, const RowStore<LoggedDataRow> &rows)
{
    const double hours = IntervalHours(header.IntervalText);
    ChannelStatistics ch1 { header.Ch1IntegralBase, hours };
    ChannelStatistics ch2 { header.Ch2IntegralBase, hours };
    const int count = UsableCount(header, rows);
    for (int i = 1; i <= count; ++i) {
        const LoggedDataRow &row = rows[i];
        if (!row.Ch1NoValue)
            ch1.consider(row.No, row.Ch1Value);
        if (!row.Ch2NoValue)
            ch2.consider(row.No, row.Ch2Value);
    }
    header.Ch1MaxNo = ch1.maxNo, header.Ch1Max = ch1.max;
    header.Ch1MinNo = ch1.minNo, header.Ch1Min = ch1.min;
    header.Ch2MaxNo = ch2.maxNo, header.Ch2Max = ch2.max;
    header.Ch2MinNo = ch2.minNo, header.Ch2Min = ch2.min;
    header.Ch1Average = ch1.average(header.Resolution);
    header.Ch2Average = ch2.average(header.Resolution);
    header.Ch1Integral = RoundHalfUp(ch1.integral, 1);
    header.Ch2Integral = RoundHalfUp(ch2.integral, 1);
    // An empty set keeps its start time instead of taking an unused row's zero time.
    if (count > 0)
        header.StartTime = rows[1].Time;
}

bool IsAfterBatteryAlarm(const LoggedDataHeader &header, const LoggedDataRow &row)
{
    // An unset alarm time is the zero date-time, which lies before the row times; without the
    // first test, a set without an alarm would show its rows red.
    return IsSetDateTime(header.BatteryAlarmTime) && header.BatteryAlarmTime <= row.Time;
}

QString BatteryAlarmRowNote(const LoggedDataHeader &header, const LoggedDataRow &row)
{
    if (!IsAfterBatteryAlarm(header, row))
        return QString();
    return QStringLiteral("%1 にバッテリ電圧警報がありました。\nこの時刻以降の収録データを赤で示します。")
        .arg(header.BatteryAlarmTime.toDisplayText());
}

std::optional<IntegralBaseRange> IntegralBaseRangeFor(const QString &sensor)
{
    if (sensor == Sensor::Pt)
        return IntegralBaseRange { -200, 500 };
    if (sensor == Sensor::K)
        return IntegralBaseRange { -200, 1370 };
    if (sensor == Sensor::T)
        return IntegralBaseRange { -200, 400 };
    if (sensor == Sensor::R)
        return IntegralBaseRange { 0, 1760 };
    // The window then leaves the validator's range as it was.
    return std::nullopt;
}

void CopyHeaderIntoGraphSettings(LoggedDataSet &set)
{
    set.Graph.LogName = set.Header.LogName;
    set.Graph.ReadTime = set.Header.ReadTime;
    set.Graph.Worker = set.Header.Worker;
    set.Graph.Comment = set.Header.Comment;
}

void PrepareLoggedDataSet(LoggedDataSet &set, bool fromFile, DateTime now)
{
    LoggedDataHeader &header = set.Header;
    if (!fromFile)
        ApplyDownloadDefaults(set, now);
    // Uses StartTime as it arrived; the statistics below replace it with the first row's time.
    if (IsSetDateTime(header.StartTime))
        header.EndTimeText = LoggedEndTime(header).toDisplayText();
    CountAlarms(header, set.Rows);
    ComputeLoggedStatistics(header, set.Rows);
    CopyHeaderIntoGraphSettings(set);
}
