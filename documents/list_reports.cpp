#include "documents/list_reports.h"

#include "core/error.h"
#include "documents/data_text.h"
#include "documents/rpt_logging_list.h"
#include "documents/rpt_manual_list.h"
#include "documents/rpt_monitor_list.h"

namespace {

// A fresh report per run, so every run begins with a fetch count of 0.
template <typename Report, typename DataSet> ReportDocument run(const DataSet &data, int rowCount)
{
    if (rowCount <= 0)
        throw AppError(ListReportMessage::NothingToPrint);
    Report report(data);
    return ReportDocument(report);
}

} // namespace

ReportDocument ListReport(const QString &kind, const SharedDataSets &data)
{
    if (kind == DataKind::Manual)
        return run<rptManualList>(data.Manual, data.Manual.Header.DataCount);
    if (kind == DataKind::Logged)
        return run<rptLoggingList>(data.Logged, data.Logged.Header.DataCount);
    if (kind == DataKind::Monitor)
        return run<rptMonitorList>(data.Monitor, data.Monitor.Header.KeptCount);
    throw AppError(RuntimeError::InvalidArgument);
}
