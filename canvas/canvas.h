#pragma once

// The drawing surface every graph draws on: the monitor graph in pixels, the
// graph window and the prints in twips. The same drawing code paints a widget,
// a printer page or an image, and tests record what it draws.
//
// Coordinates are in the canvas's own units, y growing downwards. Line-to
// works as on a plotter: it draws from the current position and moves it.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

enum class LineStyle { Solid, Dotted };

struct Pen {
    QColor color = Qt::black;
    // In canvas units; 0 draws the thinnest line the device has.
    double width = 0;
    LineStyle style = LineStyle::Solid;

    bool operator==(const Pen &) const = default;
};

class Canvas
{
public:
    virtual ~Canvas() = default;

    // The drawable extent in canvas units.
    virtual QSizeF size() const = 0;

    virtual void setPen(const Pen &pen) = 0;
    virtual Pen pen() const = 0;
    virtual void setFont(const QFont &font) = 0;

    // Paints the whole surface in one colour.
    virtual void clear(const QColor &background) = 0;
    // Limits drawing to a rectangle until clearClip().
    virtual void setClip(const QRectF &area) = 0;
    virtual void clearClip() = 0;

    virtual void moveTo(QPointF point) = 0;
    virtual void lineTo(QPointF point) = 0;
    // A filled round dot in the pen colour, centred on the point.
    virtual void dot(QPointF centre, double diameter) = 0;
    // A circle outlined with the pen and filled with fill.
    virtual void circle(QPointF centre, double radius, const QColor &fill) = 0;
    // A rectangle filled with fill and no outline.
    virtual void fillRect(const QRectF &area, const QColor &fill) = 0;
    // A rectangle outlined with the pen, inside left unpainted.
    virtual void outlineRect(const QRectF &area) = 0;
    // Text with its top-left corner at the point, in the pen colour.
    virtual void text(QPointF topLeft, const QString &text) = 0;

    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight() const = 0;

    void line(QPointF from, QPointF to)
    {
        moveTo(from);
        lineTo(to);
    }
};
