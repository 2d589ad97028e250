#pragma once

// The list of a monitor data set: the header with the run's times and
// extremes, then one row per kept sample, the sensors on the first sample
// of each run.

#include "core/records.h"
#include "documents/list_report_layout.h"

class MonitorListReport : public ListReportDefinition
{
public:
    explicit MonitorListReport(const MonitorDataSet &data);

    ReportSection reportHeader() override;
    QList<ReportColumn> columns() const override;
    // The KeptCount samples from row FirstNo on.
    bool fetchRow(QStringList &texts) override;

private:
    // The row number and reading texts of an extreme, "-----" for both when the channel has none.
    QStringList extremeTexts(double value, int no, int channel) const;

    const MonitorDataSet &m_data;
    int m_fetchCount = 0;
};
