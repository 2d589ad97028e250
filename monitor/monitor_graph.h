#pragma once

// The monitor graph: the two channels' curves over sample number with dotted
// grid lines, the temperature labels on a strip left of the plot and the
// date/time labels on a strip under it. Drawn in pixels on canvases, so the
// window's surfaces and a picture for the printed page share the drawing.
//
// Auto range follows the data (monitor_scales.h); fixed range shows samples
// XStartNo..XEndNo over YTop..YBottom °C. During a run each sample adds only
// its segment and dot, the grid over them and, when a sample gets a label, the
// labels; the whole picture is drawn again when a scale changed.

#include "canvas/canvas.h"
#include "core/graph_settings.h"
#include "core/records.h"
#include "monitor/monitor_scales.h"

#include <QColor>

#include <optional>

// The texts of the grid's labels. Temperatures are followed by "℃": a line
// of the auto range at units (1/mult °C); the fixed range's top, and its
// k-th line below the top, unitStep units apart.
QString AutoRangeLabel(int units, int mult);
QString FixedRangeTopLabel(int yTop, int mult);
QString FixedRangeLabel(int yTop, int k, int unitStep, int mult);
// The two lines of a time label, "yy/mm/dd" and "hh:nn:ss".
QString MonitorDateText(DateTime time);
QString MonitorClockText(DateTime time);

// What the graph draws from.
struct MonitorGraphInput {
    const MonitorDataSet &data;
    const MonitorGraphSettings &settings;
    bool running; // a run is sampling: the auto range does not fit the width
};

// The label strips; the temperature strip has the plot's origin and height
// (it may be taller, to finish the lowest label), the time strip the plot's
// origin and width.
struct MonitorLabelStrips {
    Canvas &temperature;
    Canvas &time;
};

class MonitorGraph
{
public:
    static constexpr double kDotDiameter = 4;
    static constexpr int kDotsBelowSamples = 100;

    explicit MonitorGraph(QColor stripBackground = Qt::white);

    // The curves in the current mode, on a cleared plot.
    void redraw(Canvas &plot, const MonitorGraphInput &in);
    // Auto range: nothing without samples or in fixed range.
    void redrawAuto(Canvas &plot, const MonitorGraphInput &in);
    // Fixed range: nothing while the samples do not reach XStartNo.
    void redrawFixed(Canvas &plot, const MonitorGraphInput &in);
    // Adds the newest sample; the whole picture when an auto scale changed.
    // Returns the part of the plot drawn on.
    QRectF plotNewest(Canvas &plot, const MonitorGraphInput &in);
    // The grid on the plot and, when strips are given, the labels on them.
    void drawGridAndLabels(Canvas &plot, const MonitorLabelStrips *strips, const MonitorGraphInput &in);
    // Adds the newest sample to a picture with its grid and labels: the grid
    // again only where the sample drew, the labels only when they changed.
    void addNewest(Canvas &plot, const MonitorLabelStrips &strips, const MonitorGraphInput &in);
    // The plot was cleared: the next sample draws the whole picture.
    void forgetPicture()
    {
        m_drawnScales.reset();
        m_shownLabels.reset();
    }

    static const QColor kBackground;

private:
    struct AutoScales {
        YScale y;
        XScale x;
        bool operator==(const AutoScales &) const = default;
    };
    // What the grid and the labels were drawn for; they change only with it.
    struct GridState {
        bool autoRange = true;
        bool empty = true;
        int mult = 1;
        QSizeF size;
        AutoScales scales;
        int xStart = 0, xEnd = 0, yTop = 0, yBottom = 0;
        bool operator==(const GridState &) const = default;
    };
    struct LabelState {
        GridState grid;
        int firstNo = 0; // the row labelled as the first sample
        bool startLabelled = false;
        int labelledLines = 0;
        bool operator==(const LabelState &) const = default;
    };
    AutoScales autoScales(const Canvas &plot, const MonitorGraphInput &in) const;
    LabelState labelState(const Canvas &plot, const MonitorGraphInput &in) const;
    QRectF plotNewestFixed(Canvas &plot, const MonitorGraphInput &in);
    // The grid's vertical lines only where they meet area, which the plot's clip lies within.
    void drawGridAndLabelsOver(
        Canvas &plot, const MonitorLabelStrips *strips, const MonitorGraphInput &in, const QRectF &area);
    void drawGridAndLabelsFixed(
        Canvas &plot, const MonitorLabelStrips *strips, const MonitorGraphInput &in, const QRectF &area);
    void clearStrips(const MonitorLabelStrips &strips) const;

    QColor m_stripBackground;
    // The auto scales of the picture on the plot, when it holds an auto-range picture.
    std::optional<AutoScales> m_drawnScales;
    // What the grid on the plot and the labels on the strips show, when they hold a whole picture.
    std::optional<LabelState> m_shownLabels;
};
