/*
 * Passes drawing on the region to the target canvas, with positions shifted by the area's corner
 * and pen and dot widths multiplied by the stroke scale.
 */
#include "canvas/canvas_region.h"

CanvasRegion::CanvasRegion(Canvas &target, const QRectF &area, double strokeScale)
    : m_target(target)
    , m_area(area)
    , m_strokeScale(strokeScale)
    , m_pen(target.pen())
{
    // Kept in region units, so setPen(pen()) gives the target its old width back: 30 at scale 15
    // reads as 2 and is set as 30 again.
    m_pen.width /= m_strokeScale;
    m_target.setClip(m_area);
}

CanvasRegion::~CanvasRegion()
{
    m_target.clearClip();
}

void CanvasRegion::setPen(const Pen &pen)
{
    m_pen = pen;
    m_target.setPen({ pen.color, pen.width * m_strokeScale, pen.style });
}

void CanvasRegion::clear(const QColor &background)
{
    // Not the target's clear(), which would paint its whole surface.
    m_target.fillRect(m_area, background);
}

void CanvasRegion::setClip(const QRectF &area)
{
    m_target.setClip(onTarget(area).intersected(m_area));
}

void CanvasRegion::clearClip()
{
    // Back to the region's own area; no clip at all would let drawing spill outside it.
    m_target.setClip(m_area);
}

void CanvasRegion::dot(QPointF centre, double diameter)
{
    m_target.dot(onTarget(centre), diameter * m_strokeScale);
}

void CanvasRegion::circle(QPointF centre, double radius, const QColor &fill)
{
    m_target.circle(onTarget(centre), radius, fill);
}

void CanvasRegion::fillRect(const QRectF &area, const QColor &fill)
{
    m_target.fillRect(onTarget(area), fill);
}

void CanvasRegion::outlineRect(const QRectF &area)
{
    m_target.outlineRect(onTarget(area));
}

void CanvasRegion::text(QPointF topLeft, const QString &text)
{
    m_target.text(onTarget(topLeft), text);
}
