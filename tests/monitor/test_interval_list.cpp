// The interval box: the list file, the length of an item, the item selected
// and what the window settles in the settings file.

#include "core/cp932.h"
#include "monitor/interval_list.h"
#include "monitor/monitor_set_rules.h"
#include "support/scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An item is one number and one unit, with spaces allowed around the number: 3分 is 3 * 60 = 180.
// Text of another form gives 0, as does a length too large: 999999999 * 3600 is about 3.6e12.
TEST(IntervalList, SecondsOfAnItem)
{
    const struct {
        const char *item;
        int seconds;
    } cases[] = {
        { "1秒", 1 }, { "3分", 180 }, { "1時間", 3600 }, { "24時間", 86400 }, { " 5 分", 300 },
        { "1.5秒", 2 }, { "2.5秒", 2 }, // to the nearest, ties to even
        { "0秒", 0 }, { "秒", 0 }, { "10", 0 }, { "abc分", 0 }, { "-5秒", 0 }, { "1分30秒", 0 },
        { "999999999時間", 0 }, // beyond 32 bits of seconds
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntervalSecondsOf(QString::fromUtf8(c.item)), c.seconds) << c.item;
}

TEST(IntervalList, FileLinesInOrderWithoutEmptyOnes)
{
    // Both line endings are accepted and empty lines are dropped, but the spaces around 2時間 stay
    // part of the item.
    const QByteArray bytes = *Cp932::encode(QStringLiteral("1秒\r\n\r\n5分\n 2時間 \n\n"));
    EXPECT_EQ(ParseIntervalList(bytes), (QStringList { "1秒", "5分", " 2時間 " }));
    // nullopt marks bytes that cannot be decoded, which differs from the empty list an empty file
    // gives.
    EXPECT_EQ(ParseIntervalList(QByteArray("\x81")), std::nullopt) << "a lead byte cut off";
    EXPECT_EQ(ParseIntervalList(QByteArray()), QStringList());
}

// A stored index counts only when it is a number from 0 to items - 1. Otherwise item 6 is chosen
// if the list has one, else item 0, and -1 for an empty list. So "17" with 17 items, one past the
// end, gives 6, and "" with 3 items gives 0.
TEST(IntervalList, SelectedItem)
{
    const struct {
        const char *stored;
        int items, selected;
    } cases[] = {
        { "", 17, 6 },
        { "3", 17, 3 },
        { "16", 17, 16 },
        { "17", 17, 6 },
        { "-1", 17, 6 },
        { "x", 17, 6 },
        { "", 3, 0 },
        { "2", 3, 2 },
        { "", 0, -1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChooseIntervalIndex(QString::fromLatin1(c.stored), c.items), c.selected) << c.stored;
}

class IntervalSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings.setFilePath(folder.filePath(QStringLiteral("LX7000.ini")));
        settings.setSection(QStringLiteral("MAIN"));
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString monitorValue(const QString &key) const
    {
        // The section is switched on a copy, so the fixture's settings stay in MAIN for the calls
        // that follow.
        IniFile monitor = settings;
        monitor.setSection(QStringLiteral("MONITOR"));
        return monitor.getIniData(key);
    }

    ScriptedPrompts prompts;
    QTemporaryDir folder;
    IniFile settings;
};

TEST_F(IntervalSettings, WithoutSettingsFileTheFirstItemIsWrittenAndSelected)
{
    // No settings file exists at this point, which selects item 0; a file that merely lacks
    // INTERVAL_INDEX selects item 6, as the next test shows.
    EXPECT_EQ(ReadMonitorIntervalList(folder.path(), settings).selected, 0);
    SettleMonitorSettings(settings);
    EXPECT_EQ(monitorValue(QStringLiteral("INTERVAL_INDEX")), "0");
    EXPECT_EQ(monitorValue(QStringLiteral("RETRY_ZORO_INTERVAL")), "30");
    const MonitorIntervalList list = ReadMonitorIntervalList(folder.path(), settings);
    EXPECT_EQ(list.items, DefaultMonitorIntervals());
    EXPECT_EQ(list.selected, 0);
    EXPECT_FALSE(list.fileUnreadable);
}

TEST_F(IntervalSettings, StoredIndexAndListFile)
{
    // The retry value 12 is already stored, so settling must keep it instead of writing the 30
    // seen without a file.
    writeFile(
        QStringLiteral("LX7000.ini"), "[MAIN]\r\nCOMM_PORT=4\r\n[MONITOR]\r\nRETRY_ZORO_INTERVAL=12\r\n");
    EXPECT_EQ(ReadMonitorIntervalList(folder.path(), settings).selected, 6) << "no INTERVAL_INDEX: item 6";
    SettleMonitorSettings(settings);
    EXPECT_EQ(monitorValue(QStringLiteral("RETRY_ZORO_INTERVAL")), "12");

    StoreIntervalIndex(settings, 2);
    writeFile(QStringLiteral("MonitorInterval.dat"), *Cp932::encode(QStringLiteral("2秒\r\n7秒\r\n1分\r\n")));
    MonitorIntervalList list = ReadMonitorIntervalList(folder.path(), settings);
    EXPECT_EQ(list.items, (QStringList { "2秒", "7秒", "1分" }));
    EXPECT_EQ(list.selected, 2);

    // The cut-off lead byte makes the list undecodable, so the built-in intervals replace it and
    // the flag reports why.
    writeFile(QStringLiteral("MonitorInterval.dat"), QByteArray("1\x81"));
    list = ReadMonitorIntervalList(folder.path(), settings);
    EXPECT_TRUE(list.fileUnreadable);
    EXPECT_EQ(list.items, DefaultMonitorIntervals());
}

TEST(MonitorSetRules, FieldsAtOpeningAndWhileEdited)
{
    MonitorGraphSettings settings;
    // A start of 10000 is shown as 1, while the same number stands as an end.
    settings.XStartNo = 10000; // possible from a file
    settings.XEndNo = 10000;
    EXPECT_EQ(FieldsShownFor(settings), (FixedRangeFields { 1, 10000, 35, 0 }));

    // The field just edited keeps its value and its partner moves. X ends may be equal, so start
    // 50 pulls end 20 up to 50. Y ends must differ by at least 1, so bottom 40 pushes top 35 to
    // 41. The last row is already in order and stays unchanged.
    const struct {
        FixedRangeFields before;
        RangeField changed;
        FixedRangeFields after;
    } cases[] = {
        { { 50, 20, 35, 0 }, RangeField::XStart, { 50, 50, 35, 0 } },
        { { 50, 20, 35, 0 }, RangeField::XEnd, { 20, 20, 35, 0 } },
        { { 1, 100, -199, 0 }, RangeField::YTop, { 1, 100, -199, -200 } },
        { { 1, 100, 35, 40 }, RangeField::YBottom, { 1, 100, 41, 40 } },
        { { 1, 100, 35, 0 }, RangeField::YTop, { 1, 100, 35, 0 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeepRangesOrdered(c.before, c.changed), c.after);
}

} // namespace
