/*
 * Provides the page layout, the number texts and the header controls from which list reports are
 * put together. The Add functions append controls to a ReportSection that the caller owns, at
 * fixed horizontal positions and at tops that are fixed or passed in. AddTitleRow() and
 * AddRecordFields() fill the upper part of a header, and AddExtremesTable() sets a three-row table
 * through AddTableRow(). The text functions turn readings into strings and touch no section.
 */
#include "documents/list_report_layout.h"

#include "canvas/paged_document.h"
#include "core/records.h"
#include "documents/reading_text.h"

#include <QLocale>
#include <QPageSize>

#include <cmath>

namespace {

constexpr double kBindingMarginCm = 1.5;
constexpr double kMarginCm = 1.0;
const QRectF kTitleArea(0, 0, 4677, 425);
const QRectF kPrintInfoArea(7228, 0, 1985, kReportLineHeight);
constexpr TableColumn kRecordField { 1417, 7937 };

// Pairs the texts with names such as "fldMaxNoCH1", in the order number and temperature of CH1,
// then of CH2. A list that is too short leaves the remaining cells empty.
QList<TableCell> namedCells(const QString &prefix, const QStringList &texts)
{
    const QStringList names { QStringLiteral("NoCH1"), QStringLiteral("TempCH1"), QStringLiteral("NoCH2"),
        QStringLiteral("TempCH2") };
    QList<TableCell> cells;
    for (int i = 0; i < int(names.size()); ++i)
        cells.append({ prefix + names[i], texts.value(i) });
    return cells;
}

} // namespace

// The columns join without gaps, each left being the previous left plus width: 1417 + 851 = 2268,
// then 3543 and 4394.
const QList<TableColumn> kExtremeColumns { { 1417, 851 }, { 2268, 1275 }, { 3543, 851 }, { 4394, 1275 } };

QPageLayout ListPageLayout()
{
    // The margins go through twips to points to match the unit given to QPageLayout; 1.5 cm comes
    // to about 42.5 points. The wider binding margin is on the left.
    const auto points = [](double centimetres) { return centimetres * kTwipsPerCentimetre / kTwipsPerPoint; };
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(points(kBindingMarginCm), points(kMarginCm), points(kMarginCm), points(kMarginCm)),
        QPageLayout::Point);
}

QString GeneralNumberText(double value)
{
    // At most 15 significant digits without trailing zeros: 12.50 gives "12.5", and 0.1 + 0.2
    // gives "0.3". From 1e15 on the text takes an exponent.
    return QString::number(value, 'g', 15);
}

QString GroupedNumberText(double value, int decimals)
{
    // A value that rounds to zero prints without a sign, as "0" and "0.0".
    const double rounded = std::round(value * std::pow(10.0, decimals));
    // The English locale groups as in "1,234.5" whatever the system setting. For -0.04 with one
    // decimal, -0.4 rounds to zero and 0.0 is printed in its place.
    return QLocale(QLocale::English).toString(rounded == 0 ? 0.0 : value, 'f', decimals);
}

QString ListReadingText(double value, bool noValue, const QString &sensor, WholeDegrees whole)
{
    // Checked first, so value may hold anything when noValue is set.
    if (noValue)
        return kNoValueText;
    if (sensor != Sensor::R)
        return GroupedNumberText(value, 1);
    // For sensor R, 1234.7 prints as "1,234" when truncated and as "1,235" otherwise, as the
    // formatting itself rounds.
    return GroupedNumberText(whole == WholeDegrees::Truncated ? std::trunc(value) : value, 0);
}

// Each column starts where the one before ends; a further column would start at 3969 + 1133 =
// 5102.
QList<ReportColumn> ListLeadingColumns()
{
    return {
        { QStringLiteral("No"), QStringLiteral("No"), 0, 850, Qt::AlignRight },
        { QStringLiteral("収録日時"), QStringLiteral("収録日時"), 850, 3119, Qt::AlignHCenter },
        { QStringLiteral("CH1"), QStringLiteral("CH1Temp"), 3969, 1133, Qt::AlignRight },
    };
}

ReportControl ListLabel(double left, double top, double width, const QString &text, double height)
{
    return { QString(), QRectF(left, top, width, height), text };
}

ReportControl ListField(
    const QString &name, double left, double top, double width, const QString &text, double height)
{
    return { name, QRectF(left, top, width, height), text };
}

ReportControl &AddLabelledField(ReportSection &header, double top, TableColumn label, TableColumn field,
    const QString &labelText, const QString &name, const QString &text, double height)
{
    header.add(ListLabel(label.left, top, label.width, labelText, height));
    ReportControl &added = header.add(ListField(name, field.left, top, field.width, text, height));
    // A field taller than one line starts its text at the top, while a single line is centred to
    // sit level with its label.
    added.alignment = Qt::AlignLeft | (height > kReportLineHeight ? Qt::AlignTop : Qt::AlignVCenter);
    return added;
}

void AddRecordFields(ReportSection &header, const QString &fileName, DateTime readTime, const QString &worker,
    const QString &comment, double commentHeight)
{
    AddLabelledField(header, 709, kLabelColumn, kRecordField, QStringLiteral("ファイル名"),
        QStringLiteral("fldFileName"), fileName);
    AddLabelledField(header, 1276, kLabelColumn, kRecordField, QStringLiteral("日時"),
        QStringLiteral("fldDate"), readTime.toDisplayText());
    AddLabelledField(header, 1559, kLabelColumn, kRecordField, QStringLiteral("作業者"),
        QStringLiteral("fldWorker"), worker);
    // The comment comes last because its height varies; whatever the caller places below must
    // start at 1843 + commentHeight or later.
    AddLabelledField(header, 1843, kLabelColumn, kRecordField, QStringLiteral("コメント"),
        QStringLiteral("fldComment"), comment, commentHeight);
}

void AddTitleRow(ReportSection &header, const QString &title, DateTime today)
{
    header.add({ QStringLiteral("lblTitle"), kTitleArea, title, Qt::AlignLeft | Qt::AlignVCenter, false,
        ReportTextStyle::Title });
    header.add({ QStringLiteral("fldPrintInfo"), kPrintInfoArea, today.toDateText() + QStringLiteral(" 印刷"),
        Qt::AlignRight | Qt::AlignVCenter, false });
}

// The columns decide how many fields are made. A missing cell gives a field without name and text,
// and surplus cells are ignored. The alignment passed in is the horizontal one.
void AddTableRow(ReportSection &header, double top, const QString &label, const QList<TableColumn> &columns,
    const QList<TableCell> &cells, Qt::Alignment alignment)
{
    header.add(ListLabel(kLabelColumn.left, top, kLabelColumn.width, label));
    for (int i = 0; i < int(columns.size()); ++i) {
        const TableCell cell = cells.value(i);
        ReportControl &added
            = header.add(ListField(cell.name, columns[i].left, top, columns[i].width, cell.text));
        added.alignment = alignment | Qt::AlignVCenter;
    }
}

// Takes up three line heights from top: the captions, the maxima and the minima. Both lists follow
// the cell order of namedCells().
void AddExtremesTable(ReportSection &header, double top, const QList<TableColumn> &columns,
    const QStringList &maxima, const QStringList &minima)
{
    AddTableRow(header, top, QStringLiteral("【演算値】"), columns,
        { { QString(), QStringLiteral("(No)") }, { QString(), QStringLiteral("CH1(℃)") },
            { QString(), QStringLiteral("(No)") }, { QString(), QStringLiteral("CH2(℃)") } },
        Qt::AlignHCenter);
    AddTableRow(header, top + kReportLineHeight, QStringLiteral("最大値"), columns,
        namedCells(QStringLiteral("fldMax"), maxima), Qt::AlignRight);
    AddTableRow(header, top + 2 * kReportLineHeight, QStringLiteral("最小値"), columns,
        namedCells(QStringLiteral("fldMin"), minima), Qt::AlignRight);
}
