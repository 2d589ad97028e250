#include "documents/list_reports.h"

#include "core/error.h"
#include "core/message_numbers.h"
#include "documents/data_text.h"
#include "documents/rpt_logging_list.h"
#include "documents/rpt_manual_list.h"
#include "documents/rpt_monitor_list.h"

namespace {

// A fresh report per run, so every run begins with a fetch count of 0.
template <typename Report, typename DataSet> ReportDocument run(const DataSet &data, int rowCount)
{
    if (rowCount <= 0)
        throw AppError(MessageNumber::NothingToPrint);
    Report report(data);
    return ReportDocument(report);
}

} // namespace

ReportDocument ListReport(DataKind kind, const SharedDataSets &data)
{
    switch (kind) {
    case DataKind::Manual:
        return run<rptManualList>(data.Manual, data.Manual.Header.DataCount);
    case DataKind::Logged:
        return run<rptLoggingList>(data.Logged, data.Logged.Header.DataCount);
    case DataKind::Monitor:
        return run<rptMonitorList>(data.Monitor, data.Monitor.Header.KeptCount);
    }
    throw AppError(MessageNumber::InvalidArgument);
}
