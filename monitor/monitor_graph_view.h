#pragma once

// The monitor window's graph: the plot with the temperature labels on its left
// and the date/time labels under it. Each surface keeps its picture in an
// image, so a new sample adds only its own segment and a repaint costs a copy.

#include "monitor/monitor_graph.h"

#include <QImage>
#include <QWidget>

#include <functional>

class Canvas;

class MonitorGraphView : public QWidget
{
public:
    using InputSource = std::function<MonitorGraphInput()>;

    explicit MonitorGraphView(InputSource source, QWidget *parent = nullptr);

    // Clears the surfaces and draws the curves in the current mode, the grid and the labels.
    void redrawAll();
    // Adds the newest sample, with the grid and the labels where they changed.
    void plotNewest();
    // Empty surfaces with the grid of an empty graph (after Clear).
    void clearAll();

    // The plot's picture (tests and screenshots).
    const QImage &plotImage() const { return m_plot; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    void clearSurfaces();
    void draw(const std::function<void(Canvas &plot, const MonitorLabelStrips &strips)> &drawing);

    InputSource m_source;
    MonitorGraph m_graph;
    QRect m_plotRect, m_temperatureRect, m_timeRect;
    QImage m_plot, m_temperature, m_time;
};
