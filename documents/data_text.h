#pragma once

// The plain-text layouts of the three data-file kinds, over data sets passed
// in. Writing throws DataTextError for a data set that cannot be written
// faithfully (a row count outside the row store, a text the syntax cannot
// carry); reading throws it for a text that does not hold together (fields
// missing or left over after the layout, a value of the wrong type, a monitor
// header that does not number its rows from 1, monitor sample numbers that do
// not rise by one) and fills a fresh data set, so a caller keeps its own until
// reading succeeded.

#include "core/graph_settings.h"
#include "core/records.h"
#include "documents/record_syntax.h"

#include <QByteArray>
#include <QString>

#include <variant>

// The kinds of data set and data file.
enum class DataKind { Logged, Manual, Monitor };
inline constexpr DataKind kDataKinds[] = { DataKind::Logged, DataKind::Manual, DataKind::Monitor };

// The kind's name, which is also its file extension: "LX1", "LX2", "LX3".
QString DataKindName(DataKind kind);

QByteArray ManualDataText(const ManualDataSet &data);
QByteArray LoggedDataText(const LoggedDataSet &data);
QByteArray MonitorDataText(const MonitorDataSet &data, const MonitorGraphSettings &graph);

ManualDataSet ReadManualDataText(const QByteArray &text);
LoggedDataSet ReadLoggedDataText(const QByteArray &text);
struct MonitorFileContent {
    MonitorDataSet data;
    MonitorGraphSettings graph;
};
MonitorFileContent ReadMonitorDataText(const QByteArray &text);

// One data set of any kind as its data file holds it (in the order of DataKind).
using AnyDataSet = std::variant<LoggedDataSet, ManualDataSet, MonitorFileContent>;
DataKind KindOf(const AnyDataSet &set);

// The row indices FirstNo..LastNo a monitor data set keeps; throws
// DataTextError when they do not agree with KeptCount or the row store.
struct RowRange {
    int first = 1;
    int count = 0;
};
RowRange KeptMonitorRows(const MonitorDataSet &data);
// Throws DataTextError unless count rows are held by a store of storeSize.
void CheckRowCount(int count, int storeSize);
