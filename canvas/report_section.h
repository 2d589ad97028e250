#pragma once

// One band of a banded report (report header, column heading, detail row):
// labels and fields placed in twips from the band's top-left corner. A ruled
// control is framed, so adjacent ruled controls draw a table with a frame
// around it and lines between its rows and columns.

#include "canvas/canvas.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// The proportional Japanese Gothic face that every report control uses.
inline const QString kReportFontFamily = QStringLiteral("IPAPGothic");

enum class ReportTextStyle { Body, Title };
QFont ReportFont(ReportTextStyle style);

struct ReportControl {
    QString name; // the field's name ("fldFileName"); empty for a fixed label
    QRectF area; // twips from the section's top-left corner
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool ruled = true;
    ReportTextStyle style = ReportTextStyle::Body;
};

// Ruling lines of half a point: visible on paper, light beside the text.
inline const Pen kReportRulingPen { Qt::black, 10, LineStyle::Solid };

// The height every control has unless a layout gives another.
inline constexpr double kReportLineHeight = 283;

class ReportSection
{
public:
    double height() const { return m_height; }
    const QList<ReportControl> &controls() const { return m_controls; }

    // Adds a control; the section grows to hold it.
    ReportControl &add(const ReportControl &control);
    // Leaves room below the lowest control.
    void addSpaceBelow(double twips) { m_height += twips; }
    // The text of the named control; empty when there is none.
    QString text(const QString &name) const;

    // Paints the section with its top-left corner at origin. A text too wide for
    // its control wraps onto the lines the control's height holds and ends in
    // "..." when it still does not fit.
    void paint(Canvas &canvas, QPointF origin) const;

private:
    QList<ReportControl> m_controls;
    double m_height = 0;
};

// The lines a text takes in a box width wide with room for maxLines lines: the
// text itself when it fits, else wrapped at characters and at its line breaks,
// the last line cut and ended in "..." when the text needs more lines.
QStringList FitTextLines(const Canvas &canvas, const QString &text, double width, int maxLines);
// A text of more than length characters as its first length ended in "...",
// as the headers of the prints shorten names and comments.
QString ShortenedText(const QString &text, qsizetype length);
