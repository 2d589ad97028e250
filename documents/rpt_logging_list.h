#pragma once

// The list of a logged data set: the header with the settings, the
// statistics and the battery-alarm line, then one row per sample.

#include "core/records.h"
#include "documents/list_report_layout.h"

class LoggingListReport : public ListReportDefinition
{
public:
    explicit LoggingListReport(const LoggedDataSet &data);

    ReportSection reportHeader() override;
    QList<ReportColumn> columns() const override;
    // Rows 1..DataCount.
    bool fetchRow(QStringList &texts) override;

private:
    void addSettings(ReportSection &header) const;
    void addResults(ReportSection &header) const;

    const LoggedDataSet &m_data;
    int m_fetchCount = 0;
};
