/*
 * Turns a monitor data set into a report: a header with names, run times, count and extremes, then
 * one row of texts per kept sample. Readings go through FormatTemperature with the header's
 * resolution and the sensor of their own sample, both in the extremes table and in the rows. The
 * data set is held by reference and must outlive the report. The fetch counter is not reset here,
 * so one object serves one pass.
 */
#include "documents/rpt_monitor_list.h"

#include "core/temperature.h"
#include "documents/reading_text.h"

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("TDL6810 PCモニタデータ");
// A channel's maximum and minimum when it had no valid reading.
constexpr double kNoExtreme = 32767.0;
constexpr TableColumn kTallField { 1417, 3969 };
constexpr double kTallHeight = 992;
// The run fields start where their labels end, 5528 + 1417 = 6945, and clear of the tall fields,
// which end at 1417 + 3969 = 5386.
constexpr TableColumn kRunLabel { 5528, 1417 };
constexpr TableColumn kRunField { 6945, 2835 };

} // namespace

MonitorListReport::MonitorListReport(const MonitorDataSet &data)
    : ListReportDefinition(kTitle)
    , m_data(data)
{
}

ReportSection MonitorListReport::reportHeader()
{
    const MonitorDataHeader &h = m_data.Header;
    ReportSection header;
    AddTitleRow(header, title(), CurrentDateTime());
    // The labels are as tall as their fields, so their texts stand at the fields' middle.
    AddLabelledField(header, 709, kLabelColumn, kTallField, QStringLiteral("ファイル名"),
        QStringLiteral("fldFileName"), h.FileName, kTallHeight);
    AddLabelledField(header, 1984, kLabelColumn, kTallField, QStringLiteral("コメント"),
        QStringLiteral("fldComment"), h.Comment, kTallHeight);
    AddLabelledField(header, 992, kRunLabel, kRunField, QStringLiteral("開始日時"),
        QStringLiteral("fldStaDate"), h.StartTime.toDisplayText());
    AddLabelledField(header, 1276, kRunLabel, kRunField, QStringLiteral("終了日時"),
        QStringLiteral("fldEndDate"), h.EndTime.toDisplayText());
    // The count shown never exceeds kMaxRows, even when KeptCount is larger.
    AddLabelledField(header, 1559, kRunLabel, kRunField, QStringLiteral("データ数"),
        QStringLiteral("fldDataCount"), QString::number(std::min(h.KeptCount, kMaxRows)));
    const QStringList ch1Max = extremeTexts(h.Ch1Max, h.Ch1MaxNo, 1);
    const QStringList ch2Max = extremeTexts(h.Ch2Max, h.Ch2MaxNo, 2);
    const QStringList ch1Min = extremeTexts(h.Ch1Min, h.Ch1MinNo, 1);
    const QStringList ch2Min = extremeTexts(h.Ch2Min, h.Ch2MinNo, 2);
    // Joining the two pairs gives four cells per line: number and value of channel 1, then of
    // channel 2.
    AddExtremesTable(header, 3260, kExtremeColumns, ch1Max + ch2Max, ch1Min + ch2Min);
    header.addSpaceBelow(kReportLineHeight);
    return header;
}

QStringList MonitorListReport::extremeTexts(double value, int no, int channel) const
{
    // The exact comparison works because 32767 has an exact double value. It must come first, or
    // the marker would be formatted as a temperature.
    if (value == kNoExtreme)
        return { kNoValueText, kNoValueText };
    // The sensor of the sample the extreme was found in; none when it is not kept.
    QString sensor;
    if (m_data.Rows.contains(no))
        sensor = channel == 1 ? m_data.Rows[no].Ch1Sensor : m_data.Rows[no].Ch2Sensor;
    return { QString::number(no), FormatTemperature(value, m_data.Header.Resolution, sensor) };
}

QList<ReportColumn> MonitorListReport::columns() const
{
    // fetchRow follows this order: both readings stand before both sensors, unlike the manual
    // list, where each sensor follows its reading.
    return ListLeadingColumns()
        + QList<ReportColumn> {
              { QStringLiteral("CH2"), QStringLiteral("CH2Temp"), 5102, 1276, Qt::AlignRight },
              { QStringLiteral("CH1ｾﾝｻ種類"), QStringLiteral("CH1Sensor"), 6378, 1701, Qt::AlignHCenter },
              { QStringLiteral("CH2ｾﾝｻ種類"), QStringLiteral("Ch2Sensor"), 8079, 1701, Qt::AlignHCenter },
          };
}

bool MonitorListReport::fetchRow(QStringList &texts)
{
    const MonitorDataHeader &h = m_data.Header;
    // The counter numbers the fetches, not the rows: with FirstNo 101 the first call reads row 101
    // and the second row 102. A FirstNo of 0 or less counts as 1. The end test therefore compares
    // the fetch, not the index, with KeptCount.
    const int fetch = ++m_fetchCount;
    // The kept samples stand from row FirstNo on, like the data file and CSV list them.
    const int index = std::max(1, h.FirstNo) + fetch - 1;
    if (fetch > h.KeptCount || !m_data.Rows.contains(index))
        return false;
    const MonitorDataRow &row = m_data.Rows[index];
    // A failed sample blanks both channels, whatever their own invalid flags say.
    const auto reading = [&](double value, bool invalid, const QString &sensor) {
        return row.Failed || invalid ? kNoValueText : FormatTemperature(value, h.Resolution, sensor);
    };
    // Later samples of a run get empty sensor cells, so the row still has six texts.
    const bool firstOfRun = row.Mark == 1;
    texts = { QString::number(row.No), row.Time.toDisplayText(),
        reading(row.Ch1Value, row.Ch1Invalid, row.Ch1Sensor),
        reading(row.Ch2Value, row.Ch2Invalid, row.Ch2Sensor), firstOfRun ? row.Ch1Sensor : QString(),
        firstOfRun ? row.Ch2Sensor : QString() };
    return true;
}
