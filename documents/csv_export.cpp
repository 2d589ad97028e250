/*
 * Turns a complete data set held in memory into the bytes of one CSV file, heading first and then
 * one record per sample. The manual and monitor exports feed a RecordWriter field by field and
 * take its bytes at the end, while the logged export builds a single QString and encodes it in one
 * go. Measured values pass through FormatTemperature in all three, so the sensor and the header's
 * resolution decide how a reading looks. Nothing is written to disk here, and an exception leaves
 * the caller without a partial result.
 */
#include "documents/csv_export.h"

#include "core/cp932.h"
#include "core/temperature.h"
#include "documents/data_text.h"
#include "documents/record_syntax.h"

#include <QStringList>

#include <utility>

namespace {

const QString kNoValueText = QStringLiteral("-----");
const QString kModelName = QStringLiteral("TDL6810");
constexpr int kHeadingWidth = 8;

// One record of texts, filled up with empty texts to width.
void textRecord(RecordWriter &out, const QStringList &texts, int width = kHeadingWidth)
{
    for (const QString &text : texts)
        out.text(text);
    // Padding only adds fields: six texts get two empty ones at the default width, eight get none,
    // and a list longer than width is written whole.
    for (qsizetype i = texts.size(); i < width; ++i)
        out.text(QString());
    out.endRecord();
}

void emptyRecord(RecordWriter &out)
{
    // An empty list still yields eight empty fields, so a spacer has the same column count as the
    // heading records around it.
    textRecord(out, {});
}

// A labelled heading record whose value is an integer.
void integerRecord(RecordWriter &out, const QString &label, int value)
{
    out.text(QString());
    out.text(label);
    out.integer(value);
    // Starts at 3 because the empty text, the label and the value already fill three columns; five
    // empty texts complete the eight.
    for (int i = 3; i < kHeadingWidth; ++i)
        out.text(QString());
    out.endRecord();
}

// The sensor travels with each extreme because it selects the number format, and the minimum and
// maximum of one channel may come from samples with different sensors.
struct ChannelExtreme {
    int no;
    double value;
    QString sensor;
};

void manualExtremeRecord(RecordWriter &out, const QString &label, double resolution,
    const ChannelExtreme &ch1, const ChannelExtreme &ch2)
{
    out.text(QString());
    out.text(label);
    // Two leading texts plus three fields for each of two channels make exactly eight columns, so
    // this record needs no padding.
    for (const ChannelExtreme &ch : { ch1, ch2 }) {
        out.integer(ch.no);
        out.text(FormatTemperature(ch.value, resolution, ch.sensor));
        out.text(ch.sensor);
    }
    out.endRecord();
}

// The flag wins over whatever number is stored in value. Without it, 123.9 on sensor "R" gives
// "123", and 123.96 on another sensor gives "124.0"; a reading at or below −500 ends up as the
// same dashes.
QString channelText(bool noValue, double value, double resolution, const QString &sensor)
{
    return noValue ? kNoValueText : FormatTemperature(value, resolution, sensor);
}

QString integerText(int value)
{
    return QString::number(value);
}
// Used for limits, integrals and their bases, which therefore do not depend on sensor or
// resolution and are not replaced by dashes at −500 or below.
QString csvNumber(double value)
{
    return QString::fromLatin1(NumberText(value));
}

// EndTimeText holds a date-time as text; one that does not read as a
// date-time is written as it stands.
QString endTimeText(const QString &text)
{
    // The Latin-1 copy serves only the parser. When parsing fails the untouched QString is
    // returned, so characters lost in that conversion still reach the export.
    const std::optional<DateTime> value = ParseDateTimeText(text.toLatin1());
    return value ? value->toDisplayText() : text;
}

QStringList loggedHeadingLines(const LoggedDataHeader &h)
{
    const QString comma = QStringLiteral(",");
    // With a Resolution other than 0.1 or 1.0 these cells come out empty, while the counts, limits
    // and integrals beside them are still filled in.
    auto fmt = [&h](double value, const QString &sensor) {
        return FormatTemperature(value, h.Resolution, sensor);
    };
    auto line = [&comma](const QStringList &pieces) { return pieces.join(comma); };
    return {
        comma + kModelName,
        line({ QStringLiteral("機種名"), kModelName }),
        comma,
        comma,
        comma,
        comma,
        comma,
        line({ QStringLiteral("ログ名"), h.LogName }),
        line({ QStringLiteral("開始日時"), h.StartTime.toDisplayText() }),
        line({ QStringLiteral("終了日時"), endTimeText(h.EndTimeText) }),
        line({ QStringLiteral("収録インターバル"), IntervalClockText(h.IntervalText) }),
        line({ QStringLiteral("作業者"), h.Worker }),
        line({ QStringLiteral("コメント"), h.Comment }),
        QStringLiteral(",,,,,,"),
        line({ QStringLiteral("入力種類"), h.Ch1Sensor, h.Ch2Sensor, QString(), QString() }),
        line({ QStringLiteral("最大値"), fmt(h.Ch1Max, h.Ch1Sensor), fmt(h.Ch2Max, h.Ch2Sensor) }),
        line({ QStringLiteral("最大値No"), integerText(h.Ch1MaxNo), integerText(h.Ch2MaxNo) }),
        line({ QStringLiteral("最小値"), fmt(h.Ch1Min, h.Ch1Sensor), fmt(h.Ch2Min, h.Ch2Sensor) }),
        line({ QStringLiteral("最小値No"), integerText(h.Ch1MinNo), integerText(h.Ch2MinNo) }),
        line({ QStringLiteral("平均値"), fmt(h.Ch1Average, h.Ch1Sensor), fmt(h.Ch2Average, h.Ch2Sensor) }),
        line({ QStringLiteral("積算値"), csvNumber(h.Ch1Integral), csvNumber(h.Ch2Integral) }),
        line({ QStringLiteral("下限警報値"), csvNumber(h.Ch1LowerLimit), csvNumber(h.Ch2LowerLimit) }),
        line({ QStringLiteral("下限警報数"), integerText(h.Ch1LowerCount), integerText(h.Ch2LowerCount) }),
        line({ QStringLiteral("上限警報値"), csvNumber(h.Ch1UpperLimit), csvNumber(h.Ch2UpperLimit) }),
        line({ QStringLiteral("上限警報数"), integerText(h.Ch1UpperCount), integerText(h.Ch2UpperCount) }),
        line({ QStringLiteral("積算基準値"), csvNumber(h.Ch1IntegralBase), csvNumber(h.Ch2IntegralBase) }),
        line({ QStringLiteral("データ数"), integerText(h.DataCount) }),
        line({ QStringLiteral("収録日時"), QStringLiteral("CH1"), QStringLiteral("CH2") }),
    };
}

QByteArray encodedLines(const QString &text)
{
    // The whole text is encoded at once, so a single character without a code rejects the entire
    // export instead of dropping or altering that character.
    std::optional<QByteArray> bytes = Cp932::encode(text);
    if (!bytes)
        throw DataTextError("a text has a character without a CP932 code");
    return std::move(*bytes);
}

} // namespace

QString IntervalClockText(const QString &intervalText)
{
    static const std::pair<const char16_t *, const char *> table[] = {
        { u"24時間", "24:00:00" },
        { u"12時間", "12:00:00" },
        { u"6時間", "06:00:00" },
        { u"2時間", "02:00:00" },
        { u"1時間", "01:00:00" },
        { u"30分", "00:30:00" },
        { u"20分", "00:20:00" },
        { u"10分", "00:10:00" },
        { u"5分", "00:05:00" },
        { u"3分", "00:03:00" },
        { u"1分", "00:01:00" },
        { u"30秒", "00:00:30" },
        { u"20秒", "00:00:20" },
        { u"10秒", "00:00:10" },
        { u"5秒", "00:00:05" },
    };
    // The match is on the exact text, with no parsing of number and unit: "1時間" gives "01:00:00",
    // but "60分" falls through to the zero clock although it is just as long.
    for (const auto &[text, clock] : table)
        if (intervalText == QStringView(text))
            return QString::fromLatin1(clock);
    return QStringLiteral("00:00:00");
}

QByteArray ManualCsvText(const ManualDataSet &data)
{
    const ManualDataHeader &h = data.Header;
    CheckRowCount(h.DataCount, data.Rows.size());
    RecordWriter out;
    textRecord(out, { QString(), QStringLiteral("ﾌｧｲﾙ名:"), h.FileName });
    textRecord(out, { QString(), QStringLiteral("日時:"), h.ReadTime.toDisplayText() });
    textRecord(out, { QString(), QStringLiteral("作業者:"), h.Worker });
    textRecord(out, { QString(), QStringLiteral("ｺﾒﾝﾄ:"), h.Comment });
    emptyRecord(out);
    integerRecord(out, QStringLiteral("ﾃﾞｰﾀ数:"), h.DataCount);
    textRecord(
        out, { QString(), QString(), QStringLiteral("CH1"), QString(), QString(), QStringLiteral("CH2") });
    textRecord(out,
        { QString(), QString(), QStringLiteral("No"), QStringLiteral("温度"), QStringLiteral("ｾﾝｻ"),
            QStringLiteral("No"), QStringLiteral("温度"), QStringLiteral("ｾﾝｻ") });
    manualExtremeRecord(out, QStringLiteral("最小値:"), h.Resolution,
        { h.Ch1MinNo, h.Ch1Min, h.Ch1MinSensor }, { h.Ch2MinNo, h.Ch2Min, h.Ch2MinSensor });
    manualExtremeRecord(out, QStringLiteral("最大値:"), h.Resolution,
        { h.Ch1MaxNo, h.Ch1Max, h.Ch1MaxSensor }, { h.Ch2MaxNo, h.Ch2Max, h.Ch2MaxSensor });
    emptyRecord(out);
    textRecord(out,
        { QStringLiteral("No"), QStringLiteral("収録日時"), QStringLiteral("CH1温度"),
            QStringLiteral("CH1ｾﾝｻ"), QStringLiteral("CH2温度"), QStringLiteral("CH2ｾﾝｻ") });
    // Rows are numbered from 1, and the loop covers the whole store, not just DataCount. With
    // DataCount 3 and five rows, rows 4 and 5 become empty records, whose eight fields are two
    // more than a sample record has.
    for (int i = 1; i <= data.Rows.size(); ++i) {
        if (i > h.DataCount) {
            emptyRecord(out);
            continue;
        }
        const ManualDataRow &r = data.Rows[i];
        out.integer(r.No);
        out.text(r.Time.toDisplayText());
        out.text(channelText(r.Ch1NoValue, r.Ch1Value, h.Resolution, r.Ch1Sensor));
        out.text(r.Ch1Sensor);
        out.text(channelText(r.Ch2NoValue, r.Ch2Value, h.Resolution, r.Ch2Sensor));
        out.text(r.Ch2Sensor);
        out.endRecord();
    }
    return out.take();
}

QByteArray MonitorCsvText(const MonitorDataSet &data)
{
    const MonitorDataHeader &h = data.Header;
    const RowRange kept = KeptMonitorRows(data);
    RecordWriter out;
    textRecord(out, { QString(), QStringLiteral("ﾌｧｲﾙ名:"), h.FileName });
    emptyRecord(out);
    integerRecord(out, QStringLiteral("ｲﾝﾀｰﾊﾞﾙ:"), h.IntervalSeconds);
    textRecord(out, { QString(), QStringLiteral("ｺﾒﾝﾄ:"), h.Comment });
    emptyRecord(out);
    textRecord(out,
        { QStringLiteral("NO"), QStringLiteral("収録日時"), QStringLiteral("CH1"), QStringLiteral("CH2"),
            QStringLiteral("CH1ｾﾝｻ"), QStringLiteral("CH2ｾﾝｻ") },
        9);
    // The kept range is half-open: first 4 and count 3 export rows 4, 5 and 6. A count of 0 leaves
    // just the heading.
    for (int i = kept.first; i < kept.first + kept.count; ++i) {
        const MonitorDataRow &r = data.Rows[i];
        // Mark 1 opens a run. Later samples leave the sensor columns empty, yet their own sensor
        // still has to be passed to channelText, because it determines the format.
        const bool firstOfRun = r.Mark == 1;
        out.integer(r.No);
        out.text(r.Time.toDisplayText());
        // Failed blanks both channels of the sample, whereas an invalid flag blanks its own
        // channel alone.
        out.text(channelText(r.Failed || r.Ch1Invalid, r.Ch1Value, h.Resolution, r.Ch1Sensor));
        out.text(channelText(r.Failed || r.Ch2Invalid, r.Ch2Value, h.Resolution, r.Ch2Sensor));
        out.text(firstOfRun ? r.Ch1Sensor : QString());
        out.text(firstOfRun ? r.Ch2Sensor : QString());
        out.endRecord();
    }
    return out.take();
}

QByteArray LoggedCsvText(const LoggedDataSet &data)
{
    const LoggedDataHeader &h = data.Header;
    // Has to stay ahead of the loop, which runs up to DataCount and never compares it with the
    // number of rows.
    CheckRowCount(h.DataCount, data.Rows.size());
    // join puts line ends only between the lines; the extra one closes the column heading, so the
    // first sample starts on a line of its own.
    QString text = loggedHeadingLines(h).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    for (int i = 1; i <= h.DataCount; ++i) {
        const LoggedDataRow &r = data.Rows[i];
        // Sensors come from the header here, one per channel for the whole log, unlike the other
        // two exports. The trailing commas add two empty columns, making five fields per sample.
        text += r.Time.toDisplayText() + QLatin1Char(',')
            + channelText(r.Ch1NoValue, r.Ch1Value, h.Resolution, h.Ch1Sensor) + QLatin1Char(',')
            + channelText(r.Ch2NoValue, r.Ch2Value, h.Resolution, h.Ch2Sensor) + QStringLiteral(",,\r\n");
    }
    return encodedLines(text);
}
