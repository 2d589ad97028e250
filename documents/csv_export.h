#pragma once

// The CSV export of each data-set kind, CP932 bytes. The manual and monitor
// layouts use the record syntax; the logged layout is plain lines. Throws
// DataTextError for a data set that cannot be written faithfully.

#include "core/graph_settings.h"
#include "core/records.h"

#include <QByteArray>
#include <QString>

// Every element of the row store, rows beyond DataCount as empty records.
QByteArray ManualCsvText(const ManualDataSet &data);
// The kept samples; sensors only on the first sample of each run.
QByteArray MonitorCsvText(const MonitorDataSet &data);
QByteArray LoggedCsvText(const LoggedDataSet &data);

// The interval text as hh:mm:ss, "00:00:00" for a text not in the interval table.
QString IntervalClockText(const QString &intervalText);
