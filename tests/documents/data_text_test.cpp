/*
 * Checks the data text format at two levels: RecordWriter and RecordReader on single values, then
 * whole manual, logged and monitor sets. The round-trip tests write a set, read it back and write
 * it again; equal texts stand for all written fields, and a few values are then compared by name.
 * The refusal tests expect DataTextError, from the reader for damaged texts and from the writer
 * for values or row counts it must not put into a file.
 */
#include "documents/data_text.h"
#include "documents/document_samples.h"

#include <QList>

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Fields per line of a data text (commas outside quotes, plus one).
QList<int> fieldsPerLine(const QByteArray &text)
{
    // A line such as a,"b,c",1 counts as 3: the comma between the quotes is skipped. The quote
    // state starts afresh on each line, which works because the writer refuses texts with line
    // breaks.
    QList<int> counts;
    for (const QByteArray &line : text.split('\n')) {
        // The text ends in a line break, so split leaves an empty last piece that is no record.
        if (line.isEmpty())
            continue;
        int fields = 1;
        bool quoted = false;
        for (char c : line) {
            // The flag flips at the opening and at the closing quote, before the comma test looks
            // at it.
            quoted = c == '"' ? !quoted : quoted;
            fields += !quoted && c == ',';
        }
        counts << fields;
    }
    return counts;
}

TEST(RecordSyntax, NumbersReadBackToTheSameValue)
{
    // The comparison is exact, so the writer must put out enough digits: 0.1 + 0.2 is not the same
    // double as 0.3, and shortening it would fail here.
    for (double value : { 0.1, 1.0 / 3.0, 0.1 + 0.2, -0.5, 1e-7, 1e20, 812.7, 123456789012345678.0, DBL_MIN,
             DBL_MAX, -500.1, 99999.0 }) {
        RecordWriter out;
        out.number(value);
        RecordReader in(out.bytes());
        EXPECT_EQ(in.number(), value) << out.bytes().constData();
    }
    // Short values stay short: no padding digits, and no decimal point for a whole number.
    EXPECT_EQ(NumberText(25.3), "25.3");
    EXPECT_EQ(NumberText(3.0), "3");
    EXPECT_EQ(NumberText(0.5), "0.5");
}

TEST(RecordSyntax, DateTimesInTheirThreeForms)
{
    struct Case {
        DateTime value;
        const char *text;
    };
    // Midnight drops the time, day zero (1899-12-30) drops the date, and a value that is zero in
    // both parts is written as the date.
    for (const Case &c :
        { Case { At(2010, 5, 1, 10), "2010-05-01 10:00:00" }, Case { At(2010, 5, 1), "2010-05-01" },
            Case { At(1899, 12, 30, 13, 5, 9), "13:05:09" }, Case { DateTime(), "1899-12-30" } }) {
        RecordWriter out;
        out.dateTime(c.value);
        EXPECT_EQ(out.bytes(), QByteArray("#") + c.text + "#");
        EXPECT_EQ(RecordReader(out.bytes()).dateTime(), c.value) << c.text;
    }
    // The reader takes more spellings of zero than the writer produces, which is the first one
    // alone.
    for (const char *zero : { "#1899-12-30#", "#00:00:00#", "#1899-12-30 00:00:00#" })
        EXPECT_TRUE(RecordReader(zero).dateTime().isZero()) << zero;
}

TEST(RecordSyntax, WriterRefusesWhatCannotBeReadBack)
{
    // A quote or line break inside a text would end the field or the record early.
    for (const QString &text : { QStringLiteral("say \"hi\""), QStringLiteral("two\r\nlines"),
             QStringLiteral("a\nb"), QStringLiteral("smile \U0001F642") }) {
        RecordWriter out;
        EXPECT_THROW(out.text(text), DataTextError) << text.toStdString();
    }
    RecordWriter out;
    EXPECT_THROW(out.number(std::nan("")), DataTextError);
    EXPECT_THROW(out.number(HUGE_VAL), DataTextError);
}

TEST(DataText, ManualRoundTrip)
{
    const ManualDataSet original = SampleManualSet();
    const QByteArray text = ManualDataText(original);
    // One header line of 21 fields and three rows of 9. The store has 100 rows, but DataCount
    // decides how many are written.
    EXPECT_EQ(fieldsPerLine(text), (QList<int> { 21, 9, 9, 9 }));
    const ManualDataSet read = ReadManualDataText(text);
    EXPECT_EQ(ManualDataText(read), text);
    EXPECT_EQ(read.Header.Worker, QStringLiteral("山田, 太郎"));
    EXPECT_EQ(read.Header.Comment, QStringLiteral("ｺﾒﾝﾄ～①"));
    EXPECT_TRUE(read.Rows[2].Ch2NoValue);
    // The reader builds a full-size store, whatever the size of the one that was written.
    EXPECT_EQ(read.Rows.size(), kMaxRows);
}

TEST(DataText, LoggedRoundTripKeepsEveryGraphSettingButTheDifferenceMode)
{
    LoggedDataSet original = SampleLoggedSet();
    // Set to a non-zero value so that the 0 expected after reading shows that the text does not
    // carry it.
    original.Graph.DiffDirection = 1;
    ASSERT_TRUE(original.Header.BatteryAlarmTime.isZero());
    const QByteArray text = LoggedDataText(original);
    // Header, three rows, then one line with the 50 graph settings.
    EXPECT_EQ(fieldsPerLine(text), (QList<int> { 35, 8, 8, 8, 50 }));
    EXPECT_TRUE(text.contains(",#1899-12-30#,\"TDL6810 \"\r\n"));

    const LoggedDataSet read = ReadLoggedDataText(text);
    // Holds although DiffDirection was 1 in the first set and is 0 in the second.
    EXPECT_EQ(LoggedDataText(read), text);
    const GraphSettings &g = read.Graph;
    EXPECT_EQ(g.DiffDirection, 0);
    EXPECT_EQ(g.Comment, QStringLiteral("試験, 一回目"));
    EXPECT_EQ(g.Ch1Integral, 0.1 + 0.2);
    EXPECT_EQ(g.DiffAverage, 1.0 / 3.0);
    EXPECT_EQ(g.MarginTop, OptionalMargin(1100));
    // An unset margin must stay different from a margin of 0, which is checked next.
    EXPECT_EQ(g.MarginBottom, std::nullopt);
    EXPECT_EQ(g.MarginRight, OptionalMargin(0));
    EXPECT_EQ(g.Reserved7, 7.7);
    EXPECT_EQ(g.DiffNote, QStringLiteral("差"));
    EXPECT_TRUE(read.Header.BatteryAlarmTime.isZero());
}

TEST(DataText, MonitorKeepsSampleNumbersAndRenumbersTheHeader)
{
    MonitorDataSet original;
    original.reset();
    original.Rows.resize(15000);
    // Samples 5001 to 15000 make 10000 rows; the store below 5001 is left as it was.
    for (int no = 5001; no <= 15000; ++no)
        original.Rows[no] = { no, At(2010, 5, 1).addSeconds(no), no / 10.0, -no / 10.0, QStringLiteral("K"),
            QStringLiteral("Pt"), no % 7 == 0, no % 11 == 0, false, no == 5001 ? 1 : 0 };
    original.Header.FirstNo = 5001;
    original.Header.LastNo = 15000;
    original.Header.KeptCount = 10000;
    MonitorGraphSettings graph { false, 255, 16711680, 20, 400, 120, -50, false };

    const QByteArray text = MonitorDataText(original, graph);
    // The header is renumbered to 1..10000 in the text, while the rows keep their own numbers:
    // sample 5001 comes back in Rows[1].
    EXPECT_TRUE(text.startsWith("1,10000,"));
    const MonitorFileContent read = ReadMonitorDataText(text);
    EXPECT_EQ(read.data.Header.FirstNo, 1);
    EXPECT_EQ(read.data.Header.LastNo, 10000);
    EXPECT_EQ(read.data.Rows[1].No, 5001);
    EXPECT_EQ(read.data.Rows[10000].No, 15000);
    EXPECT_EQ(read.data.Rows[10000].Ch2Value, -1500.0);
    // 5005 is a multiple of both 7 and 11, 5006 of neither.
    EXPECT_TRUE(read.data.Rows[5].Failed); // sample 5005
    EXPECT_FALSE(read.data.Rows[6].Failed);
    EXPECT_EQ(MonitorDataText(read.data, read.graph), text);
    EXPECT_EQ(read.graph.AutoRange, false);
    EXPECT_EQ(read.graph.ColorCh1, 255);
    EXPECT_EQ(read.graph.YBottom, -50);
    EXPECT_EQ(read.graph.FitOnStop, false);
}

TEST(DataText, ReadsATextWrittenElsewhere)
{
    // This text is a stored file and not the writer's output, so it tests the reader by itself.
    // ReadBytes gives empty bytes for a missing file, which shows up here as a DataTextError.
    const ManualDataSet read
        = ReadManualDataText(ReadBytes(TestDataPath(QStringLiteral("manual_header_over_two_lines.txt"))));
    EXPECT_EQ(read.Header.Worker, QStringLiteral("山田, 太郎"));
    EXPECT_TRUE(read.Header.FirstRowTime.isZero());
    EXPECT_EQ(read.Header.Ch1Min, -0.5);
    EXPECT_EQ(read.Header.Resolution, 0.1);
    EXPECT_EQ(read.Header.ModelText, QStringLiteral("TDL6810 "));
    EXPECT_EQ(read.Header.DataCount, 2);
    EXPECT_TRUE(read.Rows[1].Ch2NoValue);
    EXPECT_EQ(read.Rows[1].Time, At(2010, 5, 1));
    EXPECT_EQ(read.Rows[2].Time, At(2010, 5, 1, 0, 0, 1));
    EXPECT_EQ(read.Rows[2].Ch1Sensor, QStringLiteral("R"));
}

TEST(DataText, BadTextsAreRefused)
{
    const QByteArray good = ManualDataText(SampleManualSet());
    // Offset of the first row, just after the header line.
    const qsizetype firstRow = good.indexOf('\n') + 1;
    QByteArray tooMany = good;
    // The sample's DataCount is 3; replace works in place, hence the copies of good.
    tooMany.replace(",3,", ",10001,");
    QByteArray negative = good;
    negative.replace(",3,", ",-1,");

    struct Case {
        const char *what;
        QByteArray text;
    };
    // The cases damage one good text in different ways. 4294967299 is 2^32 + 3: cut to 32 bits it
    // would turn into the correct count 3, so a range check is needed to refuse it.
    const Case cases[] = {
        { "empty", QByteArray() },
        { "ends in the middle of a record", good.left(good.size() - 20) },
        { "ends after the header", good.left(firstRow) },
        { "a number where a text should be", QByteArray(good).replace("\"mess1\"", "12345") },
        { "a text where a number should be", QByteArray(good).replace(",3,", ",\"3\",") },
        { "a row count above 10000", tooMany },
        { "a negative row count", negative },
        { "an open quote", good.left(firstRow) + "#FALSE#,#FALSE#,1,#2010-05-01#,1,\"K" },
        { "text after a closing quote", QByteArray(good).replace("\"mess1\"", "\"mess1\"x") },
        { "an impossible date", QByteArray(good).replace("2010-05-01 09:30:05", "2010-02-30 09:30:05") },
        { "an unknown flag", QByteArray(good).replace("#TRUE#", "#NULL#") },
        { "an integer out of range", QByteArray(good).replace(",3,", ",4294967299,") },
        { "a decimal integer", QByteArray(good).replace(",3,", ",3.0,") },
        { "not a number", QByteArray(good).replace(",.1,", ",nan,").replace(",0.1,", ",nan,") },
        { "a CSV export", ReadBytes(TestDataPath(QStringLiteral("manual_3_rows.csv"))) },
    };
    // A replacement that matched nothing would leave a good text, and the missing exception would
    // report it.
    for (const Case &c : cases)
        EXPECT_THROW(ReadManualDataText(c.text), DataTextError) << c.what;
}

TEST(DataText, WriterRefusesInconsistentRowCounts)
{
    ManualDataSet manual = SampleManualSet();
    manual.Header.DataCount = 101; // the store holds 100
    EXPECT_THROW(ManualDataText(manual), DataTextError);

    MonitorDataSet monitor = SampleMonitorSet();
    monitor.Header.KeptCount = 4; // samples 2..4 are three
    EXPECT_THROW(MonitorDataText(monitor, {}), DataTextError);
    // A fresh header is consistent even though the rows are still in the store.
    monitor.Header = {};
    EXPECT_NO_THROW(MonitorDataText(monitor, {})); // nothing kept yet
}

} // namespace
