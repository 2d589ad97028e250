#pragma once

// What the manual data window does to a manual data set when it opens, without
// the window: the newest-first ordering of downloaded entries, the no-value and
// "R" rules, the proposed file name and the maximum/minimum statistics. The
// headless download runs the same preparation, so its files match a save from
// the window.

#include "core/date_time.h"
#include "core/records.h"

#include <QString>

#include <vector>

// Room the window keeps for manual rows (the instrument stores at most 99).
inline constexpr int kManualRowCapacity = 100;

// "M_" followed by now as mmddhhnn: the name proposed for downloaded data.
QString ManualFileNameFor(DateTime now);

// The source row (1-based) for each display position, newest entry first.
// Entries whose times ascend in memory order, also in two runs after the memory
// wrapped, come out newest first; any order yields every row exactly once.
std::vector<int> NewestFirstOrder(const RowStore<ManualDataRow> &rows, int count);

// A row as the window keeps it: a value of −500.0 or less is no value, and an
// "R" value has its fraction dropped toward zero.
ManualDataRow NormalizedManualRow(const ManualDataRow &source);

// The maximum and minimum of each channel over rows 1..DataCount (earliest of
// equal extremes; channels without a usable row keep 0, 0 and no sensor), and
// FirstRowTime.
void ComputeManualStatistics(ManualDataHeader &header, const RowStore<ManualDataRow> &rows);

// The window's opening, applied to a data set in place: for downloaded data
// (fromFile false) the proposed name and the newest-first order; for all data
// the row rules, a row store with room for at least 100 rows and the statistics.
// Afterwards the set is ready to save exactly as the window's Save writes it.
void PrepareManualDataSet(ManualDataSet &set, bool fromFile, DateTime now);
