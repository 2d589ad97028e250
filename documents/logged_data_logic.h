#pragma once

// What the logged data window computes on a logged data set, without the
// window: the proposed name and graph defaults of downloaded data, the end
// time, the alarm counts, the statistics with averages and degree-hour
// integrals, the battery-alarm rows and the ranges of the integral base. The
// headless download runs the same preparation, so its files match a save from
// the window.

#include "core/date_time.h"
#include "core/records.h"

#include <QString>

#include <optional>

// "Log_" followed by now as mmddhhnn: the name proposed for downloaded data.
QString LoggedFileNameFor(DateTime now);

// True for a date-time later than 1900-01-01 (a date serial number above 2):
// the data sets leave unset times at the zero date-time.
bool IsSetDateTime(DateTime value);

// The name and the graph settings a downloaded data set starts with.
void ApplyDownloadDefaults(LoggedDataSet &set, DateTime now);

// The time of the last sample: StartTime advanced by DataCount − 1 intervals
// (the zero date-time for an interval text without a unit).
DateTime LoggedEndTime(const LoggedDataHeader &header);

// Samples strictly above the upper or strictly below the lower limit of their
// channel, missing samples not counted.
void CountAlarms(LoggedDataHeader &header, const RowStore<LoggedDataRow> &rows);

// Maximum, minimum (earliest of equal extremes), average to one decimal and the
// degree-hour integral above each channel's base, rounded to one decimal; and
// StartTime from the first sample.
void ComputeLoggedStatistics(LoggedDataHeader &header, const RowStore<LoggedDataRow> &rows);

// A sample taken at or after a battery-voltage alarm (shown red).
bool IsAfterBatteryAlarm(const LoggedDataHeader &header, const LoggedDataRow &row);
// Why a row is red, for its tooltip; empty for a row that is not.
QString BatteryAlarmRowNote(const LoggedDataHeader &header, const LoggedDataRow &row);

// The range an operator may give the integral base of a channel with sensor;
// nothing for a sensor without a known range.
struct IntegralBaseRange {
    double minimum = 0;
    double maximum = 0;
};
std::optional<IntegralBaseRange> IntegralBaseRangeFor(const QString &sensor);

// Copies the header's name, date-time, worker and comment into the graph
// settings, as every hand-over of the set does.
void CopyHeaderIntoGraphSettings(LoggedDataSet &set);

// The window's opening, applied to a data set in place: for downloaded data
// (fromFile false) the proposed name and graph defaults; for all data the end
// time, alarm counts and statistics. Afterwards the set is ready to save
// exactly as the window's Save writes it.
void PrepareLoggedDataSet(LoggedDataSet &set, bool fromFile, DateTime now);
