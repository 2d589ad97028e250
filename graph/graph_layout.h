#pragma once

// Where the graph goes on a surface, in twips: the text measures of the graph
// font, the plot area inside the graph picture, and the positions of the axis
// texts around it. The window fills these in from its picture; the printed
// page fills in its own (paper rectangle, paper font metrics, label columns)
// and draws with the same functions.

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstdint>

class Canvas;

// The graph's font, 9 points on screen; the print may set it smaller.
inline constexpr double kGraphPointSize = 9;
QFont GraphFont(double pointSize = kGraphPointSize);

// The graph window as it opens, in pixels, and the room beside its picture on
// each side: the headless print takes the window's measures from these.
inline constexpr int kGraphWindowOpeningWidth = 1000;
inline constexpr int kGraphWindowOpeningHeight = 720;
inline constexpr int kGraphPictureSideMargin = 6;
// The grid's font size in points for a window width in pixels: 9 points at
// 640 pixels, growing with the window. The print scales its table by it.
double GridFontSize(double windowWidthPixels);

// 1.5 times the width and height of "0" (H_) and of the full-width "あ" (Z_)
// in the graph font, as the layout formulas use them.
struct GraphTextMetrics {
    double H_MOJI1X = 0, H_MOJI1Y = 0;
    double Z_MOJI1X = 0, Z_MOJI1Y = 0;

    // The width of one "0".
    double digitWidth() const { return H_MOJI1X / 1.5; }
};
// Measures the graph font of pointSize on the canvas (and leaves it selected there).
GraphTextMetrics MeasureGraphText(Canvas &canvas, double pointSize = kGraphPointSize);

// The plot area inside the graph picture of size FL_W × FL_H.
struct GraphLayout {
    int32_t FL_W = 0, FL_H = 0;
    int32_t VIEW_W = 0, VIEW_H = 0;
    int32_t FLinVIEW_L = 0, FLinVIEW_T = 0;
    GraphTextMetrics metrics;

    QRectF plot() const { return QRectF(FLinVIEW_L, FLinVIEW_T, VIEW_W, VIEW_H); }
};
// The window's layout: seven digits of labels left of the plot area, the
// right-hand axes beyond it, time labels below and titles above.
GraphLayout ScreenLayout(QSizeF picture, const GraphTextMetrics &metrics);

// A value axis has this many divisions, with a grid line between two.
inline constexpr int kValueDivisions = 5;

// The smallest picture on which no two texts of the window's graph overprint:
// room for as many time labels side by side as a shown range can have, and a
// value label on each grid line. In the unit of metrics.
QSizeF SmallestScreenPicture(const GraphTextMetrics &metrics);

// The positions of the texts around a plot area; text positions are top-left
// corners.
struct GraphGeometry {
    QRectF plot;
    // x of each channel's value labels (index 1..3).
    std::array<double, 4> labelColumn {};
    // y of the axis title, the unit, the top value and the bottom value.
    double titleY = 0, unitY = 0, topValueY = 0, bottomValueY = 0;
    // A grid line's value sits this far above the line.
    double gridLabelRaise = 0;
    // y of the two lines of a time label.
    double dateY = 0, timeY = 0;
    // The width of one "0": a time label starts 4 (5 in parentheses) of them
    // left of its tick, and a tick within 10 of them of either end has none.
    double digitWidth = 0;
};
// The window's positions for a layout, the picture's top-left corner at origin.
GraphGeometry ScreenGeometry(const GraphLayout &layout, QPointF origin = {});
