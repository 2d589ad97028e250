#pragma once

// The graph on a canvas, in twips: the plot area with its border, the value
// axes with their grid lines, the time axis with its ticks and labels, and
// the curves with their clipping at the axis edges. The window, the image and
// (with its own positions) the printed page draw through these.

#include "graph/graph_layout.h"
#include "graph/graph_texts.h"

#include <QColor>
#include <QList>

#include <vector>

class Canvas;
class GraphSession;
struct GraphState;

// How the points and lines of a curve look on a surface.
struct CurveStyle {
    double pointDiameter = 0;
    double markerRadius = 0;
    // An invalid colour fills a marker with the channel's colour.
    QColor markerFill;
    double lineWidth = 0; // 0: the thinnest line of the device
};
// On screen: one-pixel points, black markers, one-pixel lines.
CurveStyle ScreenCurveStyle();

// One redraw of the window's picture after GraphSession's recompute: plot
// area, value axes of the channels shown now and at opening, time axis,
// curves of the channels shown now, scaled to the geometry's plot area. Does
// not clear the rest of the surface.
void DrawGraph(
    Canvas &canvas, const GraphSession &session, const GraphGeometry &geometry, const CurveStyle &style);

// The white plot area and its black border.
void DrawPlotArea(Canvas &canvas, const QRectF &plot);
// A channel's title, unit, top and bottom values, and its four dotted grid
// lines with their values.
void DrawValueAxis(Canvas &canvas, const GraphState &state, int channel, const GraphGeometry &geometry,
    const QString &title);

// A time label starts this many digits left of its tick, one more in
// parentheses; a tick within kTickLabelMargin digits of either end of the
// axis has no label.
inline constexpr double kTimeLabelLead = 4;
inline constexpr double kParenthesizedTimeLabelLead = 5;
inline constexpr double kTickLabelMargin = 10;

// One tick of the time axis: its x and the sample it stands for.
struct TimeTick {
    double x = 0;
    int32_t sample = 0;
};
// Ticks every timeStep samples from the first shown sample, left to right
// inside the plot area.
std::vector<TimeTick> TimeTicks(const QRectF &plot, double samplePitch, int32_t firstShown, int32_t timeStep);

// A time label starting at x.
struct PlacedTimeLabel {
    double x = 0;
    TimeLabelText text;
};
// The screen's time labels: the first and last shown samples at the ends of
// the axis (the stored end time when the data end there), and every tick far
// enough from both ends.
QList<PlacedTimeLabel> ScreenTimeLabels(
    const GraphState &state, const GraphGeometry &geometry, const std::vector<TimeTick> &ticks);
// Dotted tick lines across the plot area, and the labels below it.
void DrawTimeAxis(Canvas &canvas, const GraphGeometry &geometry, const std::vector<TimeTick> &ticks,
    const QList<PlacedTimeLabel> &labels);

// A channel's curve over the shown samples, samplePitch twips apart, with
// valueScale twips per tenth of a degree below the axis top.
struct CurveScale {
    double samplePitch = 0;
    double valueScale = 0;
};
void DrawCurve(Canvas &canvas, const GraphSession &session, int channel, const QRectF &plot, CurveScale scale,
    const CurveStyle &style);

// The whole redraw of the graph picture with its top-left corner at origin:
// measures the graph font, lays the picture out and draws what the session's
// last recompute decided, changing nothing in it. Returns the layout the
// drawing used.
GraphLayout RedrawGraph(const GraphSession &session, Canvas &canvas, QPointF origin, QSizeF picture);
