#pragma once

// What the operator does on the graph picture, without the widget: a
// rectangle dragged with the mouse becomes the shown range, the page arrows
// step through the data, and the pointer near a sample shows its time and
// value. Positions are in twips inside the picture.

#include "graph/graph_state.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class GraphSession;

// The point moved into the plot area (points on its edges stay); clamped, when
// given, tells whether it had to be moved.
QPointF MoveIntoPlot(QPointF point, const QRectF &plot, bool *clamped = nullptr);

// A drag selects unless it did not move, or both its ends lay outside the plot area.
bool DragSelects(QPointF start, QPointF end, bool pressClamped, bool releaseClamped);

// Turns the selection rectangle from start to end (both inside the plot area)
// into the shown range and new axis values, and keeps the range fixed.
void SelectRange(GraphState &state, const QRectF &plot, QPointF start, QPointF end);

// The next or previous page of as many samples as are shown now; the last
// page of either end moves back inside the data.
void ShowNextPage(GraphState &state);
void ShowPreviousPage(GraphState &state);

// The tooltip for the pointer at point: the time and value of the nearest
// shown sample within 150 twips; an empty text clears the tooltip; nothing
// leaves it as it is (outside the plot area, or no channel ticked).
std::optional<QString> TooltipAt(const GraphSession &session, const QRectF &plot, QPointF point);
