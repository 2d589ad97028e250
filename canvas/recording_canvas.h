#pragma once

// A canvas that draws nothing and keeps a list of what was asked of it, so
// tests can check a drawing primitive by primitive. Text is measured with
// fixed metrics (every character the same width), so results do not depend
// on the fonts installed.

#include "canvas/canvas.h"

#include <QList>

struct DrawCall {
    enum class Kind { Clear, Line, Dot, Circle, FillRect, OutlineRect, Text, Clip };

    Kind kind;
    Pen pen;          // the pen in effect
    QPointF from;     // Line: start; Dot, Circle: centre; Text: top-left
    QPointF to;       // Line: end
    QRectF area;      // FillRect, OutlineRect, Clip (empty: clipping off)
    double size = 0;  // Dot: diameter; Circle: radius
    QColor fill;      // Clear, Circle, FillRect
    QString text;     // Text
};

class RecordingCanvas : public Canvas
{
public:
    explicit RecordingCanvas(QSizeF size, double charWidth = 8, double lineHeight = 16);

    QSizeF size() const override { return m_size; }
    void setPen(const Pen &pen) override { m_pen = pen; }
    Pen pen() const override { return m_pen; }
    void setFont(const QFont &) override {}
    void clear(const QColor &background) override;
    void setClip(const QRectF &area) override;
    void clearClip() override;
    void moveTo(QPointF point) override { m_position = point; }
    void lineTo(QPointF point) override;
    void dot(QPointF centre, double diameter) override;
    void circle(QPointF centre, double radius, const QColor &fill) override;
    void fillRect(const QRectF &area, const QColor &fill) override;
    void outlineRect(const QRectF &area) override;
    void text(QPointF topLeft, const QString &text) override;
    double textWidth(const QString &text) const override { return m_charWidth * text.size(); }
    double textHeight() const override { return m_lineHeight; }

    const QList<DrawCall> &calls() const { return m_calls; }
    // The calls of one kind, in order.
    QList<DrawCall> callsOf(DrawCall::Kind kind) const;
    // The texts drawn, in order.
    QStringList texts() const;
    void reset() { m_calls.clear(); }

private:
    DrawCall call(DrawCall::Kind kind) const;

    QSizeF m_size;
    double m_charWidth;
    double m_lineHeight;
    Pen m_pen;
    QPointF m_position;
    QList<DrawCall> m_calls;
};
