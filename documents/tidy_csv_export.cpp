/*
 * Builds the tidy CSV of a data set in memory and returns it as UTF-8 bytes. Each kind's function
 * checks its row range, writes the header fields, then the column names, then one line per sample
 * through a TidyCsvWriter. The column names and the sample cells are built apart from each other
 * and must keep the same order. Errors leave as exceptions, so a caller gets a whole text or none.
 */
#include "documents/tidy_csv_export.h"

#include "core/temperature.h"
#include "documents/reading_text.h"
#include "documents/record_syntax.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// A field as RFC 4180 asks: quoted, its quotes doubled, when it holds a
// separator, a quote or a line break.
QString csvField(const QString &text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
        return text;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: a"b becomes "a""b".
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString flagText(bool set)
{
    return set ? QStringLiteral("1") : QStringLiteral("0");
}

QString numberText(double value)
{
    return QString::fromLatin1(NumberText(value));
}

// A header time; the zero date-time stands for none.
QString headerTimeText(DateTime time)
{
    return time.isZero() ? QString() : IsoLocalTimeText(time);
}

// Gathers the lines as one QString and encodes them once, in take.
class TidyCsvWriter
{
public:
    // A "# key: value" line; a line break would end the line in the middle of the value.
    void field(const char *key, const QString &value)
    {
        // Header values are written without CSV quoting, so a comma or quote stays as it is, but a
        // line break has to be refused.
        if (value.contains(u'\n') || value.contains(u'\r'))
            throw DataTextError("a header text holds a line break");
        // Passing both texts in one arg call keeps a "%1" or "%2" inside the value from being
        // replaced.
        m_text += QStringLiteral("# %1: %2").arg(QLatin1String(key), value) + kLineEnd;
    }

    void row(const QStringList &cells)
    {
        QStringList fields;
        fields.reserve(cells.size());
        for (const QString &cell : cells)
            fields.append(csvField(cell));
        m_text += fields.join(u',') + kLineEnd;
    }

    QByteArray take() const { return m_text.toUtf8(); }

private:
    QString m_text;
};

QStringList columnNames(bool withFailed)
{
    // Gives no, time, then value, sensor and invalid for ch1 and again for ch2: eight names,
    // matching the eight cells of sampleCells. The failed column makes nine.
    QStringList names { QStringLiteral("no"), QStringLiteral("time") };
    for (const char *channel : { "ch1", "ch2" })
        for (const char *column : { "_value", "_sensor", "_invalid" })
            names.append(QLatin1String(channel) + QLatin1String(column));
    if (withFailed)
        names.append(QStringLiteral("failed"));
    return names;
}

struct ChannelReading {
    double value = 0;
    bool missing = false;
    QString sensor;
};

QStringList sampleCells(
    int no, DateTime time, double resolution, const ChannelReading &ch1, const ChannelReading &ch2)
{
    QStringList cells { QString::number(no), IsoLocalTimeText(time) };
    for (const ChannelReading &ch : { ch1, ch2 }) {
        const QString value = TidyReadingText(ch.value, ch.missing, resolution, ch.sensor);
        // The flag follows the written cell, not ch.missing, so a reading that formats as no value
        // is also flagged 1.
        cells << value << ch.sensor << flagText(value.isEmpty());
    }
    return cells;
}

// EndTimeText holds a date-time as text; one that does not read as a
// date-time is written as it stands.
QString endTimeText(const QString &text)
{
    // Characters outside Latin-1 are lost in the converted copy only; the fallback returns the
    // original text.
    const std::optional<DateTime> value = ParseDateTimeText(text.toLatin1());
    return value ? IsoLocalTimeText(*value) : text;
}

QString intervalSecondsText(const QString &intervalText)
{
    const double hours = IntervalHours(intervalText);
    // Fractions of an hour are seldom exact in binary, so the product is rounded: 10 seconds,
    // about 0.0027778 hours, gives 10. Zero or negative hours give an empty value.
    return hours > 0 ? QString::number(std::llround(hours * 3600)) : QString();
}

} // namespace

QString TidyReadingText(double value, bool missing, double resolution, const QString &sensor)
{
    if (missing)
        return QString();
    // A resolution the instrument does not have is taken as tenths, so no reading is lost.
    const bool wholeDegrees = resolution == 1.0;
    QString text = FormatTemperature(value, wholeDegrees ? 1.0 : 0.1, sensor);
    if (text == kNoValueText)
        return QString();
    // The shared formatting keeps a tenth at resolution 1; a reading of whole
    // degrees shows none.
    if (wholeDegrees && text.endsWith(QLatin1String(".0")))
        text.chop(2);
    // At resolution 1 "25.0" has become "25" here, while at 0.1 it stays "25.0".
    return text;
}

QString IsoLocalTimeText(DateTime time)
{
    const int offsetMinutes = time.toQDateTime().offsetFromUtc() / 60;
    // The sign is written apart from the digits, because dividing a negative offset would spoil
    // them: -210 minutes gives -03:30, and -30 minutes would lose its sign in the hour 0.
    const int absolute = std::abs(offsetMinutes);
    return QStringLiteral("%1T%2%3%4:%5")
        .arg(time.date().toString(QStringLiteral("yyyy-MM-dd")),
            time.time().toString(QStringLiteral("HH:mm:ss")),
            offsetMinutes < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(absolute / 60, 2, 10, QLatin1Char('0'))
        .arg(absolute % 60, 2, 10, QLatin1Char('0'));
}

QByteArray ManualTidyCsvText(const ManualDataSet &data)
{
    const ManualDataHeader &h = data.Header;
    // Checked before the loop, which reads rows 1 to DataCount inclusive without testing that they
    // exist.
    CheckRowCount(h.DataCount, data.Rows.size());
    TidyCsvWriter out;
    out.field("kind", QStringLiteral("manual"));
    out.field("model", h.ModelText.trimmed());
    out.field("name", h.FileName);
    out.field("read_time", headerTimeText(h.ReadTime));
    out.field("worker", h.Worker);
    out.field("comment", h.Comment);
    out.field("resolution", numberText(h.Resolution));
    out.field("samples", QString::number(h.DataCount));
    out.row(columnNames(false));
    for (int i = 1; i <= h.DataCount; ++i) {
        const ManualDataRow &r = data.Rows[i];
        out.row(sampleCells(r.No, r.Time, h.Resolution, { r.Ch1Value, r.Ch1NoValue, r.Ch1Sensor },
            { r.Ch2Value, r.Ch2NoValue, r.Ch2Sensor }));
    }
    return out.take();
}

QByteArray LoggedTidyCsvText(const LoggedDataSet &data)
{
    const LoggedDataHeader &h = data.Header;
    CheckRowCount(h.DataCount, data.Rows.size());
    TidyCsvWriter out;
    out.field("kind", QStringLiteral("logged"));
    out.field("model", h.ModelText.trimmed());
    out.field("name", h.LogName);
    out.field("read_time", headerTimeText(h.ReadTime));
    out.field("worker", h.Worker);
    out.field("comment", h.Comment);
    out.field("start_time", headerTimeText(h.StartTime));
    out.field("end_time", endTimeText(h.EndTimeText));
    out.field("interval_seconds", intervalSecondsText(h.IntervalText));
    out.field("resolution", numberText(h.Resolution));
    out.field("ch1_lower_limit", numberText(h.Ch1LowerLimit));
    out.field("ch1_upper_limit", numberText(h.Ch1UpperLimit));
    out.field("ch2_lower_limit", numberText(h.Ch2LowerLimit));
    out.field("ch2_upper_limit", numberText(h.Ch2UpperLimit));
    out.field("samples", QString::number(h.DataCount));
    out.row(columnNames(false));
    for (int i = 1; i <= h.DataCount; ++i) {
        const LoggedDataRow &r = data.Rows[i];
        // Logged samples take their sensors from the header, so the sensor cells are the same in
        // every row.
        out.row(sampleCells(r.No, r.Time, h.Resolution, { r.Ch1Value, r.Ch1NoValue, h.Ch1Sensor },
            { r.Ch2Value, r.Ch2NoValue, h.Ch2Sensor }));
    }
    return out.take();
}

QByteArray MonitorTidyCsvText(const MonitorDataSet &data)
{
    const MonitorDataHeader &h = data.Header;
    // Supplies the first row and the count for the loop; first 101 and count 3 give rows 101 to
    // 103.
    const RowRange kept = KeptMonitorRows(data);
    TidyCsvWriter out;
    out.field("kind", QStringLiteral("monitor"));
    out.field("model", h.ModelText.trimmed());
    out.field("name", h.FileName);
    out.field("comment", h.Comment);
    out.field("start_time", headerTimeText(h.StartTime));
    out.field("end_time", headerTimeText(h.EndTime));
    out.field("interval_seconds", QString::number(h.IntervalSeconds));
    out.field("resolution", numberText(h.Resolution));
    out.field("samples", QString::number(h.KeptCount));
    out.row(columnNames(true));
    for (int i = kept.first; i < kept.first + kept.count; ++i) {
        const MonitorDataRow &r = data.Rows[i];
        // A failed sample counts as missing on both channels: its value cells are empty and both
        // invalid flags are 1, besides failed itself.
        out.row(sampleCells(r.No, r.Time, h.Resolution, { r.Ch1Value, r.Failed || r.Ch1Invalid, r.Ch1Sensor },
                    { r.Ch2Value, r.Failed || r.Ch2Invalid, r.Ch2Sensor })
            << flagText(r.Failed));
    }
    return out.take();
}

QByteArray TidyCsvText(const AnyDataSet &set)
{
    if (const auto *logged = std::get_if<LoggedDataSet>(&set))
        return LoggedTidyCsvText(*logged);
    if (const auto *manual = std::get_if<ManualDataSet>(&set))
        return ManualTidyCsvText(*manual);
    // The remaining kind is monitor content, of which the data part is exported and the graph part
    // left out.
    return MonitorTidyCsvText(std::get<MonitorFileContent>(set).data);
}
