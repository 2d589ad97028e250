#pragma once

// One channel's alarm counts and statistics over a run of samples, as the
// logged data window and the graph window compute them.

#include "core/temperature.h"

#include <QString>

#include <cstdint>

// Samples strictly above the upper or strictly below the lower limit.
struct ChannelAlarms {
    double upperLimit, lowerLimit;
    int32_t upper = 0, lower = 0;

    void consider(double value)
    {
        if (value > upperLimit)
            ++upper;
        else if (value < lowerLimit)
            ++lower;
    }
};

// Maximum and minimum (the earliest of equal extremes wins), sum, count and
// the degree-hour integral above a base (none for an interval of 0 hours).
struct ChannelStatistics {
    double base;
    double intervalHours;
    bool any = false;
    int32_t maxNo = 0, minNo = 0;
    double max = 0, min = 0;
    double sum = 0;
    int count = 0;
    double integral = 0;

    void consider(int32_t no, double value)
    {
        if (!any || value > max)
            maxNo = no, max = value;
        if (!any || value < min)
            minNo = no, min = value;
        any = true;
        sum += value;
        ++count;
        // A value at or under the base adds nothing, rounded or not.
        if ((value - base) * intervalHours <= 0)
            return;
        const double step = IntegralStepHours(value, base, intervalHours);
        if (step > 0)
            integral += step;
    }

    // The average as the statistics grids show it, one decimal.
    double average(double resolution) const
    {
        if (sum == 0)
            return 0;
        const double mean = sum / count;
        bool ok = false;
        const double shown = FormatTemperature(mean, resolution, QString()).toDouble(&ok);
        return ok ? shown : RoundHalfUp(mean, 1);
    }
};
