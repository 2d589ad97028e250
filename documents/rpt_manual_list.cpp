/*
 * Turns a manual data set into a report: a header with title, record fields, extremes and count,
 * then one row of texts per fetchRow call. The data set is held by reference, so it must outlive
 * the report. A counter that starts at zero and is not reset here drives the rows, so one object
 * serves one pass.
 */
#include "documents/rpt_manual_list.h"

namespace {

const QString kTitle = QStringLiteral("TDL6810 手動収録データ");

} // namespace

ManualListReport::ManualListReport(const ManualDataSet &data)
    : ListReportDefinition(kTitle)
    , m_data(data)
{
}

ReportSection ManualListReport::reportHeader()
{
    const ManualDataHeader &h = m_data.Header;
    const auto number = [](double value) { return GeneralNumberText(value); };
    ReportSection header;
    AddTitleRow(header, title(), CurrentDateTime());
    AddRecordFields(header, h.FileName, h.ReadTime, h.Worker, h.Comment, 425);
    AddExtremesTable(header, 2835, kExtremeColumns,
        { number(h.Ch1MaxNo), number(h.Ch1Max), number(h.Ch2MaxNo), number(h.Ch2Max) },
        { number(h.Ch1MinNo), number(h.Ch1Min), number(h.Ch2MinNo), number(h.Ch2Min) });
    // A count, not a text: it stands in the middle of its two-line field.
    AddLabelledField(header, 3118, { 6378, 1417 }, { 7795, 1701 }, QStringLiteral("データ数"),
        QStringLiteral("fldDataCount"), number(h.DataCount), 567)
        .alignment
        = Qt::AlignLeft | Qt::AlignVCenter;
    header.addSpaceBelow(kReportLineHeight);
    return header;
}

QList<ReportColumn> ManualListReport::columns() const
{
    // The added columns abut: 5102 + 567 = 5669 and 5669 + 1276 = 6945, so a changed width moves
    // its neighbours. fetchRow must give its six texts in column order.
    return ListLeadingColumns()
        + QList<ReportColumn> {
              { QStringLiteral("ｾﾝｻ"), QStringLiteral("CH1Sensor"), 5102, 567, Qt::AlignHCenter },
              { QStringLiteral("CH2"), QStringLiteral("CH2Temp"), 5669, 1276, Qt::AlignRight },
              { QStringLiteral("ｾﾝｻ"), QStringLiteral("Ch2Sensor"), 6945, 567, Qt::AlignHCenter },
          };
}

bool ManualListReport::fetchRow(QStringList &texts)
{
    // Counted up before use, so the first call asks for row 1.
    const int no = ++m_fetchCount;
    // A gap in the row numbers returns false just as the end does, and texts stays untouched.
    if (no > m_data.Header.DataCount || !m_data.Rows.contains(no))
        return false;
    const ManualDataRow &row = m_data.Rows[no];
    // yyyy/mm/dd hh:nn: manual entries are listed to the minute.
    texts = { QString::number(row.No), row.Time.toDisplayText().left(16),
        ListReadingText(row.Ch1Value, row.Ch1NoValue, row.Ch1Sensor, WholeDegrees::Rounded), row.Ch1Sensor,
        ListReadingText(row.Ch2Value, row.Ch2NoValue, row.Ch2Sensor, WholeDegrees::Rounded), row.Ch2Sensor };
    return true;
}
