/*
 * Fixes the behaviour of DateTime, a count of seconds from 1899/12/30 00:00:00 that can also be
 * read as a serial number of days. Parts, instrument clocks and texts may be invalid, so those
 * conversions return an optional, whereas fromSeconds and fromQDateTime return a plain value. The
 * last test replaces the clock behind CurrentDateTime, which is shared state, and restores it
 * before it ends.
 */
#include "core/date_time.h"
#include "tests/core/date_time_printer.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DateTime, CountsFromTheZeroDate)
{
    EXPECT_TRUE(DateTime::fromParts(1899, 12, 30)->isZero());
    EXPECT_TRUE(DateTime().isZero());
    EXPECT_EQ(DateTime().toDisplayText(), "1899/12/30 00:00:00");
    EXPECT_EQ(DateTime::fromParts(1900, 1, 1)->serial(), 2.0);
    // The fraction is the time of day, so noon adds 0.5 to the day number.
    EXPECT_EQ(DateTime::fromParts(2024, 1, 1, 12)->serial(), 45292.5);
    // Negative counts are valid and run back from the zero date.
    EXPECT_EQ(DateTime::fromSeconds(-1).toDisplayText(), "1899/12/29 23:59:59");
    EXPECT_LT(*DateTime::fromParts(2024, 1, 1, 0, 0, 59), *DateTime::fromParts(2024, 1, 1, 0, 1, 0));
}

TEST(DateTime, FromPartsRejectsFieldsThatAreNoDateOrTime)
{
    // Each row spoils one field and leaves the others valid, so a failure points at the check that
    // is missing. Years need not have four digits to pass, as 812 is accepted further down, but 99
    // is refused.
    const struct {
        int year, month, day, hour, minute, second;
    } invalid[] = {
        { 2024, 13, 1, 0, 0, 0 },
        { 2024, 0, 1, 0, 0, 0 },
        { 2024, 2, 30, 0, 0, 0 },
        { 2023, 2, 29, 0, 0, 0 },
        { 2024, 4, 31, 0, 0, 0 },
        { 2024, 1, 0, 0, 0, 0 },
        { 2024, 1, 1, 24, 0, 0 },
        { 2024, 1, 1, 0, 60, 0 },
        { 2024, 1, 1, 0, 0, 60 },
        { 2024, 1, 1, -1, 0, 0 },
        { 99, 1, 1, 0, 0, 0 },
        { 10000, 1, 1, 0, 0, 0 },
    };
    for (const auto &f : invalid) {
        EXPECT_FALSE(DateTime::fromParts(f.year, f.month, f.day, f.hour, f.minute, f.second))
            << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
            << f.second;
    }
    EXPECT_TRUE(DateTime::fromParts(2024, 2, 29, 23, 59, 59));
    // A century year is a leap year when 400 divides it, as it does 2000.
    EXPECT_TRUE(DateTime::fromParts(2000, 2, 29));
}

TEST(DateTime, InstrumentYearsBelowThirtyAreThisCentury)
{
    // 29 and 30 sit on either side of the switch: up to 29 the year counts from 2000, from 30 on
    // it counts from 1900.
    const struct {
        int twoDigitYear, year;
    } cases[] = { { 0, 2000 }, { 24, 2024 }, { 29, 2029 }, { 30, 1930 }, { 99, 1999 } };
    for (const auto &c : cases)
        EXPECT_EQ(DateTime::fromInstrumentClock(c.twoDigitYear, 3, 4, 5, 6, 7)->date().year(), c.year);
    EXPECT_FALSE(DateTime::fromInstrumentClock(100, 1, 1, 0, 0, 0));
    EXPECT_FALSE(DateTime::fromInstrumentClock(-1, 1, 1, 0, 0, 0));
    // The date is checked with the full year: 23 becomes 2023, which has no 29 February.
    EXPECT_FALSE(DateTime::fromInstrumentClock(23, 2, 29, 0, 0, 0));
    EXPECT_FALSE(DateTime::fromInstrumentClock(24, 1, 1, 24, 0, 0));
}

TEST(DateTime, TextForms)
{
    // Month, day, hour, minute and second are all single digits, so a missing leading zero would
    // show in every form.
    const DateTime t = *DateTime::fromParts(2005, 3, 7, 9, 4, 2);
    EXPECT_EQ(t.toDisplayText(), "2005/03/07 09:04:02");
    EXPECT_EQ(t.toDateText(), "2005/03/07");
    EXPECT_EQ(t.toCompactText(), "20050307090402");
    // Month and day are followed by hour and minute, without the seconds.
    EXPECT_EQ(t.toMonthDayText(), "03070904");
    EXPECT_EQ(t.toShortDateText(), "05-03-07");
    EXPECT_EQ(t.toTimeText(), "09:04:02");
    EXPECT_EQ(DateTime::fromParts(812, 1, 2)->toDateText(), "0812/01/02");
}

TEST(DateTime, FromTextReadsDatesWithOrWithoutTimeAndTimesAlone)
{
    // A time alone falls on the zero date, so 12:30:15 is 45015 seconds. Missing seconds count as
    // 0 and outer blanks are ignored, but trailing characters and two-digit years are refused.
    const struct {
        const char *text;
        std::optional<DateTime> expected;
    } cases[] = {
        { "2005/03/07 09:04:02", DateTime::fromParts(2005, 3, 7, 9, 4, 2) },
        { "2005/3/7 9:4:2", DateTime::fromParts(2005, 3, 7, 9, 4, 2) },
        { " 2005/03/07 23:59 ", DateTime::fromParts(2005, 3, 7, 23, 59) },
        { "2005/03/07", DateTime::fromParts(2005, 3, 7) },
        { "12:30:15", DateTime::fromSeconds(12 * 3600 + 30 * 60 + 15) },
        { "2005/02/29", std::nullopt },
        { "2005/13/01 00:00:00", std::nullopt },
        { "2005/03/07 24:00:00", std::nullopt },
        { "24:00", std::nullopt },
        { "05/03/07", std::nullopt },
        { "2005/03/07 09:04:02x", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateTime::fromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(DateTime, QDateTimeConversionsKeepTheWallClock)
{
    const DateTime t = *DateTime::fromParts(2024, 7, 1, 13, 45, 10);
    const QDateTime q = t.toQDateTime();
    EXPECT_EQ(q.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(q.date(), QDate(2024, 7, 1));
    EXPECT_EQ(q.time(), QTime(13, 45, 10));
    EXPECT_EQ(DateTime::fromQDateTime(q), t);
    // The same moment given in UTC is brought back to local time before its fields are read.
    EXPECT_EQ(DateTime::fromQDateTime(q.toUTC()), t);
    // Milliseconds are cut off, not rounded: 10.999 seconds stay 10.
    EXPECT_EQ(DateTime::fromQDateTime(q.addMSecs(999)), t);
    EXPECT_TRUE(DateTime::fromQDateTime(QDateTime()).isZero());
}

TEST(DateTime, CurrentDateTimeComesFromTheReplaceableClock)
{
    const DateTime fixed = *DateTime::fromParts(2030, 1, 2, 3, 4, 5);
    SetClockSource([fixed] { return fixed; });
    EXPECT_EQ(CurrentDateTime(), fixed);

    // An empty function brings the system clock back; without this, later tests in the same
    // process would still read 2030.
    SetClockSource({});
    const DateTime now = DateTime::fromQDateTime(QDateTime::currentDateTime());
    // The two clock readings are taken one after the other and may fall in different seconds,
    // hence the tolerance.
    EXPECT_LE(std::abs(CurrentDateTime().secondsTo(now)), 5);
}
