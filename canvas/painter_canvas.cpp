#include "canvas/painter_canvas.h"

#include <QFontMetricsF>
#include <QPaintEngine>

#include <algorithm>

namespace {

constexpr double kScreenDpi = 96;

} // namespace

PainterCanvas::PainterCanvas(QPainter &painter, QSizeF size, double unitsToDevice)
    : m_painter(painter), m_size(size), m_scale(unitsToDevice)
{
    m_painter.save();
    m_deviceTransform = m_painter.worldTransform();
    m_painter.scale(m_scale, m_scale);
    // Curves of many points draw several times faster without smoothing.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBrush(Qt::NoBrush);
    applyPen();
}

PainterCanvas::~PainterCanvas()
{
    flush();
    m_painter.restore();
}

void PainterCanvas::flush()
{
    if (m_run.size() > 1)
        m_painter.drawPolyline(m_run);
    m_run.clear();
}

void PainterCanvas::applyPen()
{
    QPen pen(m_pen.color);
    pen.setWidthF(m_pen.width);
    pen.setCosmetic(m_pen.width == 0);
    // SVG draws a cosmetic pen only where the viewer knows non-scaling
    // strokes; one device unit looks the same in every viewer.
    if (m_pen.width == 0 && m_painter.paintEngine()->type() == QPaintEngine::SVG) {
        pen.setWidthF(1 / m_scale);
        pen.setCosmetic(false);
    }
    pen.setStyle(m_pen.style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    // A dot of the thinnest line is one device pixel: on paper, hundreds to
    // the inch, the line looks solid. Dots of a screen pixel keep it dotted.
    if (m_pen.style == LineStyle::Dotted && pen.isCosmetic()) {
        const double dotsPerScreenPixel = std::max(1.0, m_painter.device()->logicalDpiX() / kScreenDpi);
        pen.setDashPattern({ dotsPerScreenPixel, dotsPerScreenPixel });
    }
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
}

void PainterCanvas::setPen(const Pen &pen)
{
    if (pen == m_pen)
        return;
    flush();
    m_pen = pen;
    applyPen();
}

void PainterCanvas::setFont(const QFont &font)
{
    flush();
    m_painter.setFont(font);
}

void PainterCanvas::clear(const QColor &background)
{
    m_run.clear();
    m_painter.fillRect(QRectF(QPointF(0, 0), m_size), background);
}

void PainterCanvas::setClip(const QRectF &area)
{
    flush();
    m_painter.setClipRect(area);
}

void PainterCanvas::clearClip()
{
    flush();
    m_painter.setClipping(false);
}

void PainterCanvas::moveTo(QPointF point)
{
    flush();
    m_position = point;
}

void PainterCanvas::lineTo(QPointF point)
{
    if (m_run.isEmpty())
        m_run.append(m_position);
    m_run.append(point);
    m_position = point;
}

void PainterCanvas::dot(QPointF centre, double diameter)
{
    flush();
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_pen.color);
    const double radius = diameter / 2;
    m_painter.drawEllipse(centre, radius, radius);
    m_painter.restore();
}

void PainterCanvas::circle(QPointF centre, double radius, const QColor &fill)
{
    flush();
    m_painter.save();
    m_painter.setBrush(fill);
    m_painter.drawEllipse(centre, radius, radius);
    m_painter.restore();
}

void PainterCanvas::fillRect(const QRectF &area, const QColor &fill)
{
    flush();
    m_painter.fillRect(area, fill);
}

void PainterCanvas::outlineRect(const QRectF &area)
{
    flush();
    m_painter.drawRect(area);
}

void PainterCanvas::text(QPointF topLeft, const QString &text)
{
    flush();
    // Text is laid out unscaled, so a font keeps its point size on every
    // device; only its position is in canvas units.
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    m_painter.save();
    m_painter.setWorldTransform(m_deviceTransform);
    m_painter.drawText(topLeft * m_scale + QPointF(0, metrics.ascent()), text);
    m_painter.restore();
}

double PainterCanvas::textWidth(const QString &text) const
{
    return QFontMetricsF(m_painter.font(), m_painter.device()).horizontalAdvance(text) / m_scale;
}

double PainterCanvas::textHeight() const
{
    return QFontMetricsF(m_painter.font(), m_painter.device()).height() / m_scale;
}
