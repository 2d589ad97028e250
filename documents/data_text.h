#pragma once

// The plain-text layouts of the three data-file kinds, over data sets passed
// in. Writing throws DataTextError for a data set that cannot be written
// faithfully (a row count outside the row store, a text the syntax cannot
// carry); reading throws it for a text that does not match the layout and
// fills a fresh data set, so a caller keeps its own until reading succeeded.

#include "core/graph_settings.h"
#include "core/records.h"
#include "documents/record_syntax.h"

#include <QByteArray>
#include <QString>

// The file kinds; the kind is also the file extension.
namespace DataKind {
inline const QString Logged = QStringLiteral("LX1");
inline const QString Manual = QStringLiteral("LX2");
inline const QString Monitor = QStringLiteral("LX3");
} // namespace DataKind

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

// The row indices FirstNo..LastNo a monitor data set keeps; throws
// DataTextError when they do not agree with KeptCount or the row store.
struct RowRange {
    int first = 1;
    int count = 0;
};
RowRange KeptMonitorRows(const MonitorDataSet &data);
// Throws DataTextError unless count rows are held by a store of storeSize.
void CheckRowCount(int count, int storeSize);
