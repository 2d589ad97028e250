#pragma once

#include "core/temperature.h"

#include <QString>

// The cell text of a reading the instrument marked as missing.
inline const QString kNoValueText = QStringLiteral("-----");

// The list text of one reading: the no-value text for a missing reading, else
// the reading formatted for its resolution and sensor.
inline QString ReadingCellText(double value, bool noValue, double resolution, const QString &sensor)
{
    return noValue ? kNoValueText : FormatTemperature(value, resolution, sensor);
}
