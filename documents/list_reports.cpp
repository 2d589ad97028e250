/*
 * Chooses the report class by the alternative the variant holds and builds the document from that
 * data set, after one shared test of its row count.
 */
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
    // Refuses a negative count as well as zero, before the report is constructed.
    if (rowCount <= 0)
        throw AppError(MessageNumber::NothingToPrint);
    Report report(data);
    return ReportDocument(report);
}

} // namespace

ReportDocument ListReport(const AnyDataSet &set)
{
    if (const auto *manual = std::get_if<ManualDataSet>(&set))
        return run<ManualListReport>(*manual, manual->Header.DataCount);
    if (const auto *logged = std::get_if<LoggedDataSet>(&set))
        return run<LoggingListReport>(*logged, logged->Header.DataCount);
    // std::get throws std::bad_variant_access for any other alternative. The monitor list goes by
    // KeptCount, not DataCount.
    const MonitorDataSet &monitor = std::get<MonitorFileContent>(set).data;
    return run<MonitorListReport>(monitor, monitor.Header.KeptCount);
}
