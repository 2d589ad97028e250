#pragma once

// A rectangle of another canvas used as a canvas of its own: its origin is
// the rectangle's top-left corner, its size the rectangle's, and drawing stays
// inside it. A drawing made for screen pixels goes on a page in twips this
// way: strokeScale widens its pens and dots so that they keep their look on
// paper, while its coordinates stay those of the region.

#include "canvas/canvas.h"

class CanvasRegion : public Canvas
{
public:
    // Clips the target to area until the region is destroyed; the target is
    // left without a clip afterwards.
    CanvasRegion(Canvas &target, const QRectF &area, double strokeScale = 1);
    ~CanvasRegion() override;
    CanvasRegion(const CanvasRegion &) = delete;
    CanvasRegion &operator=(const CanvasRegion &) = delete;

    QSizeF size() const override { return m_area.size(); }
    void setPen(const Pen &pen) override;
    Pen pen() const override { return m_pen; }
    void setFont(const QFont &font) override { m_target.setFont(font); }
    void clear(const QColor &background) override;
    void setClip(const QRectF &area) override;
    void clearClip() override;
    void moveTo(QPointF point) override { m_target.moveTo(onTarget(point)); }
    void lineTo(QPointF point) override { m_target.lineTo(onTarget(point)); }
    void dot(QPointF centre, double diameter) override;
    void circle(QPointF centre, double radius, const QColor &fill) override;
    void fillRect(const QRectF &area, const QColor &fill) override;
    void outlineRect(const QRectF &area) override;
    void text(QPointF topLeft, const QString &text) override;
    double textWidth(const QString &text) const override { return m_target.textWidth(text); }
    double textHeight() const override { return m_target.textHeight(); }

private:
    QPointF onTarget(QPointF point) const { return point + m_area.topLeft(); }
    QRectF onTarget(const QRectF &area) const { return area.translated(m_area.topLeft()); }

    Canvas &m_target;
    QRectF m_area;
    double m_strokeScale;
    Pen m_pen;
};
