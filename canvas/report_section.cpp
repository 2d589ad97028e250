#include "canvas/report_section.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Room between a frame and its text.
constexpr double kPaddingX = 45;
constexpr double kPaddingY = 20;
constexpr double kBodyPoints = 9;
constexpr double kTitlePoints = 14;
const QString kEllipsis = QStringLiteral("...");

// Never splits a surrogate pair.
int characterBoundary(const QString &text, int index)
{
    return index > 0 && index < text.size() && text.at(index).isLowSurrogate() ? index - 1 : index;
}

// The largest n (at least 1) for which the first n characters of text,
// followed by suffix, fit width.
int fittingLength(const Canvas &canvas, const QString &text, const QString &suffix, double width)
{
    int fits = 0;
    int tooLong = int(text.size()) + 1;
    while (tooLong - fits > 1) {
        const int middle = (fits + tooLong) / 2;
        if (canvas.textWidth(text.left(middle) + suffix) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return std::max(1, characterBoundary(text, fits));
}

// The lines of one paragraph, broken at characters where it is too wide.
QStringList wrapped(const Canvas &canvas, const QString &paragraph, double width)
{
    QStringList lines;
    QString rest = paragraph;
    // A box narrower than nothing (its padding wider than itself) fits no
    // text at all: each character then takes a line, and the break ends.
    while (!rest.isEmpty() && canvas.textWidth(rest) > width) {
        const int length = fittingLength(canvas, rest, QString(), width);
        lines.append(rest.left(length));
        rest = rest.mid(length);
    }
    lines.append(rest);
    return lines;
}

double lineLeft(const Canvas &canvas, const QString &line, const QRectF &box, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return box.right() - canvas.textWidth(line);
    if (alignment & Qt::AlignHCenter)
        return box.left() + (box.width() - canvas.textWidth(line)) / 2;
    return box.left();
}

} // namespace

QFont ReportFont(ReportTextStyle style)
{
    QFont font(kReportFontFamily);
    font.setPointSizeF(style == ReportTextStyle::Title ? kTitlePoints : kBodyPoints);
    // Unhinted outlines keep a text's width in proportion on screen and paper,
    // so the preview breaks and cuts texts where the printout does.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QStringList FitTextLines(const Canvas &canvas, const QString &text, double width, int maxLines)
{
    // A line break in the text starts a new line.
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        lines += wrapped(canvas, paragraph, width);
    if (lines.size() <= maxLines)
        return lines;
    lines.resize(std::max(1, maxLines));
    QString &last = lines.last();
    last = last.left(fittingLength(canvas, last, kEllipsis, width)) + kEllipsis;
    return lines;
}

ReportControl &ReportSection::add(const ReportControl &control)
{
    m_height = std::max(m_height, control.area.bottom());
    m_controls.append(control);
    return m_controls.last();
}

QString ReportSection::text(const QString &name) const
{
    for (const ReportControl &control : m_controls) {
        if (control.name == name)
            return control.text;
    }
    return QString();
}

void ReportSection::paint(Canvas &canvas, QPointF origin) const
{
    std::optional<ReportTextStyle> fontStyle;
    for (const ReportControl &control : m_controls) {
        const QRectF area = control.area.translated(origin);
        if (control.ruled)
            canvas.outlineRect(area);
        if (control.text.isEmpty())
            continue;
        if (fontStyle != control.style) {
            canvas.setFont(ReportFont(control.style));
            fontStyle = control.style;
        }
        const QRectF box = area.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
        const double lineHeight = canvas.textHeight();
        const int room = std::max(1, int(std::floor(box.height() / lineHeight)));
        const QStringList lines = FitTextLines(canvas, control.text, box.width(), room);
        const double block = lineHeight * double(lines.size());
        double y = control.alignment & Qt::AlignTop ? box.top() : area.top() + (area.height() - block) / 2;
        for (const QString &line : lines) {
            canvas.text({ lineLeft(canvas, line, box, control.alignment), y }, line);
            y += lineHeight;
        }
    }
}

QString ShortenedText(const QString &text, qsizetype length)
{
    return text.size() > length ? text.left(length) + kEllipsis : text;
}
