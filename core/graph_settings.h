#pragma once

#include "core/date_time.h"

#include <QString>

#include <cstdint>
#include <optional>

// A print margin in twips; empty until a page set-up stored one.
using OptionalMargin = std::optional<double>;

// The graph window's choices and the statistics of the shown range; one record
// per logged data set, saved with it. Fields in file order.
struct GraphSettings {
    QString LogName;
    DateTime ReadTime;
    QString Worker, Comment;
    int32_t RangeMode = 0;
    int32_t ShowCh1 = 0, ShowCh2 = 0, ShowDiff = 0;
    int32_t Ch1Color = 0, Ch2Color = 0, DiffColor = 0;
    QString Ch1Note, Ch2Note, DiffNote;
    int32_t DiffDirection = 0;  // not saved in the data file
    double Ch1Min = 0, Ch2Min = 0;
    int32_t Ch1MinNo = 0, Ch2MinNo = 0;
    double Ch1Max = 0, Ch2Max = 0;
    int32_t Ch1MaxNo = 0, Ch2MaxNo = 0;
    double Ch1Average = 0, Ch2Average = 0;
    double Reserved1 = 0, Reserved2 = 0;
    int32_t Ch1UpperCount = 0, Ch2UpperCount = 0;
    double Reserved3 = 0, Reserved4 = 0;
    int32_t Ch1LowerCount = 0, Ch2LowerCount = 0;
    double Reserved5 = 0, Reserved6 = 0;
    double Ch1Integral = 0, Ch2Integral = 0;
    int32_t DiffMaxNo = 0, DiffMinNo = 0;
    double DiffMax = 0, DiffMin = 0, DiffAverage = 0;
    double Reserved7 = 0;
    int32_t SavedFirst = 0, SavedLast = 0;
    int32_t PaperSize = 0, Orientation = 0;
    OptionalMargin MarginTop, MarginBottom, MarginLeft, MarginRight;
};

// Colours as 0x00BBGGRR.
inline constexpr int32_t kColorBlue = 16711680;
inline constexpr int32_t kColorGreen = 65280;
inline constexpr int32_t kColorRed = 255;

// The live monitor graph's eight values, in the order a monitor data file
// stores them. Default-constructed with the live monitor's defaults.
struct MonitorGraphSettings {
    bool AutoRange = true;
    int32_t ColorCh1 = kColorBlue;
    int32_t ColorCh2 = kColorGreen;
    int32_t XStartNo = 1;
    int32_t XEndNo = 100;
    int32_t YTop = 35;
    int32_t YBottom = 0;
    bool FitOnStop = true;
};
