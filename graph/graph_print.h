#pragma once

// The graph print: the graph window's current view on one page, with a block
// of the data set's fields above the graph and a table of the shown range's
// statistics below it. It draws with the window's own functions (value axes,
// time axis, curves) at paper positions, in a font that suits the paper, and
// scales nothing again: the shown range and the axes are those of the
// window's last redraw.

#include "canvas/paged_document.h"
#include "graph/graph_drawing.h"
#include "graph/graph_layout.h"
#include "graph/graph_session.h"

#include <QRectF>
#include <QString>

// The window's measures that size the statistics table: the grid's font size
// (points) and the graph picture's width (twips). The table's columns are
// measured in the font gridFontSize × printable width / pictureWidth, so the
// table spans the paper as the grid spans the window.
struct GridMeasure {
    double gridFontSize = kGraphPointSize;
    double pictureWidth = 0;
};
// The window's measures as it opens, for a print made without the window.
GridMeasure OpeningGridMeasure();

// The redraw's computations of a window at its opening size, for a print made
// without the window: the shown range, the time step and the axes.
void PrepareGraphForPrint(GraphSession &session);

// The texts of the header block, as the window's fields and labels show them.
struct GraphPrintHeader {
    QString fileName, dateTime, worker, comment;
    QString startDate, endDate, interval, dataCount;
};
GraphPrintHeader PrintHeaderOf(const GraphSession &session);

// The point size of the header and the axis texts: 9 points, less when a
// time label (8 digits of width h / 1.5 each) would not fit between two ticks,
// and never more than the table's measuring size.
double GraphPrintPointSize(double h, double printableWidth, int32_t timeStep, int32_t span, double tableSize);

// Where the print puts things on the page, in twips, and the text measures
// it took them from.
struct GraphPrintLayout {
    double pointSize = kGraphPointSize;
    GraphTextMetrics text; // h, hv, z, zv of the print's font
    GraphTextMetrics table; // tw, th, tzv at the table's measuring size
    double top0 = 0;
    QRectF plot; // L, T, GW, GH: whole twips
};

class GraphPrintDocument : public PagedDocument
{
public:
    // Keeps a copy of the session's state after its last redraw. Throws
    // AppError(MessageNumber::NothingToPrint) for a data set without samples and
    // AppError(MessageNumber::GraphTooFewSamples) for a shown range of one sample.
    GraphPrintDocument(const GraphSession &session, GridMeasure grid);

    QPageLayout pageLayout() const override;
    int pageCount() const override { return 1; }
    void paintPage(int index, Canvas &canvas) const override;
    QString title() const override;

    // The page's layout, measured on the canvas (which keeps the print's font).
    GraphPrintLayout layoutOn(Canvas &canvas) const;

private:
    void paintHeader(Canvas &canvas, const GraphPrintLayout &layout) const;
    void paintValueAxes(Canvas &canvas, const GraphGeometry &geometry) const;
    void paintTimeAxis(Canvas &canvas, const GraphGeometry &geometry) const;
    void paintCurves(Canvas &canvas, const QRectF &plot) const;
    void paintStatistics(Canvas &canvas, const GraphPrintLayout &layout) const;
    QList<PlacedTimeLabel> timeLabels(
        const GraphGeometry &geometry, const std::vector<TimeTick> &ticks) const;

    GraphSession m_session;
    GridMeasure m_grid;
    GraphPrintHeader m_header;
};
