/*
 * Checks how manual data sets are ordered, prepared and summarised, using small sets built in
 * memory. Most tests turn a list of Entry values into a ManualDataSet with Downloaded, pass it to
 * NewestFirstOrder or PrepareManualDataSet, and compare the returned positions, the rows or the
 * header; the rules for a single reading are checked on one row through NormalizedManualRow. Rows
 * count from 1, so row i comes from entry i - 1. The second argument of PrepareManualDataSet picks
 * the path: false reorders and names the set, true keeps the order and name it came with.
 */
#include "documents/manual_data_logic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

DateTime At(int hour, int minute)
{
    return *DateTime::fromParts(2010, 5, 1, hour, minute, 0);
}

// The tests fill the members by position, so their order must stay. Readings and sensors left out
// take the defaults, which differ between the two channels.
struct Entry {
    int no;
    DateTime time;
    double ch1 = 20.0;
    double ch2 = 21.0;
    QString ch1Sensor = Sensor::K;
    QString ch2Sensor = Sensor::Pt;
};

ManualDataSet Downloaded(const std::vector<Entry> &entries)
{
    ManualDataSet set;
    set.reset();
    set.Header.DataCount = int(entries.size());
    set.Header.Resolution = 0.1;
    for (int i = 1; i <= int(entries.size()); ++i) {
        const Entry &e = entries[size_t(i - 1)];
        ManualDataRow &row = set.Rows[i];
        row.No = e.no;
        row.Time = e.time;
        row.Ch1Value = e.ch1;
        row.Ch2Value = e.ch2;
        row.Ch1Sensor = e.ch1Sensor;
        row.Ch2Sensor = e.ch2Sensor;
        row.Resolution = 0.1;
    }
    return set;
}

// Reads the numbers in row order, so after preparation the result shows where each original entry
// ended up.
std::vector<int> ListedNumbers(const ManualDataSet &set)
{
    std::vector<int> numbers;
    for (int i = 1; i <= set.Header.DataCount; ++i)
        numbers.push_back(set.Rows[i].No);
    return numbers;
}

} // namespace

TEST(ManualNewestFirst, OrdersAscendingAndWrappedMemoryNewestFirst)
{
    struct Case {
        const char *name;
        std::vector<DateTime> times;
        std::vector<int> expected;
    };
    // The expected lists hold row positions. In the wrapped case rows 1 and 2 (10:05, 10:06) are
    // newer than rows 3 to 5 (10:01 to 10:03), which gives 2, 1, 5, 4, 3. Among equal times the
    // higher position counts as newer.
    const Case cases[] = {
        { "ascending", { At(10, 1), At(10, 2), At(10, 3) }, { 3, 2, 1 } },
        { "wrapped after entry 2", { At(10, 5), At(10, 6), At(10, 1), At(10, 2), At(10, 3) },
            { 2, 1, 5, 4, 3 } },
        { "equal times", { At(10, 1), At(10, 1), At(10, 1) }, { 3, 2, 1 } },
        { "descending", { At(10, 3), At(10, 2), At(10, 1) }, { 1, 2, 3 } },
    };
    for (const Case &c : cases) {
        std::vector<Entry> entries;
        for (int i = 0; i < int(c.times.size()); ++i)
            entries.push_back({ i + 1, c.times[size_t(i)] });
        const ManualDataSet set = Downloaded(entries);
        EXPECT_EQ(NewestFirstOrder(set.Rows, set.Header.DataCount), c.expected) << c.name;
    }
}

TEST(ManualNewestFirst, AnyOrderYieldsEveryRowOnce)
{
    const ManualDataSet set = Downloaded({ { 1, At(10, 4) }, { 2, At(9, 0) }, { 3, At(11, 0) },
        { 4, At(10, 4) }, { 5, At(8, 0) }, { 6, At(12, 0) }, { 7, At(7, 0) } });
    std::vector<int> order = NewestFirstOrder(set.Rows, 7);
    // Sorting discards the order and leaves the question whether each position from 1 to 7 occurs
    // exactly once; the equal times of rows 1 and 4 must not drop or double one.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }));
}

TEST(ManualPrepare, DownloadedSetIsNamedOrderedAndHasRoomForHundredRows)
{
    ManualDataSet set = Downloaded({ { 1, At(10, 1) }, { 2, At(10, 2) }, { 3, At(10, 3) } });
    PrepareManualDataSet(set, false, *DateTime::fromParts(2011, 3, 4, 5, 6, 7));

    // The name takes month, day, hour and minute from the passed time: 4 March, 05:06 gives
    // 03040506, without year and seconds.
    EXPECT_EQ(set.Header.FileName, QStringLiteral("M_03040506"));
    EXPECT_EQ(ListedNumbers(set), (std::vector<int> { 3, 2, 1 }));
    EXPECT_EQ(set.Rows.size(), kManualRowCapacity);
    // The header follows the new order: row 1 now holds the entry of 10:03.
    EXPECT_EQ(set.Header.FirstRowTime, At(10, 3));
}

TEST(ManualPrepare, FileDataKeepTheirOrderAndName)
{
    ManualDataSet set = Downloaded({ { 1, At(10, 1) }, { 2, At(10, 2) }, { 3, At(10, 3) } });
    set.Header.FileName = QStringLiteral("from_disk");
    PrepareManualDataSet(set, true, At(12, 0));

    EXPECT_EQ(set.Header.FileName, QStringLiteral("from_disk"));
    EXPECT_EQ(ListedNumbers(set), (std::vector<int> { 1, 2, 3 }));
}

TEST(ManualPrepare, FileWithMoreRowsThanTheUsualRoomKeepsEveryRow)
{
    std::vector<Entry> entries;
    for (int i = 1; i <= 150; ++i)
        entries.push_back({ i, At(10, 0).addSeconds(i) });
    ManualDataSet set = Downloaded(entries);
    PrepareManualDataSet(set, true, At(12, 0));

    // Ends the test on a wrong count, before row 150 is read.
    ASSERT_EQ(set.Header.DataCount, 150);
    EXPECT_EQ(set.Rows[150].No, 150);
}

TEST(ManualRows, NoValueAndSensorRRules)
{
    struct Case {
        double value;
        QString sensor;
        double stored;
        bool noValue;
    };
    // The limit is inclusive: -500.0 and anything lower listed here is no value and stays stored
    // as it is, while -499.9 is a reading. Sensor R loses its fraction toward zero, so -3.9
    // becomes -3.0.
    const Case cases[] = {
        { -500.0, Sensor::K, -500.0, true },
        { -500.1, Sensor::K, -500.1, true },
        { -500.2, Sensor::Pt, -500.2, true },
        { -612.0, Sensor::T, -612.0, true },
        { -499.9, Sensor::K, -499.9, false },
        { 812.7, Sensor::R, 812.0, false },
        { -3.9, Sensor::R, -3.0, false },
        { 12.97, Sensor::K, 12.97, false },
    };
    for (const Case &c : cases) {
        ManualDataRow source;
        source.Ch2Value = c.value;
        source.Ch2Sensor = c.sensor;
        const ManualDataRow row = NormalizedManualRow(source);
        EXPECT_DOUBLE_EQ(row.Ch2Value, c.stored) << c.value;
        EXPECT_EQ(row.Ch2NoValue, c.noValue) << c.value;
        EXPECT_FALSE(row.Ch1NoValue);
    }
}

TEST(ManualStatistics, EarliestOfEqualExtremesWinsAndNoValuesAreSkipped)
{
    std::vector<Entry> entries;
    // Without the skipping, -612.0 in entry 108 would be the CH1 minimum. Of the usable readings
    // 7.5 stands in 103 and 105 and 2.0 in 104 and 106, and the first of each pair wins.
    const double ch1[] = { 5.0, -500.1, 7.5, 2.0, 7.5, 2.0, 3.0, -612.0 };
    const double ch2[] = { 1.0, 4.0, 2.0, 9.5, 3.0, 0.5, 9.5, 0.5 };
    for (int i = 0; i < 8; ++i)
        entries.push_back({ 101 + i, At(10, i), ch1[i], ch2[i], i == 2 ? Sensor::T : Sensor::K });
    ManualDataSet set = Downloaded(entries);
    PrepareManualDataSet(set, true, At(12, 0));
    const ManualDataHeader &h = set.Header;

    EXPECT_EQ(h.Ch1MaxNo, 103);
    EXPECT_DOUBLE_EQ(h.Ch1Max, 7.5);
    EXPECT_EQ(h.Ch1MaxSensor, Sensor::T);
    EXPECT_EQ(h.Ch1MinNo, 104);
    EXPECT_DOUBLE_EQ(h.Ch1Min, 2.0);
    EXPECT_EQ(h.Ch2MaxNo, 104); // positions 4 and 7 share the maximum
    EXPECT_EQ(h.Ch2MinNo, 106);
    EXPECT_EQ(h.Ch2MaxSensor, Sensor::Pt);
}

TEST(ManualStatistics, ChannelWithoutUsableRowKeepsZeroAndNoSensor)
{
    ManualDataSet set = Downloaded({ { 1, At(10, 1), -500.0, 3.0 }, { 2, At(10, 2), -500.2, 4.0 } });
    // Leftovers from an earlier calculation: preparation has to clear them even though no CH1 row
    // is usable.
    set.Header.Ch1MaxNo = 9;
    set.Header.Ch1MaxSensor = Sensor::K;
    PrepareManualDataSet(set, true, At(12, 0));

    EXPECT_EQ(set.Header.Ch1MaxNo, 0);
    EXPECT_DOUBLE_EQ(set.Header.Ch1Max, 0);
    EXPECT_TRUE(set.Header.Ch1MaxSensor.isEmpty());
    EXPECT_EQ(set.Header.Ch2MaxNo, 2);
}
