#pragma once

// The list report of a data set by its kind: the manual, logged or monitor
// list.

#include "canvas/report_document.h"
#include "core/records.h"
#include "documents/data_text.h"

// The list of the data set. Throws AppError(1100) when the set holds no rows.
ReportDocument ListReport(const AnyDataSet &set);
