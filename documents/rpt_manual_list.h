#pragma once

// The list of a manual data set: the header with the extremes, then one row
// per entry with both readings and their sensors.

#include "canvas/report_document.h"
#include "core/records.h"

class rptManualList : public ReportDefinition
{
public:
    explicit rptManualList(const ManualDataSet &data)
        : m_data(data)
    {
    }

    QPageLayout pageLayout() const override;
    QString title() const override;
    ReportSection reportHeader() override;
    QList<ReportColumn> columns() const override;
    // Rows 1..DataCount.
    bool fetchRow(QStringList &texts) override;

private:
    const ManualDataSet &m_data;
    int m_fetchCount = 0;
};
