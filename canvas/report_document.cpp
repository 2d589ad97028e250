/*
 * Runs a report once, in the constructor, and keeps its header, heading and rows, so painting only
 * reads stored data and pages can be drawn in any order and repeatedly. Pagination stores just the
 * first row of each page; row counts and painting both derive from that list.
 */
#include "canvas/report_document.h"

#include <algorithm>
#include <cmath>

namespace {

QMarginsF marginsTwips(const QPageLayout &layout)
{
    // Converted to twips, the unit in which sections are laid out.
    return layout.margins(QPageLayout::Point) * kTwipsPerPoint;
}

} // namespace

ReportDocument::ReportDocument(ReportDefinition &definition)
    : m_layout(definition.pageLayout())
    , m_title(definition.title())
    , m_header(definition.reportHeader())
    , m_columns(definition.columns())
{
    for (const ReportColumn &column : m_columns)
        m_heading.add({ QString(), QRectF(column.left, 0, column.width, kReportLineHeight), column.heading,
            Qt::AlignCenter });
    QStringList texts;
    while (definition.fetchRow(texts))
        m_rows.push_back(texts);
    // Needs the finished heading and all rows, since page breaks depend on their heights and
    // count.
    paginate();
}

void ReportDocument::paginate()
{
    const QMarginsF margins = marginsTwips(m_layout);
    const double printable = PaperSizeTwips(m_layout).height() - margins.top() - margins.bottom();
    // Every page holds at least one row, so a list always ends.
    const auto rowsBelow = [printable](double used) {
        // The tiny addition keeps a quotient that rounding left just under a whole number from
        // losing a row. With 2830 printable and 566 used, 2264 / 283 gives 8 rows.
        return std::max(1, int(std::floor((printable - used) / kReportLineHeight + 1e-9)));
    };
    const int firstPageRows = rowsBelow(m_header.height() + m_heading.height());
    const int laterPageRows = rowsBelow(m_heading.height());
    // Page 0 exists even without rows, so an empty list still shows its header and heading. With 8
    // rows on the first page, 9 on later ones and 20 in all, the result is 0, 8, 17.
    m_pageFirstRows = { 0 };
    for (int first = firstPageRows; first < rowCount(); first += laterPageRows)
        m_pageFirstRows.push_back(first);
}

int ReportDocument::rowsOnPage(int index) const
{
    // The last page has no successor and ends at the row count.
    const int next = index + 1 < pageCount() ? firstRowOnPage(index + 1) : rowCount();
    return next - firstRowOnPage(index);
}

ReportSection ReportDocument::detailSection(const QStringList &texts) const
{
    ReportSection detail;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const ReportColumn &column = m_columns[i];
        // value() yields an empty text when a row has fewer texts than columns.
        detail.add({ column.field, QRectF(column.left, 0, column.width, kReportLineHeight), texts.value(i),
            column.alignment | Qt::AlignVCenter });
    }
    return detail;
}

void ReportDocument::paintPage(int index, Canvas &canvas) const
{
    const QMarginsF margins = marginsTwips(m_layout);
    QPointF origin(margins.left(), margins.top());
    canvas.setPen(kReportRulingPen);
    if (index == 0) {
        m_header.paint(canvas, origin);
        origin.ry() += m_header.height();
    }
    m_heading.paint(canvas, origin);
    origin.ry() += m_heading.height();
    const int first = firstRowOnPage(index);
    for (int row = first; row < first + rowsOnPage(index); ++row) {
        detailSection(m_rows[size_t(row)]).paint(canvas, origin);
        // This step must equal the row height paginate() divides by, or rows would overrun the
        // page.
        origin.ry() += kReportLineHeight;
    }
}
