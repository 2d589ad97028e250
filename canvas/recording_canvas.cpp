/*
 * Turns each drawing request into a DrawCall appended to m_calls, so the list keeps the order of
 * the requests. The pen and the current position are state carried between calls: setting the pen
 * or moving adds no entry itself and shows only in the entries that follow. The query methods
 * filter that list, and resetting empties it but leaves pen and position as they were.
 */
#include "canvas/recording_canvas.h"

#include <QStringList>

RecordingCanvas::RecordingCanvas(QSizeF size, double charWidth, double lineHeight)
    : m_size(size), m_charWidth(charWidth), m_lineHeight(lineHeight)
{
}

DrawCall RecordingCanvas::call(DrawCall::Kind kind) const
{
    // The values follow the member order of DrawCall, so a member added or moved there must be
    // matched here. Fields a kind does not use keep these empty values.
    DrawCall drawn{kind, m_pen, {}, {}, {}, 0, {}, {}};
    return drawn;
}

void RecordingCanvas::clear(const QColor &background)
{
    DrawCall drawn = call(DrawCall::Kind::Clear);
    drawn.fill = background;
    m_calls.append(drawn);
}

void RecordingCanvas::setClip(const QRectF &area)
{
    DrawCall drawn = call(DrawCall::Kind::Clip);
    drawn.area = area;
    m_calls.append(drawn);
}

void RecordingCanvas::clearClip()
{
    // The area stays the null rectangle from call(), which marks the end of clipping.
    m_calls.append(call(DrawCall::Kind::Clip));
}

void RecordingCanvas::lineTo(QPointF point)
{
    DrawCall drawn = call(DrawCall::Kind::Line);
    drawn.from = m_position;
    drawn.to = point;
    m_calls.append(drawn);
    // The end becomes the next start, so lines chain: from (0,0), lineTo (10,0) then (10,5)
    // records (0,0)-(10,0) and (10,0)-(10,5).
    m_position = point;
}

void RecordingCanvas::dot(QPointF centre, double diameter)
{
    DrawCall drawn = call(DrawCall::Kind::Dot);
    drawn.from = centre;
    drawn.size = diameter;
    m_calls.append(drawn);
}

void RecordingCanvas::circle(QPointF centre, double radius, const QColor &fill)
{
    DrawCall drawn = call(DrawCall::Kind::Circle);
    drawn.from = centre;
    drawn.size = radius;
    drawn.fill = fill;
    m_calls.append(drawn);
}

void RecordingCanvas::fillRect(const QRectF &area, const QColor &fill)
{
    DrawCall drawn = call(DrawCall::Kind::FillRect);
    drawn.area = area;
    drawn.fill = fill;
    m_calls.append(drawn);
}

void RecordingCanvas::outlineRect(const QRectF &area)
{
    DrawCall drawn = call(DrawCall::Kind::OutlineRect);
    drawn.area = area;
    m_calls.append(drawn);
}

void RecordingCanvas::text(QPointF topLeft, const QString &text)
{
    DrawCall drawn = call(DrawCall::Kind::Text);
    drawn.from = topLeft;
    drawn.text = text;
    m_calls.append(drawn);
}

QList<DrawCall> RecordingCanvas::callsOf(DrawCall::Kind kind) const
{
    // The matches are copies, so they outlive a later reset().
    QList<DrawCall> matching;
    for (const DrawCall &drawn : m_calls) {
        if (drawn.kind == kind)
            matching.append(drawn);
    }
    return matching;
}

QStringList RecordingCanvas::texts() const
{
    QStringList drawnTexts;
    for (const DrawCall &drawn : callsOf(DrawCall::Kind::Text))
        drawnTexts.append(drawn.text);
    return drawnTexts;
}
