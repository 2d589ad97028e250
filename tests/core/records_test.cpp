/*
 * Checks the two-way table of interval codes and texts, the row store that counts from 1, and the
 * state that a reset or a default construction leaves behind. Rows and settings are filled before
 * they are cleared, so leftovers from earlier data would show. Row numbers run up to kMaxRows, and
 * a row that was never written reads as zeros and empty text.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include <utility>

TEST(IntervalTable, CodesAndTextsMatchBothWays)
{
    const QStringList texts = { "5秒", "10秒", "20秒", "30秒", "1分", "3分", "5分", "10分", "20分", "30分",
        "1時間", "2時間", "6時間", "12時間", "24時間", "" };
    ASSERT_EQ(texts.size(), kIntervalCount);
    for (int code = 0; code < kIntervalCount; ++code) {
        EXPECT_EQ(IntervalText(code), texts[code]) << code;
        EXPECT_EQ(IntervalCode(texts[code]), code) << code;
    }
}

TEST(IntervalTable, UnknownCodesDecodeAsFiveSecondsAndUnknownTextsHaveNoCode)
{
    // The codes run from 0 to 15, so 16 is the first one past the end; the fallback is the text of
    // code 0.
    for (int code : { -1, 16, 255, 100000 })
        EXPECT_EQ(IntervalText(code), "5秒") << code;
    // Texts must match exactly, and even one space is enough to miss. The -1 keeps an unknown text
    // apart from code 0.
    EXPECT_EQ(IntervalCode("15秒"), -1);
    EXPECT_EQ(IntervalCode("5 秒"), -1);
}

TEST(DataSetReset, RowStoreHoldsRowsOneToTenThousandAllEmpty)
{
    RowStore<LoggedDataRow> rows;
    rows.reset(3);
    rows[2].No = 2;
    rows[2].Ch1Value = 25.3;
    // Without a size the store grows from 3 rows to kMaxRows, and the values just put in row 2
    // must not survive.
    rows.reset();

    EXPECT_EQ(rows.size(), kMaxRows);
    EXPECT_TRUE(rows.contains(1));
    EXPECT_TRUE(rows.contains(10000));
    EXPECT_FALSE(rows.contains(0));
    EXPECT_FALSE(rows.contains(10001));
    // A const reference can only use the const access, so this covers reading without the chance
    // to write.
    const RowStore<LoggedDataRow> &stored = rows;
    for (int no : { 1, 2, 3, 4, kMaxRows }) {
        const LoggedDataRow &row = stored[no];
        ASSERT_EQ(row.No, 0);
        ASSERT_EQ(row.Ch1Value, 0);
        ASSERT_TRUE(row.Ch1Text.isEmpty());
        ASSERT_TRUE(row.Time.isZero());
    }
}

TEST(DataSetReset, RowStoreWritesKeepOtherRowsAndShrinkingEmptiesTheRowsCut)
{
    RowStore<LoggedDataRow> rows;
    rows.reset(100);
    LoggedDataRow &first = rows[1];
    first.No = 1;
    rows[100].No = 100;
    // A reference to a row must stay good while another row is written, so the write to row 100
    // may not move row 1.
    EXPECT_EQ(&rows[1], &first);
    EXPECT_EQ(first.No, 1);
    EXPECT_EQ(std::as_const(rows)[50].No, 0);

    rows.resize(50);
    EXPECT_EQ(rows.size(), 50);
    // Growing again must bring back an empty row 100, not the one cut off by the shrinking, while
    // row 1 keeps its number.
    rows.resize(100);
    EXPECT_EQ(std::as_const(rows)[100].No, 0);
    EXPECT_EQ(rows[1].No, 1);
}

TEST(DataSetReset, LoggedResetClearsHeaderRowsAndGraphSettings)
{
    LoggedDataSet data;
    data.Header.DataCount = 12;
    data.Header.IntervalText = "5秒";
    data.Rows.reset(20);
    data.Rows[1].Ch1Value = 1.5;
    data.Graph.RangeMode = 1;
    data.Graph.Ch1Color = kColorBlue;
    data.Graph.Ch1Note = "note";
    data.Graph.SavedLast = 500;
    data.Graph.MarginTop = 1440;

    data.reset();

    EXPECT_EQ(data.Header.DataCount, 0);
    EXPECT_TRUE(data.Header.IntervalText.isEmpty());
    EXPECT_EQ(data.Rows.size(), kMaxRows);
    EXPECT_EQ(data.Rows[1].Ch1Value, 0);
    EXPECT_EQ(data.Graph.RangeMode, 0);
    EXPECT_EQ(data.Graph.Ch1Color, 0);
    EXPECT_TRUE(data.Graph.Ch1Note.isEmpty());
    EXPECT_EQ(data.Graph.SavedLast, 0);
    // The margin is an optional, and a reset has to leave it unset; 0 would still be a margin
    // somebody chose.
    EXPECT_FALSE(data.Graph.MarginTop.has_value());
}

TEST(MonitorGraphSettingsDefaults, AreTheLiveMonitorOnes)
{
    // No reset is called, so these values come from construction alone.
    const MonitorGraphSettings settings;
    EXPECT_TRUE(settings.AutoRange);
    EXPECT_EQ(settings.ColorCh1, 16711680);
    EXPECT_EQ(settings.ColorCh2, 65280);
    EXPECT_EQ(settings.XStartNo, 1);
    EXPECT_EQ(settings.XEndNo, 100);
    EXPECT_EQ(settings.YTop, 35);
    EXPECT_EQ(settings.YBottom, 0);
    EXPECT_TRUE(settings.FitOnStop);
}
