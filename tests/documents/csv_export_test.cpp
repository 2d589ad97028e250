/*
 * Compares the three CSV exports, for manual, monitor and logged data, byte for byte with stored
 * files, and checks how an interval text becomes clock text. The exports are pure text functions
 * fed by sample sets, so nothing is written to disk.
 */
#include "documents/csv_export.h"
#include "documents/document_samples.h"

#include <gtest/gtest.h>

namespace {

// The export, compared line by line so that a difference names its line.
void expectSameLines(const QByteArray &actual, const QString &expectedFile)
{
    const QByteArray expected = ReadBytes(TestDataPath(expectedFile));
    ASSERT_FALSE(expected.isEmpty()) << expectedFile.toStdString();
    const QList<QByteArray> actualLines = actual.split('\n');
    const QList<QByteArray> expectedLines = expected.split('\n');
    // Stops at the shorter list; the whole-text comparison after the loop catches missing or extra
    // lines.
    for (qsizetype i = 0; i < std::min(actualLines.size(), expectedLines.size()); ++i)
        EXPECT_EQ(actualLines[i], expectedLines[i]) << "line " << i + 1;
    EXPECT_EQ(actual, expected);
}

TEST(CsvExport, ManualLayoutOverTheWholeRowStore)
{
    expectSameLines(ManualCsvText(SampleManualSet()), QStringLiteral("manual_3_rows.csv"));
}

TEST(CsvExport, MonitorLayoutOverTheKeptSamples)
{
    expectSameLines(MonitorCsvText(SampleMonitorSet()), QStringLiteral("monitor_kept_2_to_4.csv"));
}

TEST(CsvExport, LoggedLayoutAsPlainLines)
{
    expectSameLines(LoggedCsvText(SampleLoggedSet()), QStringLiteral("logged_3_rows.csv"));
}

TEST(CsvExport, IntervalAsClockText)
{
    EXPECT_EQ(IntervalClockText(QStringLiteral("24時間")), QStringLiteral("24:00:00"));
    EXPECT_EQ(IntervalClockText(QStringLiteral("6時間")), QStringLiteral("06:00:00"));
    EXPECT_EQ(IntervalClockText(QStringLiteral("3分")), QStringLiteral("00:03:00"));
    EXPECT_EQ(IntervalClockText(QStringLiteral("5秒")), QStringLiteral("00:00:05"));
    EXPECT_EQ(IntervalClockText(QString()), QStringLiteral("00:00:00"));
    // 7秒 is well formed but gives zero like an empty text, so number and unit are not simply
    // converted.
    EXPECT_EQ(IntervalClockText(QStringLiteral("7秒")), QStringLiteral("00:00:00"));
}

} // namespace
