#pragma once

// What the three list reports share: the page, the title row, the ruled
// header tables, and the texts of numbers, readings and dates they print.

#include "canvas/report_document.h"
#include "canvas/report_section.h"
#include "core/date_time.h"

#include <QList>
#include <QPageLayout>
#include <QString>

// A4 portrait; 1.5 cm on the binding side (left), 1.0 cm on the other three.
QPageLayout ListPageLayout();

// What the three lists share: the page and the title.
class ListReportDefinition : public ReportDefinition
{
public:
    QPageLayout pageLayout() const override { return ListPageLayout(); }
    QString title() const override { return m_title; }

protected:
    explicit ListReportDefinition(const QString &title)
        : m_title(title)
    {
    }

private:
    QString m_title;
};

// The general text of a number: as short as it can be, no grouping.
QString GeneralNumberText(double value);
// A number with thousands separators and decimals digits ("#,##0", "#,##0.0").
QString GroupedNumberText(double value, int decimals);

// How a list shows an "R" reading: whole degrees, dropping the fraction
// (logged list) or rounding it away (manual list, whose format rounds).
enum class WholeDegrees { Truncated, Rounded };
// "-----" for a missing reading; whole degrees for an "R" sensor, one decimal for the others.
QString ListReadingText(double value, bool noValue, const QString &sensor, WholeDegrees whole);

// The columns every list begins with: "No", "収録日時" and "CH1" (its readings).
QList<ReportColumn> ListLeadingColumns();

// The placement of a cell in a ruled table row.
struct TableColumn {
    double left = 0;
    double width = 0;
};
struct TableCell {
    QString name;
    QString text;
};

// The left column of every header table.
inline constexpr TableColumn kLabelColumn { 0, 1417 };

// A framed label, or a framed field when name is given.
ReportControl ListLabel(
    double left, double top, double width, const QString &text, double height = kReportLineHeight);
ReportControl ListField(const QString &name, double left, double top, double width, const QString &text,
    double height = kReportLineHeight);

// A label and its field side by side, as tall as each other; a field taller
// than a line starts its text at the top. Returns the field.
ReportControl &AddLabelledField(ReportSection &header, double top, TableColumn label, TableColumn field,
    const QString &labelText, const QString &name, const QString &text, double height = kReportLineHeight);
// The rows "ファイル名", "日時", "作業者" and "コメント" of the manual and logged lists.
void AddRecordFields(ReportSection &header, const QString &fileName, DateTime readTime, const QString &worker,
    const QString &comment, double commentHeight);

// The columns "(No)", "CH1(℃)", "(No)", "CH2(℃)" of the manual and monitor lists' results.
extern const QList<TableColumn> kExtremeColumns;
// The results table's heading row "【演算値】" at top, then the rows "最大値" and
// "最小値", each with the texts of CH1's row number and value, then CH2's.
void AddExtremesTable(ReportSection &header, double top, const QList<TableColumn> &columns,
    const QStringList &maxima, const QStringList &minima);

// The title on the left and today's date with " 印刷" on the right.
void AddTitleRow(ReportSection &header, const QString &title, DateTime today);
// A row of a ruled table: its label in the left column, then the cells in the columns.
void AddTableRow(ReportSection &header, double top, const QString &label, const QList<TableColumn> &columns,
    const QList<TableCell> &cells, Qt::Alignment alignment = Qt::AlignLeft);
