#include "graph/graph_layout.h"

#include "canvas/canvas.h"
#include "graph/graph_scaling.h"
#include "graph/graph_state.h"

#include <cmath>

namespace {

constexpr double kMeasureFactor = 1.5;
constexpr double kGridFontWidth = 640;
// Digits in a value label column.
constexpr double kLabelDigits = 7;
// Rows of text above and below the plot area, in units of H_MOJI1Y.
constexpr double kTextRows = 5;
// The right-hand label columns start this far right of the plot area.
constexpr double kRightAxisGap = 200;
// The time step puts at most this many intervals between time labels across
// any shown range (eleven for a span of eleven samples).
constexpr double kMostTimeIntervals = 11;
// A time label's eight characters and a gap to the next one, in digits.
constexpr double kTimeLabelRoom = 9;
// Each division of a value axis is at least two lines of text high.
constexpr double kLinesPerDivision = 2;

} // namespace

QFont GraphFont(double pointSize)
{
    QFont font;
    // The six-character cells are filled with spaces: a font whose Latin
    // characters share one width keeps the labels right-aligned.
    font.setFamilies({ QStringLiteral("IPAGothic"), QStringLiteral("monospace") });
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(pointSize);
    return font;
}

double GridFontSize(double windowWidthPixels)
{
    return windowWidthPixels / kGridFontWidth * kGraphPointSize;
}

GraphTextMetrics MeasureGraphText(Canvas &canvas, double pointSize)
{
    canvas.setFont(GraphFont(pointSize));
    const double height = kMeasureFactor * canvas.textHeight();
    return { kMeasureFactor * canvas.textWidth(QStringLiteral("0")), height,
        kMeasureFactor * canvas.textWidth(QStringLiteral("あ")), height };
}

GraphLayout ScreenLayout(QSizeF picture, const GraphTextMetrics &metrics)
{
    GraphLayout layout;
    layout.metrics = metrics;
    layout.FL_W = Nearest(picture.width());
    layout.FL_H = Nearest(picture.height());
    const double labelColumn = kLabelDigits * metrics.H_MOJI1X / kMeasureFactor;
    layout.VIEW_W = Nearest(layout.FL_W - 4 * labelColumn);
    layout.VIEW_H = Nearest(layout.FL_H - kTextRows * metrics.H_MOJI1Y);
    layout.FLinVIEW_L = Nearest((layout.FL_W - layout.VIEW_W) / 2.0 - labelColumn);
    layout.FLinVIEW_T = Nearest((layout.FL_H - layout.VIEW_H) / 2.0);
    return layout;
}

QSizeF SmallestScreenPicture(const GraphTextMetrics &metrics)
{
    const double labelColumn = kLabelDigits * metrics.digitWidth();
    const double plotWidth = kMostTimeIntervals * kTimeLabelRoom * metrics.digitWidth();
    const double line = metrics.H_MOJI1Y / kMeasureFactor;
    const double plotHeight = kValueDivisions * kLinesPerDivision * line;
    return { std::ceil(plotWidth + 4 * labelColumn), std::ceil(plotHeight + kTextRows * metrics.H_MOJI1Y) };
}

GraphGeometry ScreenGeometry(const GraphLayout &layout, QPointF origin)
{
    const GraphTextMetrics &m = layout.metrics;
    const double left = layout.FLinVIEW_L, top = layout.FLinVIEW_T;
    const double right = left + layout.VIEW_W, bottom = top + layout.VIEW_H;
    const double labelColumn = kLabelDigits * m.digitWidth();

    GraphGeometry g;
    g.plot = layout.plot().translated(origin);
    g.labelColumn[GraphChannel::Ch1] = origin.x() + left - labelColumn;
    g.labelColumn[GraphChannel::Ch2] = origin.x() + right + kRightAxisGap;
    g.labelColumn[GraphChannel::Diff] = g.labelColumn[GraphChannel::Ch2] + labelColumn;
    // The window has always placed these rows by the width measure.
    g.titleY = origin.y() + top - 3.5 * m.H_MOJI1X;
    const double unitY = top - 2 * m.H_MOJI1X;
    g.unitY = origin.y() + (unitY < 0 ? m.H_MOJI1X / 2 : unitY);
    g.topValueY = origin.y() + top - m.H_MOJI1X / 2;
    g.bottomValueY = origin.y() + bottom - m.H_MOJI1X;
    g.gridLabelRaise = m.H_MOJI1X / 2;
    g.dateY = origin.y() + bottom + m.H_MOJI1Y / 4;
    g.timeY = origin.y() + bottom + m.H_MOJI1Y;
    g.digitWidth = m.digitWidth();
    return g;
}
