#pragma once

// The list of a manual data set: the header with the extremes, then one row
// per entry with both readings and their sensors.

#include "core/records.h"
#include "documents/list_report_layout.h"

class ManualListReport : public ListReportDefinition
{
public:
    explicit ManualListReport(const ManualDataSet &data);

    ReportSection reportHeader() override;
    QList<ReportColumn> columns() const override;
    // Rows 1..DataCount.
    bool fetchRow(QStringList &texts) override;

private:
    const ManualDataSet &m_data;
    int m_fetchCount = 0;
};
