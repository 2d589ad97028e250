/*
 * Checks the tidy CSV export from its smallest pieces up to whole texts. Single readings and times
 * are compared first, then the complete monitor text byte by byte, then quoting and the refusals
 * that end in a DataTextError. Times are written with the offset of the local zone, so tests that
 * compare them hold a LocalZone while the text is made; it changes TZ for the whole process and
 * puts it back when it goes out of scope.
 */
#include "documents/document_samples.h"
#include "documents/record_syntax.h"
#include "documents/tidy_csv_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// The local time zone for one test; POSIX rules, so no zone database is needed.
class LocalZone
{
public:
    explicit LocalZone(const char *rule)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not survive a change of the environment.
        if (const char *previous = std::getenv("TZ"))
            m_previous = previous;
        setenv("TZ", rule, 1);
        tzset();
    }
    ~LocalZone()
    {
        // A variable that was not set before is removed again, since an empty TZ does not mean the
        // same as an absent one.
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore TZ a second time, possibly in the middle of another zone's life.
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    std::optional<std::string> m_previous;
};

TEST(TidyCsvExport, ReadingsAsPlainNumbers)
{
    struct Case {
        double value;
        bool missing;
        double resolution;
        const char *sensor;
        const char *expected;
    };
    for (const Case &c : {
             // The resolution sets the decimals: 25.34 at 0.1 gives 25.3, and 25.0 at 1.0 gives
             // 25. An empty text results from the missing flag, even with a usable 20.0, and also
             // from the value -500.0 without the flag.
             Case { 25.34, false, 0.1, "K", "25.3" },
             Case { -3.95, false, 0.1, "K", "-4.0" }, // halves away from zero, as the CP932 export
             Case { -0.04, false, 0.1, "T", "0.0" }, // never a negative zero
             Case { 812.7, false, 0.1, "R", "812" }, // R in whole degrees toward zero
             Case { -3.9, false, 0.1, "R", "-3" },
             Case { 25.0, false, 1.0, "K", "25" },
             Case { -12.0, false, 1.0, "Pt", "-12" },
             Case { 21.6, false, 0.0, "K", "21.6" }, // an unknown resolution loses no tenth
             Case { 20.0, true, 0.1, "K", "" },
             Case { kMonitorInvalid, true, 1.0, "K", "" },
             Case { -500.0, false, 0.1, "Pt", "" }, // the instrument's no-reading code
         }) {
        EXPECT_EQ(TidyReadingText(c.value, c.missing, c.resolution, QString::fromLatin1(c.sensor)),
            QString::fromLatin1(c.expected))
            << c.value << " at " << c.resolution << " " << c.sensor;
    }
}

TEST(TidyCsvExport, TimesCarryTheLocalOffsetOfTheirInstant)
{
    struct Case {
        const char *zone;
        DateTime time;
        const char *expected;
    };
    // POSIX rules count hours west of Greenwich as positive, so JST-9 gives +09:00 and NST3:30
    // gives -03:30. The CET rule runs summer time from the last Sunday in March to the last in
    // October, so one zone yields +01:00 in January and +02:00 in July.
    for (const Case &c : {
             Case { "UTC0", At(2026, 12, 15, 9, 30), "2026-12-15T09:30:00+00:00" },
             Case { "JST-9", At(2026, 12, 15, 9, 30), "2026-12-15T09:30:00+09:00" },
             Case { "JST-9", At(2010, 5, 1, 0, 0, 5), "2010-05-01T00:00:05+09:00" },
             Case { "CET-1CEST,M3.5.0,M10.5.0/3", At(2026, 1, 10, 12), "2026-01-10T12:00:00+01:00" },
             Case { "CET-1CEST,M3.5.0,M10.5.0/3", At(2026, 7, 10, 12), "2026-07-10T12:00:00+02:00" },
             Case { "NST3:30", At(2026, 2, 1, 23, 59, 59), "2026-02-01T23:59:59-03:30" },
         }) {
        // The object needs a name: an unnamed temporary would restore TZ before the next statement
        // converts the time.
        const LocalZone zone(c.zone);
        EXPECT_EQ(IsoLocalTimeText(c.time), QString::fromLatin1(c.expected)) << c.zone;
    }
}

TEST(TidyCsvExport, MonitorLayoutOverTheKeptSamples)
{
    const LocalZone zone("JST-9");
    // The text starts at sample 2, and start_time and end_time match the first and last listed
    // rows. A reading flagged invalid leaves its value cell empty but keeps its sensor.
    const QByteArray expected = "# kind: monitor\r\n"
                                "# model: TDL6810\r\n"
                                "# name: PC_05011000\r\n"
                                "# comment: \xe8\xa9\xa6\xe9\xa8\x93\r\n"
                                "# start_time: 2010-05-01T10:00:05+09:00\r\n"
                                "# end_time: 2010-05-01T10:01:00+09:00\r\n"
                                "# interval_seconds: 5\r\n"
                                "# resolution: 0.1\r\n"
                                "# samples: 3\r\n"
                                "no,time,ch1_value,ch1_sensor,ch1_invalid,ch2_value,ch2_sensor,ch2_invalid,failed\r\n"
                                "2,2010-05-01T10:00:05+09:00,,K,1,21.6,K,0,0\r\n"
                                "3,2010-05-01T10:00:10+09:00,,K,1,,K,1,1\r\n"
                                "4,2010-05-01T10:01:00+09:00,20.0,Pt,0,812,R,0,0\r\n";
    EXPECT_EQ(MonitorTidyCsvText(SampleMonitorSet()), expected);
}

TEST(TidyCsvExport, CellsQuotedOnlyWhereTheyMustBe)
{
    ManualDataSet set = SampleManualSet();
    set.Rows[1].Ch1Sensor = QStringLiteral("K,\"x\"");
    const QByteArray text = ManualTidyCsvText(set);
    // The comma forces the quotes around the cell, and each quote inside it is doubled.
    EXPECT_TRUE(text.contains(",\"K,\"\"x\"\"\",0,")) << text.toStdString();
    EXPECT_TRUE(text.contains("# worker: \xe5\xb1\xb1\xe7\x94\xb0, \xe5\xa4\xaa\xe9\x83\x8e\r\n"))
        << "a header line is read whole, commas and all";
    EXPECT_FALSE(text.startsWith("\xef\xbb\xbf")) << "no byte-order mark";
}

TEST(TidyCsvExport, RefusesWhatItCannotWriteFaithfully)
{
    LoggedDataSet lineBreak = SampleLoggedSet();
    // A line break would split the comment's header line in two, and the second half would no
    // longer begin with the # mark.
    lineBreak.Header.Comment = QStringLiteral("first\nsecond");
    EXPECT_THROW(LoggedTidyCsvText(lineBreak), DataTextError);

    ManualDataSet beyondStore = SampleManualSet();
    // One more than the number of stored rows, so the count promises data that the store does not
    // hold.
    beyondStore.Header.DataCount = beyondStore.Rows.size() + 1;
    EXPECT_THROW(ManualTidyCsvText(beyondStore), DataTextError);
}

} // namespace
