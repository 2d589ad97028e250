#pragma once

// The rules of the monitor graph's settings dialog without the dialog: what
// its range fields show when it opens and how they stay ordered while edited.

#include "core/graph_settings.h"

struct FixedRangeFields {
    int xStart = 1;
    int xEnd = 1;
    int yTop = 0;
    int yBottom = 0;

    bool operator==(const FixedRangeFields &) const = default;
};

enum class RangeField { XStart, XEnd, YTop, YBottom };

// Field limits of the dialog.
namespace RangeLimit {
inline constexpr int SampleMin = 1;
inline constexpr int SampleMax = 10000;
inline constexpr int TopMin = -199;
inline constexpr int TopMax = 1800;
inline constexpr int BottomMin = -200;
inline constexpr int BottomMax = 1799;
} // namespace RangeLimit

// The fields at opening: a start outside 1..9999 or an end outside 1..10000
// shows 1 instead.
FixedRangeFields FieldsShownFor(const MonitorGraphSettings &settings);

// After a field changed: an end below the start follows it (and the start
// follows an end moved below it); a bottom at or above the top moves one
// degree below it (and the top one above a bottom moved up to it).
FixedRangeFields KeepRangesOrdered(FixedRangeFields fields, RangeField changed);
