#pragma once

// The graph as an image file, PNG or SVG: a header with the data set's fields
// and a legend of the curves above the graph, drawn by the same code as the
// window so that the image matches the screen. Texts stay texts in SVG.

#include <QSize>
#include <QString>

#include <optional>

class Canvas;
class GraphSession;

enum class GraphImageFormat { Png, Svg };

// The format a path's extension names (any letter case), or nothing.
std::optional<GraphImageFormat> GraphImageFormatOf(const QString &path);

// The height in pixels the header takes above the graph.
int GraphImageHeaderHeight();

// Draws the header and the graph on the whole canvas (its size in twips).
void DrawGraphImage(Canvas &canvas, const GraphSession &session);

// Writes the image of pixels × pixels at 96 dpi to path, as the session's
// last recompute decided; the session stays as it is. On failure returns
// false with the reason in error and leaves any earlier file at path intact.
[[nodiscard]] bool SaveGraphImage(
    const GraphSession &session, const QString &path, QSize pixels, QString *error);
