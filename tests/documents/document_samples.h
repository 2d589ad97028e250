#pragma once

// Small data sets shared by the document suites, and the temporary folders
// they write into.

#include "core/records.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

inline DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return *DateTime::fromParts(year, month, day, hour, minute, second);
}

// The manual data set behind manual_3_rows.csv, in a row store of 100 like
// the manual window's.
ManualDataSet SampleManualSet();
// The logged data set behind logged_3_rows.csv, every graph setting filled.
LoggedDataSet SampleLoggedSet();
// The monitor data set behind monitor_kept_2_to_4.csv: rows 1..4 stored,
// samples 2..4 kept.
MonitorDataSet SampleMonitorSet();

QByteArray ReadBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);
QString TestDataPath(const QString &name);
