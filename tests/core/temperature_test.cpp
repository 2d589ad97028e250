/*
 * Checks how raw integers become temperatures and back, how a temperature becomes display text,
 * and how intervals written as Japanese text add, count and weigh time. The tests share no state
 * beyond a small date helper; tables hold inputs beside the expected result, and the input of a
 * failing row goes into the message. Doubles are compared with EXPECT_EQ, so a result must be the
 * very double the literal gives, not one near it. Where no usable number exists, the call must
 * raise an error, whose number ErrorNumberOf hands back for comparison.
 */
#include "core/error.h"
#include "core/message_numbers.h"
#include "core/records.h"
#include "core/temperature.h"
#include "tests/core/date_time_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The result of fromParts is dereferenced unchecked, so pass only parts that form a real date and
// time.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return *DateTime::fromParts(year, month, day, hour, minute, second);
}

} // namespace

TEST(RawToTemperature, DecodesSignedSixteenBitTenthsAroundFiveThousand)
{
    // Only the low sixteen bits count, read as signed: 5253 gives (5253 - 5000) / 10 = 25.3, while
    // 0xFFFF, 0x1FFFF and -1 all read as -1 and give -500.1.
    const struct {
        int raw;
        double reading;
    } cases[] = {
        { 5000, 0.0 },
        { 5253, 25.3 },
        { 4999, -0.1 },
        { 0x0000, -500.0 },
        { 0xFFFF, -500.1 },
        { 0xFFFE, -500.2 },
        { 0x7FFF, 2776.7 },
        { 0x8000, -3776.8 },
        { 0x1FFFF, -500.1 },
        { -1, -500.1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RawToTemperature(c.raw), c.reading) << c.raw;
}

TEST(RawToTemperature, EveryRawValueSurvivesTheRoundTrip)
{
    // ASSERT stops at the first mismatch, which keeps a broken conversion from printing 65536
    // failures.
    for (int raw = -32768; raw <= 32767; ++raw)
        ASSERT_EQ(TemperatureToRaw(RawToTemperature(raw)), raw);
}

TEST(TemperatureToRaw, RoundsToNearestWithTiesToEven)
{
    // 0.25 and 0.75 are exact in binary, so they are true ties: 2.5 goes to 2 and 7.5 to 8, giving
    // 5002 and 5008. The raw result stays signed, -1 and not 65535 for -500.1.
    const struct {
        double reading;
        int32_t raw;
    } cases[] = {
        { 0.0, 5000 },
        { 25.3, 5253 },
        { -500.1, -1 },
        { 0.25, 5002 },
        { 0.75, 5008 },
        { -0.25, 4998 },
        { 0.26, 5003 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TemperatureToRaw(c.reading), c.raw) << c.reading;
}

TEST(TemperatureToRaw, ValuesWithoutAThirtyTwoBitRawRaiseOverflow)
{
    for (double reading :
        { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12 })
        EXPECT_EQ(ErrorNumberOf([&] { (void)TemperatureToRaw(reading); }), MessageNumber::Overflow)
            << reading;
}

TEST(FormatTemperature, ShowsWholeDegreesForROneDecimalOtherwiseAndDashesAtMinus500)
{
    // Sensor R cuts toward zero (-3.9 gives -3); the others round halves away from zero (-12.25
    // gives -12.3). The dashes depend on the value after that step: -499.96 rounds to -500.0 and
    // is dashed, while -499.9 on R is cut to -499 and shown. A resolution other than 1.0 or 0.1
    // gives empty text, even at -600.
    const struct {
        double reading;
        double resolution;
        const char *sensor;
        const char *text;
    } cases[] = {
        { 12.97, 1.0, "R", "12" },
        { -3.9, 0.1, "R", "-3" },
        { 12.97, 0.1, "K", "13.0" },
        { 12.25, 0.1, "", "12.3" },
        { -12.25, 1.0, "T", "-12.3" },
        { -0.04, 0.1, "Pt", "0.0" },
        { -0.5, 1.0, "R", "0" },
        { 99999.0, 0.1, "K", "99999.0" },
        { -499.9, 0.1, "K", "-499.9" },
        { -499.9, 1.0, "R", "-499" },
        { -499.96, 0.1, "K", "-----" },
        { -500.0, 0.1, "Pt", "-----" },
        { -500.9, 1.0, "R", "-----" },
        { RawToTemperature(0x0000), 0.1, "K", "-----" },
        { RawToTemperature(0xFFFF), 0.1, "K", "-----" },
        { RawToTemperature(0xFFFE), 1.0, "R", "-----" },
        { 25.0, 0.5, "K", "" },
        { 25.0, 0.0, "R", "" },
        { -600.0, 0.0, "K", "" },
        { std::numeric_limits<double>::quiet_NaN(), 0.1, "K", "-----" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatTemperature(c.reading, c.resolution, QString::fromUtf8(c.sensor)),
            QString::fromUtf8(c.text))
            << c.reading << " " << c.resolution << " " << c.sensor;
    }
}

TEST(AddIntervals, AddsByTheUnitOfTheTextAndGivesZeroWithoutOne)
{
    // Ten seconds before midnight on the eve of a leap day, so short steps cross into 29 February
    // and two steps of 24 hours reach 1 March.
    const DateTime t = At(2024, 2, 28, 23, 59, 50);
    const struct {
        const char *interval;
        int n;
        DateTime expected;
    } cases[] = {
        { "24時間", 2, At(2024, 3, 1, 23, 59, 50) },
        { "30秒", 3, At(2024, 2, 29, 0, 1, 20) },
        { "10分", 6, At(2024, 2, 29, 0, 59, 50) },
        { "2時間", 3, At(2024, 2, 29, 5, 59, 50) },
        { "1時間", -1, At(2024, 2, 28, 22, 59, 50) },
        { "5秒", 0, t },
        { "5秒", 9999, t.addSeconds(49995) },
        { "", 1, DateTime() },
        { "5", 1, DateTime() },
        { "abc", 1, DateTime() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddIntervals(t, QString::fromUtf8(c.interval), c.n), c.expected)
            << c.interval << " " << c.n;
}

TEST(IntegralStep, IsDegreeHoursRoundedHalfUpToThreeDecimals)
{
    // A step is (value - base) times the interval in hours: 5 degrees over 10 minutes is 5 * 600 /
    // 3600 = 0.8333, kept as 0.833. Small steps vanish: 0.3 * 5 / 3600 is about 0.0004 and gives
    // 0.
    const struct {
        double value, base;
        const char *interval;
        double step;
    } cases[] = {
        { 30.0, 25.0, "10分", 0.833 },
        { 35.0, 25.0, "10分", 1.667 },
        { 30.0, 35.0, "10分", -0.833 },
        { 26.5, 20.0, "1時間", 6.5 },
        { 30.0, 0.0, "24時間", 720.0 },
        { 25.3, 25.0, "5秒", 0.0 },
        { 43.0, 25.0, "5秒", 0.025 },
        { 30.0, 25.0, "", 0.0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntegralStep(c.value, c.base, QString::fromUtf8(c.interval)), c.step)
            << c.value << " " << c.interval;
}

TEST(RoundHalfUp, RoundsTheDecimalValueHalvesTowardPlusInfinity)
{
    // The double nearest 1.005 lies just below it, yet 1.01 is expected, so scaling the binary
    // value and flooring it is not enough. Negative digits round left of the point: 1250 at -2
    // gives 1300.
    const struct {
        double x;
        int digits;
        double expected;
    } cases[] = {
        { 1.2345, 3, 1.235 },
        { -1.2345, 3, -1.234 },
        { -1.2346, 3, -1.235 },
        { 1.005, 2, 1.01 },
        { 2.5, 0, 3.0 },
        { -2.5, 0, -2.0 },
        { -2.6, 0, -3.0 },
        { 0.0005, 3, 0.001 },
        { -0.0005, 3, 0.0 },
        { 0.1 + 0.2, 1, 0.3 },
        { 0.8333333, 3, 0.833 },
        { 123.456, 1, 123.5 },
        { 1250.0, -2, 1300.0 },
        { 1e-20, 3, 0.0 },
        { 1e20, 2, 1e20 },
        { 12.0, 3, 12.0 },
        { -0.0, 3, 0.0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfUp(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
}

TEST(CountIntervals, CountsWholeUnitsDividedByTheIntervalPlusOne)
{
    const DateTime start = At(2024, 1, 1, 10, 0, 0);
    // Time is first cut to whole units of the interval's own unit: 10:00:00 to 10:59:59 is 0
    // hours, so 0 / 1 + 1 = 1. A full hour at 10 minutes is 60 / 10 + 1 = 7.
    const struct {
        DateTime end;
        const char *interval;
        int count;
    } cases[] = {
        { At(2024, 1, 1, 11, 0, 0), "10分", 7 },
        { At(2024, 1, 1, 11, 0, 0), "1時間", 2 },
        { At(2024, 1, 1, 11, 0, 0), "30秒", 121 },
        { At(2024, 1, 1, 10, 59, 59), "1時間", 1 },
        { At(2024, 1, 1, 10, 9, 59), "10分", 1 },
        { At(2024, 1, 2, 10, 0, 0), "24時間", 2 },
        { start, "5秒", 1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountIntervals(start, c.end, QString::fromUtf8(c.interval)), c.count) << c.interval;
}

TEST(CountIntervals, AFullMemoryPlanCountsTenThousandForEveryInterval)
{
    const DateTime start = At(2024, 5, 17, 8, 30, 0);
    for (int code = 0; code < kIntervalCount - 1; ++code) {
        // The count includes the start itself, so kMaxRows rows span kMaxRows - 1 intervals.
        const QString interval = IntervalText(code);
        EXPECT_EQ(CountIntervals(start, AddIntervals(start, interval, kMaxRows - 1), interval), kMaxRows)
            << interval.toStdString();
    }
}

TEST(CountIntervals, RaisesRuntimeErrorsInsteadOfAWrongCount)
{
    const DateTime start = At(2024, 1, 1);
    EXPECT_EQ(ErrorNumberOf([&] { (void)CountIntervals(start, start.addDays(1), ""); }),
        MessageNumber::InvalidArgument);
    EXPECT_EQ(ErrorNumberOf([&] { (void)CountIntervals(start, start.addDays(1), "0分"); }),
        MessageNumber::DivisionByZero);
    // Two days at five seconds would be 172800 / 5 + 1 = 34561, more than a signed sixteen-bit
    // number holds.
    EXPECT_EQ(ErrorNumberOf([&] { (void)CountIntervals(start, start.addDays(2), "5秒"); }),
        MessageNumber::Overflow);
}
