/*
 * Pure functions that work on copies: one chooses what the range fields show for stored settings,
 * the other repairs the partner of the field just changed.
 */
#include "monitor/monitor_set_rules.h"

FixedRangeFields FieldsShownFor(const MonitorGraphSettings &s)
{
    FixedRangeFields fields;
    if (s.XStartNo >= RangeLimit::SampleMin && s.XStartNo < RangeLimit::SampleMax)
        fields.xStart = s.XStartNo;
    if (s.XEndNo >= RangeLimit::SampleMin && s.XEndNo <= RangeLimit::SampleMax)
        fields.xEnd = s.XEndNo;
    fields.yTop = s.YTop;
    fields.yBottom = s.YBottom;
    return fields;
}

FixedRangeFields KeepRangesOrdered(FixedRangeFields f, RangeField changed)
{
    switch (changed) {
    case RangeField::XStart:
        if (f.xEnd < f.xStart)
            f.xEnd = f.xStart;
        break;
    case RangeField::XEnd:
        if (f.xEnd < f.xStart)
            f.xStart = f.xEnd;
        break;
    // The changed value wins: a top of 50 with the bottom at 60 gives a bottom of 49, which leaves
    // one degree between them.
    case RangeField::YTop:
        if (f.yBottom >= f.yTop)
            f.yBottom = f.yTop - 1;
        break;
    case RangeField::YBottom:
        if (f.yBottom >= f.yTop)
            f.yTop = f.yBottom + 1;
        break;
    }
    return f;
}
