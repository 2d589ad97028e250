/*
 * Turns a manual data set into the form the window shows and saves. PrepareManualDataSet runs the
 * steps: it clamps the count, picks a row order, copies each row in normalized form into a fresh
 * store and then computes the statistics. They come last because they rely on the no-value flags
 * and truncated values that the normalization sets. Row positions count from 1 throughout.
 */
#include "documents/manual_data_logic.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Readings at or below this are the instrument's no-value marks (−500.0, −500.1, −500.2).
constexpr double kNoValueCeiling = -500.0;

double ChannelValue(double value, const QString &sensor)
{
    // With sensor R, 25.9 becomes 25 and −3.7 becomes −3, where floor would give −4.
    return sensor == Sensor::R ? std::trunc(value) : value;
}

struct Extreme {
    int32_t no = 0;
    double value = 0;
    QString sensor;
    bool set = false;
};

// Keeps the earliest row whose value wins by better(candidate, current).
template <typename Better>
void Consider(Extreme &extreme, const ManualDataRow &row, double value, const QString &sensor, Better better)
{
    // The flag lets the first row in whatever its value, so a channel with only negative readings
    // does not report the initial 0 as its maximum. On a tie the strict comparison fails and the
    // earlier row stays.
    if (extreme.set && !better(value, extreme.value))
        return;
    extreme = { row.No, value, sensor, true };
}

struct ChannelExtremes {
    Extreme max, min;

    void consider(const ManualDataRow &row, double value, const QString &sensor)
    {
        Consider(max, row, value, sensor, std::greater<double>());
        Consider(min, row, value, sensor, std::less<double>());
    }
};

} // namespace

QString ManualFileNameFor(DateTime now)
{
    return QStringLiteral("M_") + now.toMonthDayText();
}

std::vector<int> NewestFirstOrder(const RowStore<ManualDataRow> &rows, int count)
{
    count = std::clamp(count, 0, rows.size());
    std::vector<bool> taken(size_t(count) + 1, false);
    std::vector<int> order;
    order.reserve(size_t(count));
    for (int position = 1; position <= count; ++position) {
        std::optional<DateTime> newest;
        int source = 0;
        for (int j = 1; j <= count; ++j) {
            if (taken[size_t(j)])
                continue;
            // Times 5, 6, 1, 2 show the wrap: the first pass stops at row 3 and takes row 2, the
            // next takes row 1, then rows 4 and 3 follow, which gives 6, 5, 2, 1. Equal times do
            // not stop the pass, so the later row comes first.
            if (newest && rows[j].Time < *newest)
                break; // older than the candidate: the run of ascending times ended
            newest = rows[j].Time;
            source = j;
        }
        taken[size_t(source)] = true;
        order.push_back(source);
    }
    return order;
}

ManualDataRow NormalizedManualRow(const ManualDataRow &source)
{
    ManualDataRow row = source;
    // A flag that is already set stays set, so normalizing a row twice changes nothing more.
    row.Ch1NoValue = source.Ch1NoValue || source.Ch1Value <= kNoValueCeiling;
    row.Ch2NoValue = source.Ch2NoValue || source.Ch2Value <= kNoValueCeiling;
    row.Ch1Value = ChannelValue(source.Ch1Value, source.Ch1Sensor);
    row.Ch2Value = ChannelValue(source.Ch2Value, source.Ch2Sensor);
    return row;
}

void ComputeManualStatistics(ManualDataHeader &header, const RowStore<ManualDataRow> &rows)
{
    ChannelExtremes ch1, ch2;
    const int count = std::clamp(header.DataCount, 0, rows.size());
    for (int i = 1; i <= count; ++i) {
        const ManualDataRow &row = rows[i];
        if (!row.Ch1NoValue)
            ch1.consider(row, row.Ch1Value, row.Ch1Sensor);
        if (!row.Ch2NoValue)
            ch2.consider(row, row.Ch2Value, row.Ch2Sensor);
    }
    header.Ch1MaxNo = ch1.max.no, header.Ch1Max = ch1.max.value, header.Ch1MaxSensor = ch1.max.sensor;
    header.Ch1MinNo = ch1.min.no, header.Ch1Min = ch1.min.value, header.Ch1MinSensor = ch1.min.sensor;
    header.Ch2MaxNo = ch2.max.no, header.Ch2Max = ch2.max.value, header.Ch2MaxSensor = ch2.max.sensor;
    header.Ch2MinNo = ch2.min.no, header.Ch2Min = ch2.min.value, header.Ch2MinSensor = ch2.min.sensor;
    header.FirstRowTime = rows.contains(1) ? rows[1].Time : DateTime();
}

void PrepareManualDataSet(ManualDataSet &set, bool fromFile, DateTime now)
{
    ManualDataHeader &header = set.Header;
    header.DataCount = std::clamp(header.DataCount, 0, set.Rows.size());
    if (!fromFile)
        header.FileName = ManualFileNameFor(now);

    std::vector<int> order;
    if (fromFile) {
        for (int i = 1; i <= header.DataCount; ++i)
            order.push_back(i);
    } else {
        order = NewestFirstOrder(set.Rows, header.DataCount);
    }

    // A file with more rows than the window's usual room keeps every row rather
    // than failing half-way through the opening.
    RowStore<ManualDataRow> ordered;
    ordered.reset(std::max(kManualRowCapacity, header.DataCount));
    for (int position = 1; position <= header.DataCount; ++position)
        ordered[position] = NormalizedManualRow(set.Rows[order[size_t(position - 1)]]);
    // The old rows are the source of the copy loop, so they can be replaced only after it.
    set.Rows = std::move(ordered);

    ComputeManualStatistics(header, set.Rows);
}
