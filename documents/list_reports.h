#pragma once

// The list report of a data set by its kind: the manual, logged or monitor
// list, run on the shared data set of that kind.

#include "canvas/report_document.h"
#include "core/records.h"

#include <QString>

namespace ListReportMessage {
inline constexpr int NothingToPrint = 1100;
} // namespace ListReportMessage

// The list of the data set of kind ("LX1", "LX2", "LX3"). Throws
// AppError(ListReportMessage::NothingToPrint) when the set holds no rows.
ReportDocument ListReport(const QString &kind, const SharedDataSets &data);
