#pragma once

// The canvas on a QPainter: a widget, a printer page, a QImage or an SVG
// generator. Canvas units are scaled to the device by unitsToDevice (1 for a
// monitor graph in pixels, dpi / 1440 for twips). Fonts keep their point size
// on every device: text is measured and drawn at the device's resolution.

#include "canvas/canvas.h"

#include <QPainter>
#include <QPolygonF>

class PainterCanvas : public Canvas
{
public:
    // painter must be active; size is the extent in canvas units.
    PainterCanvas(QPainter &painter, QSizeF size, double unitsToDevice = 1.0);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas &) = delete;
    PainterCanvas &operator=(const PainterCanvas &) = delete;

    QSizeF size() const override { return m_size; }
    void setPen(const Pen &pen) override;
    Pen pen() const override { return m_pen; }
    void setFont(const QFont &font) override;
    void clear(const QColor &background) override;
    void setClip(const QRectF &area) override;
    void clearClip() override;
    void moveTo(QPointF point) override;
    void lineTo(QPointF point) override;
    void dot(QPointF centre, double diameter) override;
    void circle(QPointF centre, double radius, const QColor &fill) override;
    void fillRect(const QRectF &area, const QColor &fill) override;
    void outlineRect(const QRectF &area) override;
    void text(QPointF topLeft, const QString &text) override;
    double textWidth(const QString &text) const override;
    double textHeight() const override;

    // Draws what is still buffered; the destructor does it too.
    void flush();

private:
    void applyPen();

    QPainter &m_painter;
    QSizeF m_size;
    double m_scale;
    QTransform m_deviceTransform;
    Pen m_pen;
    QPointF m_position;
    // Consecutive line-to segments, drawn as one polyline: a curve of
    // thousands of samples costs one call instead of thousands.
    QPolygonF m_run;
};
