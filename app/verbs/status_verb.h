#pragma once

// The "status" verb: reads the instrument's identity, settings, recording
// control, logging setup and live readings and prints them as
// Record.Field=value lines.

#include "core/records.h"

#include <QStringList>

// One line per decoded field of the records RY1, RS1, RS2, RS3 and RS4 fill:
// readings with one decimal, flags as true/false, date-times as yyyy/mm/dd hh:nn:ss.
QStringList StatusReportLines(const InstrumentStatus &status);
