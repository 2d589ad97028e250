#pragma once

// The monitor graph print: one landscape page with a header block (file
// name, comment, the time of printing, the start and the number of samples
// shown), the monitor graph in a frame, drawn on the paper by the window's
// own graph code, and the temperature and date/time labels around the frame,
// placed by the scales of the frame's size.

#include "canvas/paged_document.h"
#include "core/date_time.h"
#include "core/graph_settings.h"
#include "core/records.h"

#include <QRectF>

#include <functional>

// The point size of the print: the largest of 7 to 12 points at which 90 "M"
// fit the printable width, 6 when none does.
int MonitorPrintPointSize(const std::function<double(int points)> &widthOfM, double printableWidth);

// The number of samples the graph shows: every kept sample in auto range;
// in fixed range those of XStartNo..XEndNo that exist.
int ShownSampleCount(const MonitorDataHeader &header, const MonitorGraphSettings &settings);

// Where the print puts things, in twips.
struct MonitorPrintLayout {
    int pointSize = 6;
    double cw = 0, ch = 0; // the width and height of "M" in the print's font
    QPointF header; // L, T: the header block's top-left corner
    QRectF frame; // the graph's frame
};

class MonitorPrintDocument : public PagedDocument
{
public:
    // Reads data and settings while it is painted, so both must outlive it.
    // Throws AppError(MessageNumber::NothingToPrint) when data keep no samples.
    MonitorPrintDocument(
        const MonitorDataSet &data, const MonitorGraphSettings &settings, DateTime printedAt);

    QPageLayout pageLayout() const override;
    int pageCount() const override { return 1; }
    void paintPage(int index, Canvas &canvas) const override;
    QString title() const override;

    // The page's layout, measured on the canvas (which keeps the print's font).
    MonitorPrintLayout layoutOn(Canvas &canvas) const;

private:
    void paintHeader(Canvas &canvas, const MonitorPrintLayout &layout) const;
    void paintGraph(Canvas &canvas, const QRectF &frame) const;
    void paintTemperatureLabels(Canvas &canvas, const MonitorPrintLayout &layout) const;
    void paintTimeLabels(Canvas &canvas, const MonitorPrintLayout &layout) const;

    const MonitorDataSet &m_data;
    const MonitorGraphSettings &m_settings;
    DateTime m_printedAt;
};
