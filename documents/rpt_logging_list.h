#pragma once

// The list of a logged data set: the header with the settings, the
// statistics and the battery-alarm line, then one row per sample.

#include "canvas/report_document.h"
#include "core/records.h"

class rptLoggingList : public ReportDefinition
{
public:
    explicit rptLoggingList(const LoggedDataSet &data)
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
    void addSettings(ReportSection &header) const;
    void addResults(ReportSection &header) const;

    const LoggedDataSet &m_data;
    int m_fetchCount = 0;
};
