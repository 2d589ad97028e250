#pragma once

// The list of a monitor data set: the header with the run's times and
// extremes, then one row per kept sample, the sensors on the first sample
// of each run.

#include "canvas/report_document.h"
#include "core/records.h"

class rptMonitorList : public ReportDefinition
{
public:
    explicit rptMonitorList(const MonitorDataSet &data)
        : m_data(data)
    {
    }

    QPageLayout pageLayout() const override;
    QString title() const override;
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
