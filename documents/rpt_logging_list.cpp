/*
 * Defines the printed list of a logged data set: a header with the record fields, settings and
 * results, followed by one line per row. The header blocks stand at fixed heights that grow down
 * the page, so making one taller means moving those below it. The list lines come from fetchRow(),
 * which moves on by one row at each call and whose texts must match columns() in number and order.
 */
#include "documents/rpt_logging_list.h"

#include "documents/logged_data_logic.h"

namespace {

const QString kTitle = QStringLiteral("TDL6810 自動収録データ");
const QString kBatteryAlarmText = QStringLiteral("に電圧低下の警告がありました");

// Each pair is a left edge and a width: 1417 + 1843 = 3260, where the second channel's column
// starts.
const QList<TableColumn> kChannelColumns { { 1417, 1843 }, { 3260, 1842 } };
// Each channel column is split into a row number and a value: 709 + 1134 = 1843 and 709 + 1133 =
// 1842. The results thus line up under the settings, and a change to one list needs the same
// change in the other.
const QList<TableColumn> kResultColumns { { 1417, 709 }, { 2126, 1134 }, { 3260, 709 }, { 3969, 1133 } };
// The plan block stands right of the channel columns, which end at 3260 + 1842 = 5102. Its fields
// start where the labels end, at 5528 + 1417 = 6945.
constexpr TableColumn kPlanLabel { 5528, 1417 };
constexpr TableColumn kPlanField { 6945, 2835 };

void addPlanRow(
    ReportSection &header, double top, const QString &label, const QString &name, const QString &text)
{
    AddLabelledField(header, top, kPlanLabel, kPlanField, label, name, text);
}

} // namespace

LoggingListReport::LoggingListReport(const LoggedDataSet &data)
    : ListReportDefinition(kTitle)
    , m_data(data)
{
}

ReportSection LoggingListReport::reportHeader()
{
    const LoggedDataHeader &h = m_data.Header;
    ReportSection header;
    AddTitleRow(header, title(), CurrentDateTime());
    AddRecordFields(header, h.LogName, h.ReadTime, h.Worker, h.Comment, 708);
    addSettings(header);
    addResults(header);
    // Without a set alarm time the text is empty, but the field is still added to the header.
    const QString alarm = IsSetDateTime(h.BatteryAlarmTime)
        ? h.BatteryAlarmTime.toDisplayText() + kBatteryAlarmText
        : QString();
    header.add({ QStringLiteral("fldMsg"), QRectF(0, 6661, 7512, kReportLineHeight), alarm,
        Qt::AlignLeft | Qt::AlignVCenter, false });
    header.addSpaceBelow(kReportLineHeight);
    return header;
}

void LoggingListReport::addSettings(ReportSection &header) const
{
    const LoggedDataHeader &h = m_data.Header;
    AddTableRow(header, 2835, QStringLiteral("【設定値】"), kChannelColumns,
        { { QString(), QStringLiteral("CH1") }, { QString(), QStringLiteral("CH2") } }, Qt::AlignHCenter);
    AddTableRow(header, 3118, QStringLiteral("センサ種類"), kChannelColumns,
        { { QStringLiteral("fldSensorCH1"), h.Ch1Sensor }, { QStringLiteral("fldSensorCH2"), h.Ch2Sensor } });
    AddTableRow(header, 3402, QStringLiteral("上限警報値"), kChannelColumns,
        { { QStringLiteral("fldUpperCH1"), GeneralNumberText(h.Ch1UpperLimit) },
            { QStringLiteral("fldUpperCH2"), GeneralNumberText(h.Ch2UpperLimit) } });
    AddTableRow(header, 3685, QStringLiteral("下限警報値"), kChannelColumns,
        { { QStringLiteral("fldLowerCH1"), GeneralNumberText(h.Ch1LowerLimit) },
            { QStringLiteral("fldLowerCH2"), GeneralNumberText(h.Ch2LowerLimit) } });
    AddTableRow(header, 3969, QStringLiteral("積算基準値"), kChannelColumns,
        { { QStringLiteral("fldAddStandardCH1"), GeneralNumberText(h.Ch1IntegralBase) },
            { QStringLiteral("fldAddStandardCH2"), GeneralNumberText(h.Ch2IntegralBase) } });
    // These rows share the heights 3118, 3402, 3685 and 3969 with the sensor and limit rows on the
    // left, so both blocks must be moved together. The start is formatted here, whereas the end
    // and the interval are printed as the texts the header holds.
    addPlanRow(header, 3118, QStringLiteral("開始日時"), QStringLiteral("fldStartDate"),
        h.StartTime.toDisplayText());
    addPlanRow(header, 3402, QStringLiteral("終了日時"), QStringLiteral("fldEndDate"), h.EndTimeText);
    addPlanRow(header, 3685, QStringLiteral("収録間隔"), QStringLiteral("fldInterval"), h.IntervalText);
    addPlanRow(header, 3969, QStringLiteral("データ数"), QStringLiteral("fldDataCount"),
        GeneralNumberText(h.DataCount));
}

void LoggingListReport::addResults(ReportSection &header) const
{
    const LoggedDataHeader &h = m_data.Header;
    const auto number = [](double value) { return GeneralNumberText(value); };
    // Integrals keep one decimal even when whole, so 12 is printed as "12.0".
    const auto integral = [](double value) { return QString::number(value, 'f', 1); };
    // Each list follows kResultColumns: number and value of CH1, then number and value of CH2.
    AddExtremesTable(header, 4535, kResultColumns,
        { number(h.Ch1MaxNo), number(h.Ch1Max), number(h.Ch2MaxNo), number(h.Ch2Max) },
        { number(h.Ch1MinNo), number(h.Ch1Min), number(h.Ch2MinNo), number(h.Ch2Min) });
    // Results without a row number stand in the value columns, their number cells empty.
    const auto valueRow = [&header](double top, const QString &label, const QString &ch1Name,
                              const QString &ch1Text, const QString &ch2Name, const QString &ch2Text) {
        // The empty cells hold the places of the number columns; without them the texts would no
        // longer match the four columns.
        AddTableRow(header, top, label, kResultColumns,
            { {}, { ch1Name, ch1Text }, {}, { ch2Name, ch2Text } }, Qt::AlignRight);
    };
    valueRow(5386, QStringLiteral("平均値"), QStringLiteral("fldAvgCH1"), number(h.Ch1Average),
        QStringLiteral("fldAvgCH2"), number(h.Ch2Average));
    valueRow(5669, QStringLiteral("上限警報値／数"), QStringLiteral("fldUpperCntCH1"),
        number(h.Ch1UpperCount), QStringLiteral("fldUpperCntCH2"), number(h.Ch2UpperCount));
    valueRow(5953, QStringLiteral("下限警報値／数"), QStringLiteral("fldLowerCntCH1"),
        number(h.Ch1LowerCount), QStringLiteral("fldLowerCntCH2"), number(h.Ch2LowerCount));
    valueRow(6236, QStringLiteral("積算値"), QStringLiteral("fldAddCH1"), integral(h.Ch1Integral),
        QStringLiteral("fldAddCH2"), integral(h.Ch2Integral));
}

QList<ReportColumn> LoggingListReport::columns() const
{
    // The column added here takes the last of the four texts that fetchRow() supplies, so the
    // leading columns must account for the first three.
    return ListLeadingColumns()
        + QList<ReportColumn> {
              { QStringLiteral("CH2"), QStringLiteral("CH2Temp"), 5102, 1276, Qt::AlignRight },
          };
}

bool LoggingListReport::fetchRow(QStringList &texts)
{
    const LoggedDataHeader &h = m_data.Header;
    // The counter rises before the test, so the call that finds no row advances it too.
    const int no = ++m_fetchCount;
    // The list ends at the header's count or at the first row the store lacks, whichever comes
    // first; the second test also guards the access below. The texts are left untouched in that
    // case.
    if (no > h.DataCount || !m_data.Rows.contains(no))
        return false;
    const LoggedDataRow &row = m_data.Rows[no];
    // The sensors come from the header, which holds one per channel for the whole set, and not
    // from the row.
    texts = { QString::number(row.No), row.Time.toDisplayText(),
        ListReadingText(row.Ch1Value, row.Ch1NoValue, h.Ch1Sensor, WholeDegrees::Truncated),
        ListReadingText(row.Ch2Value, row.Ch2NoValue, h.Ch2Sensor, WholeDegrees::Truncated) };
    return true;
}
