#pragma once

// The list report of a data set by its kind: the manual, logged or monitor
// list, run on the shared data set of that kind.

#include "canvas/report_document.h"
#include "core/records.h"
#include "documents/data_text.h"

// The list of the data set of kind. Throws AppError(1100) when the set holds
// no rows.
ReportDocument ListReport(DataKind kind, const SharedDataSets &data);
