// The three list reports: their header fields and row texts, the fetch rules,
// and the PDF they make, read back with poppler's tools.
#include "canvas/document_output.h"
#include "core/error.h"
#include "documents/data_text.h"
#include "documents/document_samples.h"
#include "documents/list_reports.h"
#include "documents/manual_data_logic.h"
#include "documents/rpt_logging_list.h"
#include "documents/rpt_manual_list.h"
#include "documents/rpt_monitor_list.h"
#include "services/app_state.h"
#include "support/pdf_tools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every report in these tests prints this fixed moment as its print date, so "2011/02/03 印刷" can
// be compared literally on whatever day the tests run.
const DateTime kToday = At(2011, 2, 3, 4, 5, 6);

// Pairs a header field's name with the exact text it must print, so one table can cover many
// fields.
struct FieldCase {
    const char *name;
    QString text;
};

// Looks each field up by name in the header section. EXPECT is used rather than ASSERT, so one
// wrong field does not hide the others, and the field name is appended to tell which one failed.
void ExpectFields(const ReportSection &header, const std::vector<FieldCase> &cases)
{
    for (const FieldCase &c : cases)
        EXPECT_EQ(header.text(QLatin1String(c.name)), c.text) << c.name;
}

// Collects every row's cell texts, so that a single comparison checks the row count, the row order
// and each cell. Document rows count from 0, while the data sets number their samples from 1.
std::vector<QStringList> Rows(const ReportDocument &document)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < document.rowCount(); ++i)
        rows.push_back(document.row(i));
    return rows;
}

// Builds a logged set of any length up to the row store by keeping the sample header and
// overwriting the rows. Samples are 5 seconds apart from midnight: number 1 is at 00:00:00 and
// number 10000 at 5 × 9999 = 49995 seconds, which is 13:53:15.
LoggedDataSet LoggedSetOf(int rows)
{
    LoggedDataSet set = SampleLoggedSet();
    set.Header.DataCount = rows;
    // The index must equal the sample number, because the rows are addressed from 1. The two
    // trailing flags mark a channel without a value, so both channels hold real readings here.
    for (int no = 1; no <= rows; ++no)
        set.Rows[no]
            = { no, At(2010, 5, 1).addSeconds(5 * (no - 1)), 20.5, 30.5, QString(), QString(), false, false };
    return set;
}

// Gives each test a freshly reset application state and a fixed clock. Both are shared by the
// whole process, so they are put back afterwards and no test depends on what ran before it.
class ListReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App().resetForTesting();
        SetClockSource([] { return kToday; });
    }
    void TearDown() override
    {
        // Removes the fixed clock so that kToday does not leak into tests outside this fixture.
        SetClockSource({});
        App().resetForTesting();
    }
};

} // namespace

// Checks the header texts of a logged list. The end date is derived: three samples at 2時間 from
// 10:00 span two intervals, which gives 14:00. Header temperatures keep a decimal even on the "R"
// channel, as in 812.7, and carry no thousands separator, as in -1234.6.
TEST_F(ListReportTest, LoggedHeaderCarriesSettingsStatisticsAndTheBatteryAlarm)
{
    LoggedDataSet set = SampleLoggedSet();
    set.Header.BatteryAlarmTime = At(2010, 5, 1, 13);
    LoggingListReport report(set);
    const ReportDocument document(report);
    ExpectFields(document.reportHeader(),
        {
            { "lblTitle", QStringLiteral("TDL6810 自動収録データ") },
            { "fldPrintInfo", QStringLiteral("2011/02/03 印刷") },
            { "fldFileName", QStringLiteral("Log_05011000") },
            { "fldDate", QStringLiteral("2010/05/02 08:15:00") },
            { "fldWorker", QStringLiteral("山田") },
            { "fldSensorCH1", QStringLiteral("K") },
            { "fldSensorCH2", QStringLiteral("R") },
            { "fldUpperCH2", QStringLiteral("800.1") },
            { "fldLowerCH2", QStringLiteral("-10.5") },
            { "fldAddStandardCH1", QStringLiteral("0.5") },
            { "fldStartDate", QStringLiteral("2010/05/01 10:00:00") },
            { "fldEndDate", QStringLiteral("2010/05/01 14:00:00") },
            { "fldInterval", QStringLiteral("2時間") },
            { "fldDataCount", QStringLiteral("3") },
            { "fldMaxNoCH1", QStringLiteral("3") },
            { "fldMaxTempCH2", QStringLiteral("812.7") },
            { "fldMinTempCH1", QStringLiteral("-1.5") },
            { "fldAvgCH1", QStringLiteral("12.26") },
            { "fldUpperCntCH2", QStringLiteral("1") },
            { "fldLowerCntCH1", QStringLiteral("0") },
            { "fldAddCH1", QStringLiteral("3.0") },
            { "fldAddCH2", QStringLiteral("-1234.6") },
            { "fldMsg", QStringLiteral("2010/05/01 13:00:00に電圧低下の警告がありました") },
        });

    // With a zero alarm time the message field has to be empty. A new report and document are
    // built because the header texts are to be read from the changed set.
    set.Header.BatteryAlarmTime = DateTime();
    LoggingListReport withoutAlarm(set);
    EXPECT_EQ(ReportDocument(withoutAlarm).reportHeader().text(QStringLiteral("fldMsg")), QString());
}

// Covers how a row's temperature is written. A "K" value keeps one decimal, while an "R" value
// loses its fraction by truncation, not rounding: 1760.9 prints as 1,760. Unlike the header, rows
// group thousands with a comma.
TEST_F(ListReportTest, LoggedRowsListWholeDegreesForRAndDashesForMissingSamples)
{
    LoggedDataSet set = SampleLoggedSet();
    set.Header.DataCount = 5;
    set.Rows[4] = { 4, At(2010, 5, 1, 16), 1234.5, 1760.9, QString(), QString(), false, false };
    // The last flag marks CH2 as having no value, so dashes are expected although -0.4 is stored;
    // the flag decides, not the number.
    set.Rows[5] = { 5, At(2010, 5, 1, 18), 25.9, -0.4, QString(), QString(), false, true };
    LoggingListReport report(set);
    const ReportDocument document(report);
    // CH1 is a "K" channel, CH2 an "R" channel.
    const std::vector<QStringList> expected {
        { "1", "2010/05/01 10:00:00", "-1.5", "812" },
        { "2", "2010/05/01 12:00:00", "-----", "700" },
        { "3", "2010/05/01 14:00:00", "25.0", "756" },
        { "4", "2010/05/01 16:00:00", "1,234.5", "1,760" },
        { "5", "2010/05/01 18:00:00", "25.9", "-----" },
    };
    EXPECT_EQ(Rows(document), expected);

    // Switches CH1 to "R" and lets CH2 of sample 5 count again. Now 25.9 must print as 25, and
    // -0.4 must become a plain 0 without a minus sign.
    set.Header.Ch1Sensor = Sensor::R;
    set.Rows[5].Ch2NoValue = false;
    LoggingListReport whole(set);
    const ReportDocument wholeDegrees(whole);
    // Index 4 is sample number 5, since document rows count from 0.
    EXPECT_EQ(wholeDegrees.row(4), (QStringList { "5", "2010/05/01 18:00:00", "25", "0" }));
}

// Each manual entry names its own sensor, so the number format changes from row to row: the "R"
// entries print 812 and -3, the "T" entry 13.0. The header extremes follow the same rule, taking
// the format of the entry they came from.
TEST_F(ListReportTest, ManualListShowsEntriesToTheMinuteWithTheirSensors)
{
    // As the manual window holds it: "R" fractions dropped, −500 and below no value.
    ManualDataSet set = SampleManualSet();
    // Must run before the report is built, because the expected texts are those of the prepared
    // values, not of the raw sample set.
    PrepareManualDataSet(set, true, kToday);
    ManualListReport report(set);
    const ReportDocument document(report);
    const std::vector<QStringList> expected {
        { "1", "2010/05/01 09:00", "812", "R", "25.3", "K" },
        { "2", "2010/05/01 09:30", "-3", "R", "-----", "K" },
        { "3", "2010/05/01 10:00", "13.0", "T", "-----", "Pt" },
    };
    EXPECT_EQ(Rows(document), expected);
    ExpectFields(document.reportHeader(),
        {
            { "lblTitle", QStringLiteral("TDL6810 手動収録データ") },
            { "fldFileName", QStringLiteral("mess1") },
            { "fldDate", QStringLiteral("2010/05/01 10:00:00") },
            { "fldWorker", QStringLiteral("山田, 太郎") },
            { "fldComment", QStringLiteral("ｺﾒﾝﾄ～①") },
            { "fldDataCount", QStringLiteral("3") },
            { "fldMaxNoCH1", QStringLiteral("1") },
            { "fldMaxTempCH1", QStringLiteral("812") },
            { "fldMinNoCH1", QStringLiteral("2") },
            { "fldMinTempCH1", QStringLiteral("-3") },
        });
}

// The list covers a range of the stored rows, and the header has to agree with it: samples 2 to 4
// make a count of 3, and the start date is that of sample 2, not of the first stored row. Sensor
// cells stay empty until a row begins a new run, as sample 4 does.
TEST_F(ListReportTest, MonitorListShowsKeptSamplesWithSensorsOnlyOnRunStarts)
{
    // Rows 1..4 stored, samples 2..4 kept; row 4 starts a run on other sensors.
    MonitorDataSet set = SampleMonitorSet();
    MonitorListReport report(set);
    const ReportDocument document(report);
    const std::vector<QStringList> expected {
        { "2", "2010/05/01 10:00:05", "-----", "21.6", "", "" },
        { "3", "2010/05/01 10:00:10", "-----", "-----", "", "" },
        { "4", "2010/05/01 10:01:00", "20.0", "812", "Pt", "R" },
    };
    EXPECT_EQ(Rows(document), expected);
    ExpectFields(document.reportHeader(),
        {
            { "lblTitle", QStringLiteral("TDL6810 PCモニタデータ") },
            { "fldFileName", QStringLiteral("PC_05011000") },
            { "fldComment", QStringLiteral("試験") },
            { "fldStaDate", QStringLiteral("2010/05/01 10:00:05") },
            { "fldEndDate", QStringLiteral("2010/05/01 10:01:00") },
            { "fldDataCount", QStringLiteral("3") },
            // Each extreme in the format of the sensor of its own sample.
            { "fldMaxNoCH1", QStringLiteral("4") },
            { "fldMaxTempCH1", QStringLiteral("20.0") },
            { "fldMaxTempCH2", QStringLiteral("812") },
            { "fldMinNoCH2", QStringLiteral("2") },
            { "fldMinTempCH2", QStringLiteral("21.6") },
        });

    // When both CH1 extremes hold 32767.0 the channel has no valid sample. Dashes must then
    // replace the sample numbers as well as the temperatures, while CH2 keeps its own texts.
    set.Header.Ch1Max = set.Header.Ch1Min = 32767.0;
    MonitorListReport noValidCh1(set);
    ExpectFields(ReportDocument(noValidCh1).reportHeader(),
        {
            { "fldMaxNoCH1", QStringLiteral("-----") },
            { "fldMaxTempCH1", QStringLiteral("-----") },
            { "fldMinNoCH1", QStringLiteral("-----") },
            { "fldMinTempCH1", QStringLiteral("-----") },
            { "fldMaxTempCH2", QStringLiteral("812") },
        });
}

// Checks both ends of the row range: a completely full set lists its last row, and a larger count
// cannot push the list past the store.
TEST_F(ListReportTest, ListsTenThousandRowsThenEnds)
{
    LoggedDataSet logged = LoggedSetOf(kMaxRows);
    // A fresh report each time: a second run lists the rows again from the first.
    for (int run = 1; run <= 2; ++run) {
        const ReportDocument document = ListReport(logged);
        // ASSERT stops the test on a short document, since the next line reads the last row by
        // index.
        ASSERT_EQ(document.rowCount(), kMaxRows);
        EXPECT_EQ(document.row(kMaxRows - 1).first(), QStringLiteral("10000"));
    }
    // A count beyond the row store ends with the store.
    logged.Header.DataCount = kMaxRows + 5;
    // The header claims 10005 samples, yet 10000 rows are expected, so the count alone must not
    // drive the listing.
    EXPECT_EQ(ListReport(logged).rowCount(), kMaxRows);
}

// A set without samples must raise an AppError with number 1100 rather than give a blank document,
// whichever of the three kinds it is.
TEST_F(ListReportTest, EmptySetsAreRefusedWith1100)
{
    MonitorDataSet monitor;
    monitor.reset();
    for (const AnyDataSet &empty : { AnyDataSet(LoggedDataSet()), AnyDataSet(ManualDataSet()),
             AnyDataSet(MonitorFileContent { monitor, {} }) }) {
        const std::string name = DataKindName(KindOf(empty)).toStdString();
        try {
            (void)ListReport(empty);
            // Reached when no error was thrown. It records the failure without leaving the loop,
            // so the remaining kinds are still tried.
            ADD_FAILURE() << "an empty " << name << " set was listed";
        } catch (const AppError &error) {
            EXPECT_EQ(error.number(), 1100) << name;
        }
    }
}

// Adds a real PDF round trip to the fixture: a document is written to a temporary file and
// examined with external tools.
class ListReportPdfTest : public ListReportTest
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before the base part has run. GoogleTest still calls the
        // inherited TearDown, which works without it because it just clears state.
        if (!HavePdfTools())
            GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
        ListReportTest::SetUp();
    }

    // The document written as PDF, its text read back.
    QString writtenText(const ReportDocument &document)
    {
        // Each call overwrites the same file, so page count and page size must be queried before
        // the next document is written.
        WritePdf(document, pdfPath());
        // If the text cannot be read, an empty string is returned, and the tests' searches for
        // expected text then fail instead of dereferencing nothing.
        return PdfText(pdfPath()).value_or(QString());
    }
    QString pdfPath() const { return m_folder.filePath(QStringLiteral("list.pdf")); }

private:
    // The folder and the PDF in it are deleted with the fixture object, and GoogleTest creates a
    // new one for each test.
    QTemporaryDir m_folder;
};

// Runs one small set of each kind through ListReport, which picks the report by the kind of set.
// Text is searched in pieces, as the order and spacing of extracted PDF text are not part of the
// check.
TEST_F(ListReportPdfTest, EachListReadsBackAsTextOnA4Portrait)
{
    LoggedDataSet logged = SampleLoggedSet();
    logged.Header.BatteryAlarmTime = At(2010, 5, 1, 13);
    struct Case {
        AnyDataSet set;
        QStringList texts;
    };
    const Case cases[] = {
        { SampleManualSet(),
            // "～" shares its glyph with "〜", which is what the text reads back as.
            { "TDL6810 手動収録データ", "2011/02/03 印刷", "山田, 太郎", "ｺﾒﾝﾄ", "①", "【演算値】", "ｾﾝｻ",
                "2010/05/01 09:30", "-----" } },
        { logged,
            { "TDL6810 自動収録データ", "Log_05011000", "【設定値】", "上限警報値／数", "2時間", "-1234.6",
                "2010/05/01 13:00:00に電圧低下の警告がありました", "2010/05/01 12:00:00", "-----" } },
        { MonitorFileContent { SampleMonitorSet(), {} },
            { "TDL6810 PCモニタデータ", "PC_05011000", "CH1ｾﾝｻ種類", "2010/05/01 10:00:10", "-----", "Pt" } },
    };
    for (const Case &c : cases) {
        const QString text = writtenText(ListReport(c.set));
        for (const QString &expected : c.texts)
            EXPECT_TRUE(text.contains(expected))
                << DataKindName(KindOf(c.set)).toStdString() << ": " << expected.toStdString();
        EXPECT_EQ(PdfInfoField(pdfPath(), QStringLiteral("Pages")), QStringLiteral("1"));
        EXPECT_EQ(PdfInfoField(pdfPath(), QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    }
}

// Checks paging from both sides: the page count poppler finds must match the document's own, and
// the column heading must occur exactly once per page, so a missing or doubled heading changes the
// total.
TEST_F(ListReportPdfTest, TenThousandRowsFillEveryPageUnderItsHeadingThenEnd)
{
    const ReportDocument document = ListReport(LoggedSetOf(kMaxRows));
    const QString text = writtenText(document);
    EXPECT_EQ(PdfInfoField(pdfPath(), QStringLiteral("Pages")), QString::number(document.pageCount()));
    EXPECT_EQ(text.count(QStringLiteral("収録日時")), document.pageCount());
    // The time of sample 10000, 2010/05/01 13:53:15. Finding it proves that the last row reached
    // the paper.
    const QString lastTime = At(2010, 5, 1).addSeconds(5 * (kMaxRows - 1)).toDisplayText();
    EXPECT_TRUE(text.contains(lastTime));
    // The first row's index on the last page plus the rows on that page must give the total; a
    // last page starting at index 9990, for example, would have to hold 10 rows.
    EXPECT_EQ(
        document.rowsOnPage(document.pageCount() - 1) + document.firstRowOnPage(document.pageCount() - 1),
        kMaxRows);
}

// An overlong name has to be cut and end in three dots, while a short name in the same header
// stays whole. The positive searches also keep the negative one from passing on unreadable text.
TEST_F(ListReportPdfTest, NamesTooLongForTheirFieldEndInAnEllipsis)
{
    LoggedDataSet logged = SampleLoggedSet();
    logged.Header.LogName = QString(120, QLatin1Char('W'));
    logged.Header.Worker = QStringLiteral("山田");
    const QString text = writtenText(ListReport(logged));
    EXPECT_TRUE(text.contains(QStringLiteral("WWW...")));
    EXPECT_FALSE(text.contains(QString(120, QLatin1Char('W'))));
    EXPECT_TRUE(text.contains(QStringLiteral("山田")));
}
