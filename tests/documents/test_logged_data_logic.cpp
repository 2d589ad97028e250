/*
 * Checks the calculations on logged temperature data: integral, extremes, average, alarm counts,
 * battery alarm, end time and the preparation of a whole set. Each test builds a small set with
 * the Logged helper, changes the header values it cares about, calls one function and reads the
 * results back, mostly from the same header, which the functions fill in place. Samples are
 * addressed from 1, and a missing sample is marked by a flag on its channel.
 */
#include "core/temperature.h"
#include "documents/logged_data_logic.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const DateTime kStart = *DateTime::fromParts(2010, 5, 1, 10, 0, 0);

// A logged set with CH1 samples (nothing = missing) and CH2 at 20.0.
LoggedDataSet Logged(
    const std::vector<std::optional<double>> &ch1, const QString &interval = QStringLiteral("1分"))
{
    // Defaults are chosen to stay out of the way: limits of ±100 lie beyond most values used here,
    // so a test that needs alarms narrows them itself.
    LoggedDataSet set;
    set.reset();
    LoggedDataHeader &h = set.Header;
    h.DataCount = int(ch1.size());
    h.IntervalText = interval;
    h.StartTime = kStart;
    h.Resolution = 0.1;
    h.Ch1Sensor = Sensor::K;
    h.Ch2Sensor = Sensor::Pt;
    h.Ch1UpperLimit = h.Ch2UpperLimit = 100;
    h.Ch1LowerLimit = h.Ch2LowerLimit = -100;
    for (int i = 1; i <= h.DataCount; ++i) {
        LoggedDataRow &row = set.Rows[i];
        row.No = i;
        row.Time = AddIntervals(kStart, interval, i - 1);
        // Row i takes vector element i - 1. The flag and the placeholder value are set together,
        // as a missing sample carries both.
        row.Ch1NoValue = !ch1[size_t(i - 1)];
        row.Ch1Value = ch1[size_t(i - 1)].value_or(kLoggedMissing);
        row.Ch2Value = 20.0;
    }
    return set;
}

} // namespace

// Each sample adds its excess over the base times the interval in hours, so 30分 weighs 0.5: (25 -
// 20) × 0.5 = 2.5. The 19.0 lies below the base and adds nothing instead of subtracting.
TEST(LoggedStatistics, IntegralAboveBaseCountsOnlyPositiveSteps)
{
    LoggedDataSet set = Logged({ 25.0, 19.0, std::nullopt, 21.0 }, QStringLiteral("30分"));
    set.Header.Ch1IntegralBase = 20.0;
    set.Header.Ch2IntegralBase = 19.0;
    ComputeLoggedStatistics(set.Header, set.Rows);

    EXPECT_DOUBLE_EQ(set.Header.Ch1Integral, 3.0); // 2.5 + 0 + 0.5, the missing sample skipped
    EXPECT_DOUBLE_EQ(set.Header.Ch2Integral, 2.0); // 4 × 0.5
}

// On equal extremes the earliest sample wins: 15.5 occurs at 2 and 4 and gives 2, 11.0 at 5 and 6
// gives 5. The missing sample is left out of the divisor too, hence six values.
TEST(LoggedStatistics, ExtremesAverageAndStartTime)
{
    LoggedDataSet set = Logged({ 12.0, 15.5, std::nullopt, 15.5, 11.0, 11.0, 12.2 });
    // With the header's start time cleared, the statistics have to recover it from the first row.
    set.Header.StartTime = DateTime();
    ComputeLoggedStatistics(set.Header, set.Rows);
    const LoggedDataHeader &h = set.Header;

    EXPECT_EQ(h.Ch1MaxNo, 2);
    EXPECT_DOUBLE_EQ(h.Ch1Max, 15.5);
    EXPECT_EQ(h.Ch1MinNo, 5);
    EXPECT_DOUBLE_EQ(h.Ch1Min, 11.0);
    EXPECT_DOUBLE_EQ(h.Ch1Average, 12.9); // 77.2 / 6 shown with one decimal
    EXPECT_EQ(h.Ch2MaxNo, 1);
    EXPECT_EQ(h.StartTime, kStart);
}

// Halves round away from zero in both directions: 4.95 becomes 5.0 and -25.55 becomes -25.6.
TEST(LoggedStatistics, AverageRoundsItsDecimalValueNotTheBinaryOne)
{
    // 0.6 and 0.7 average to 0.6499999999999999 in binary: the decimal 0.65 shows and is stored as 0.7.
    const struct {
        double first, second, average;
    } cases[] = { { 0.6, 0.7, 0.7 }, { 2.3, 2.4, 2.4 }, { 4.8, 5.1, 5.0 }, { -27.2, -23.9, -25.6 } };
    for (const auto &c : cases) {
        LoggedDataSet set = Logged({ c.first, c.second });
        ComputeLoggedStatistics(set.Header, set.Rows);
        EXPECT_DOUBLE_EQ(set.Header.Ch1Average, c.average) << c.first << " " << c.second;
    }
}

TEST(LoggedStatistics, ChannelWithoutUsableSamplesIsZero)
{
    LoggedDataSet set = Logged({ std::nullopt, std::nullopt });
    // Stale results are planted first, so the test shows that they are reset to zero and not
    // merely left untouched.
    set.Header.Ch1Max = 5;
    set.Header.Ch1MaxNo = 2;
    ComputeLoggedStatistics(set.Header, set.Rows);

    EXPECT_EQ(set.Header.Ch1MaxNo, 0);
    EXPECT_DOUBLE_EQ(set.Header.Ch1Max, 0);
    EXPECT_DOUBLE_EQ(set.Header.Ch1Average, 0);
    EXPECT_DOUBLE_EQ(set.Header.Ch1Integral, 0);
}

// With no samples there is no first row to take a time from, so the header's own value must
// survive.
TEST(LoggedStatistics, EmptySetKeepsItsStartTime)
{
    LoggedDataSet set = Logged({});
    ComputeLoggedStatistics(set.Header, set.Rows);
    EXPECT_EQ(set.Header.StartTime, kStart);
}

// A value equal to its limit is no alarm: of the CH1 values only 30.1 and 45.0 exceed 30.0, and
// only -5.1 is under -5.0. Channels count separately, so CH2 reaches 7 even though CH1 lacks
// sample 3.
TEST(LoggedAlarms, CountsStrictlyBeyondTheLimitsAndNeverMissingSamples)
{
    LoggedDataSet set = Logged({ 30.0, 30.1, std::nullopt, -5.0, -5.1, 45.0, 0.0 });
    set.Rows[3].Ch1Value = 999.0; // a missing sample's value never counts, whatever it holds
    set.Header.Ch1UpperLimit = 30.0;
    set.Header.Ch1LowerLimit = -5.0;
    set.Header.Ch2UpperLimit = 19.9;
    CountAlarms(set.Header, set.Rows);

    EXPECT_EQ(set.Header.Ch1UpperCount, 2);
    EXPECT_EQ(set.Header.Ch1LowerCount, 1);
    EXPECT_EQ(set.Header.Ch2UpperCount, 7);
    EXPECT_EQ(set.Header.Ch2LowerCount, 0);
}

// The comparison includes the alarm moment itself: row 57 is marked, row 56 is not. Without an
// alarm time no row is marked.
TEST(LoggedRows, BatteryAlarmMarksSamplesFromItsTimeOn)
{
    LoggedDataSet set = Logged(std::vector<std::optional<double>>(100, 20.0));
    for (int i : { 1, 56, 57, 100 })
        EXPECT_FALSE(IsAfterBatteryAlarm(set.Header, set.Rows[i])) << "no alarm, row " << i;

    set.Header.BatteryAlarmTime = set.Rows[57].Time;
    EXPECT_FALSE(IsAfterBatteryAlarm(set.Header, set.Rows[1]));
    EXPECT_FALSE(IsAfterBatteryAlarm(set.Header, set.Rows[56]));
    EXPECT_TRUE(IsAfterBatteryAlarm(set.Header, set.Rows[57]));
    EXPECT_TRUE(IsAfterBatteryAlarm(set.Header, set.Rows[100]));
}

// The last of 100 samples lies 99 intervals after the start, so 10:00 plus 99 minutes is 11:39. An
// empty interval text gives a zero time.
TEST(LoggedRows, EndTimeFollowsIntervalAndCount)
{
    LoggedDataSet set = Logged(std::vector<std::optional<double>>(100, 20.0));
    EXPECT_EQ(LoggedEndTime(set.Header).toDisplayText(), QStringLiteral("2010/05/01 11:39:00"));
    set.Header.IntervalText.clear();
    EXPECT_TRUE(LoggedEndTime(set.Header).isZero());
}

TEST(LoggedBase, RangeBySensor)
{
    struct Case {
        QString sensor;
        std::optional<std::pair<double, double>> range;
    };
    const Case cases[] = { { Sensor::Pt, { { -200, 500 } } }, { Sensor::K, { { -200, 1370 } } },
        { Sensor::T, { { -200, 400 } } }, { Sensor::R, { { 0, 1760 } } }, { Sensor::Invalid, {} },
        { QString(), {} } };
    for (const Case &c : cases) {
        const auto range = IntegralBaseRangeFor(c.sensor);
        // Presence is compared first, so the check on range below also guards the expected pair,
        // which is empty for an invalid or blank sensor.
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.sensor.toStdString();
        if (range) {
            EXPECT_EQ(range->minimum, c.range->first);
            EXPECT_EQ(range->maximum, c.range->second);
        }
    }
}

// The flag false stands for a downloaded set. Its name comes from the month, day, hour and minute
// of the time passed in, 12/24 18:05, not from the start time. Preparation also computes the alarm
// counts and statistics and copies name, worker and read time to the graph settings.
TEST(LoggedPrepare, DownloadedSetGetsNameGraphDefaultsAndEndTime)
{
    LoggedDataSet set = Logged({ 31.0, 12.0, 14.0 });
    set.Header.Ch1UpperLimit = 30.0;
    set.Header.Worker = QStringLiteral("山田");
    set.Header.ReadTime = kStart;
    PrepareLoggedDataSet(set, false, *DateTime::fromParts(2011, 12, 24, 18, 5, 0));

    const GraphSettings &g = set.Graph;
    EXPECT_EQ(set.Header.LogName, QStringLiteral("Log_12241805"));
    EXPECT_EQ(g.LogName, set.Header.LogName);
    EXPECT_EQ(g.Worker, set.Header.Worker);
    EXPECT_EQ(g.ReadTime, kStart);
    EXPECT_EQ(g.RangeMode, 1);
    EXPECT_EQ(std::tuple(g.ShowCh1, g.ShowCh2, g.ShowDiff), std::tuple(1, 1, 1));
    EXPECT_EQ(std::tuple(g.Ch1Color, g.Ch2Color, g.DiffColor), std::tuple(16711680, 65280, 255));
    EXPECT_EQ(g.DiffDirection, 0);
    EXPECT_EQ(set.Header.EndTimeText, QStringLiteral("2010/05/01 10:02:00"));
    EXPECT_EQ(set.Header.Ch1UpperCount, 1);
    EXPECT_DOUBLE_EQ(set.Header.Ch1Max, 31.0);
}

TEST(LoggedPrepare, FileDataKeepNameAndGraphSettings)
{
    LoggedDataSet set = Logged({ 20.0 });
    set.Header.LogName = QStringLiteral("kiln_7");
    // These values differ from the defaults a downloaded set receives, 1 and 16711680, so an
    // unwanted overwrite would show.
    set.Graph.RangeMode = 0;
    set.Graph.Ch1Color = 42;
    PrepareLoggedDataSet(set, true, kStart);

    EXPECT_EQ(set.Header.LogName, QStringLiteral("kiln_7"));
    EXPECT_EQ(set.Graph.RangeMode, 0);
    EXPECT_EQ(set.Graph.Ch1Color, 42);
}
