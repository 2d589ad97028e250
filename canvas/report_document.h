#pragma once

// The banded report engine: a report header once at the top of the first page,
// the column heading at the top of every page (below the report header on the
// first), then one detail row per fetched row, with page breaks where the
// printable height of the page ends. Rows are fetched one at a time until the
// report says the list has ended.

#include "canvas/paged_document.h"
#include "canvas/report_section.h"

#include <QList>
#include <QPageLayout>
#include <QStringList>

#include <vector>

// A column of the ruled list: its heading, and the detail field shown under it.
struct ReportColumn {
    QString heading;
    QString field;
    double left = 0;
    double width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// What a report supplies to the engine. The engine asks for the report
// header once, before the first row.
class ReportDefinition
{
public:
    virtual ~ReportDefinition() = default;
    virtual QPageLayout pageLayout() const = 0;
    virtual QString title() const = 0;
    virtual ReportSection reportHeader() = 0;
    virtual QList<ReportColumn> columns() const = 0;
    // The next row's texts, one per column; false once the list has ended.
    virtual bool fetchRow(QStringList &texts) = 0;
};

class ReportDocument : public PagedDocument
{
public:
    // Runs the report: formats its header and fetches every row.
    explicit ReportDocument(ReportDefinition &definition);

    QPageLayout pageLayout() const override { return m_layout; }
    int pageCount() const override { return int(m_pageFirstRows.size()); }
    void paintPage(int index, Canvas &canvas) const override;
    QString title() const override { return m_title; }

    const ReportSection &reportHeader() const { return m_header; }
    int rowCount() const { return int(m_rows.size()); }
    // The texts of row index (from 0), one per column.
    const QStringList &row(int index) const { return m_rows[size_t(index)]; }
    // The rows on page index: the first row's index and the number of rows.
    int firstRowOnPage(int index) const { return m_pageFirstRows[size_t(index)]; }
    int rowsOnPage(int index) const;

private:
    void paginate();
    ReportSection detailSection(const QStringList &texts) const;

    QPageLayout m_layout;
    QString m_title;
    ReportSection m_header;
    ReportSection m_heading;
    QList<ReportColumn> m_columns;
    std::vector<QStringList> m_rows;
    std::vector<int> m_pageFirstRows;
};
