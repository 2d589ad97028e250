#pragma once

// The shared functions on readings, intervals and numbers. Pure: they never
// show messages.

#include "core/date_time.h"

#include <QString>

#include <cstdint>

// (raw − 5000) / 10 with raw taken as signed 16-bit, carrying at most one decimal.
double RawToTemperature(int raw);
// reading × 10 + 5000, to the nearest integer (ties to even).
int32_t TemperatureToRaw(double reading);
// The display text of a reading: "R" whole degrees toward zero, others one
// decimal; empty for a resolution other than 0.1 or 1.0; "-----" when not above −500.
QString FormatTemperature(double reading, double resolution, const QString &sensor);
// start + n intervals; the zero date-time for an interval text without a unit.
DateTime AddIntervals(DateTime start, const QString &intervalText, int n);
// (value − base) × interval length in hours, rounded half up to 3 decimals.
double IntegralStep(double value, double base, const QString &intervalText);
// The interval length in hours (0 for a text without a unit), and the same
// step with it: a loop over many samples reads the interval text once.
double IntervalHours(const QString &intervalText);
double IntegralStepHours(double value, double base, double hours);
// floor((x × 10^(digits+1) + 5) / 10) / 10^digits.
double RoundHalfUp(double x, int digits);
// Whole interval units from start to end, divided by the interval's number, plus 1.
int16_t CountIntervals(DateTime start, DateTime end, const QString &intervalText);
