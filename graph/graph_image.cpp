/*
 * Renders the graph with its header to PNG or SVG bytes in memory and then writes them to disk in
 * one go. SaveGraphImage checks the path and size, sets up a painter for the chosen format and
 * lets DrawGraphImage do the same drawing for both. All drawing is in twips, 15 to a pixel, and
 * PainterCanvas gets the factor back to pixels. The graph is drawn before the header, because the
 * header takes its text metrics from the graph's layout.
 */
#include "graph/graph_image.h"

#include "canvas/canvas.h"
#include "canvas/painter_canvas.h"
#include "core/file_write.h"
#include "documents/logged_data_logic.h"
#include "graph/graph_drawing.h"
#include "graph/graph_session.h"
#include "services/bgr_color.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace {

constexpr double kScreenDpi = 96;
constexpr double kTwipsPerPixel = 1440 / kScreenDpi;
// An inch is 0.0254 m, so this is about 3779.5, stored in the image as 3780.
constexpr double kDotsPerMeter = kScreenDpi / 0.0254;
// Rows of the header, and the space they take in rows of H_MOJI1Y.
constexpr int kHeaderRows = 4;
// Half a row above the text, four rows of text and a quarter row below.
constexpr double kHeaderHeightInRows = 4.75;
// The height of one header row in pixels, for a 9-point font at 96 dpi.
constexpr int kHeaderRowPixels = 18;
constexpr double kLegendLineDigits = 4;

struct HeaderCell {
    QString caption;
    QString value;
};

// Rows are spaced by the measured font height, while the space above the graph is reserved from
// kHeaderRowPixels. The two agree when a measured row is 18 pixels, that is 270 twips.
void DrawHeader(Canvas &canvas, const GraphSession &session, const GraphTextMetrics &m, double width)
{
    const LoggedDataHeader &header = session.data().Header;
    const HeaderCell left[kHeaderRows] = {
        { GraphCaption::FileName, header.LogName },
        { GraphCaption::DateTimeField,
            IsSetDateTime(header.ReadTime) ? header.ReadTime.toDisplayText() : QString() },
        { GraphCaption::Worker, header.Worker },
        { GraphCaption::Comment, header.Comment },
    };
    const HeaderCell right[kHeaderRows] = {
        { GraphCaption::StartTime, StartTimeText(header) },
        { GraphCaption::EndTime, EndTimeText(header) },
        { GraphCaption::Interval, header.IntervalText },
        { GraphCaption::DataCount, QString::number(session.shownCount()) },
    };
    const double rowHeight = m.H_MOJI1Y;
    const double top = rowHeight / 2;
    const double columns[] = { 2 * m.Z_MOJI1X, width * 0.42, width * 0.8 };
    canvas.setPen({ Qt::black, 0, LineStyle::Solid });
    for (int row = 0; row < kHeaderRows; ++row) {
        const double y = top + row * rowHeight;
        canvas.text({ columns[0], y }, left[row].caption + left[row].value);
        canvas.text({ columns[1], y }, right[row].caption + right[row].value);
    }

    // The legend: a stroke of each shown curve's colour before its name.
    const GraphState &s = session.state();
    // Counts only the channels shown, so a hidden one leaves no gap in the legend.
    int row = 0;
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        if (!s.ShownNow[channel])
            continue;
        const double y = top + row++ * rowHeight;
        const double strokeY = y + rowHeight / 3;
        const double strokeEnd = columns[2] + kLegendLineDigits * m.digitWidth();
        canvas.setPen({ ColorFromBgr(s.PlotColor[channel]), 2 * kTwipsPerPixel, LineStyle::Solid });
        canvas.line({ columns[2], strokeY }, { strokeEnd, strokeY });
        canvas.setPen({ Qt::black, 0, LineStyle::Solid });
        QString name = ChannelName(channel);
        if (channel == GraphChannel::Diff)
            name += QStringLiteral(" (%1)").arg(DiffDirectionName(session.settings().DiffDirection));
        canvas.text({ strokeEnd + m.digitWidth(), y }, name);
    }
}

// Always returns false, so a caller can report and leave in one statement. A null error drops the
// reason.
bool Fail(const QString &reason, QString *error)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

// Only the part after the last dot counts: "run.1.PNG" is a PNG, and a name without an extension
// gives nothing.
std::optional<GraphImageFormat> GraphImageFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return GraphImageFormat::Png;
    if (suffix == QLatin1String("svg"))
        return GraphImageFormat::Svg;
    return std::nullopt;
}

int GraphImageHeaderHeight()
{
    // 4.75 × 18 is 85.5, cut to 85 whole pixels.
    return int(kHeaderHeightInRows * kHeaderRowPixels);
}

// For 800 × 600 pixels the canvas is 12000 × 9000 twips; the header takes 85 × 15 = 1275 and the
// graph the remaining 7725.
void DrawGraphImage(Canvas &canvas, const GraphSession &session)
{
    const QSizeF size = canvas.size();
    const double headerHeight = GraphImageHeaderHeight() * kTwipsPerPixel;
    canvas.clear(Qt::white);
    const GraphLayout layout = RedrawGraph(
        session, canvas, QPointF(0, headerHeight), QSizeF(size.width(), size.height() - headerHeight));
    DrawHeader(canvas, session, layout.metrics, size.width());
}

bool SaveGraphImage(const GraphSession &session, const QString &path, QSize pixels, QString *error)
{
    const std::optional<GraphImageFormat> format = GraphImageFormatOf(path);
    if (!format)
        return Fail(QStringLiteral("the file name must end in .png or .svg"), error);
    // The graph needs at least one pixel row below the header, so 86 is the smallest height
    // accepted.
    if (pixels.width() <= 0 || pixels.height() <= GraphImageHeaderHeight())
        return Fail(QStringLiteral("the image is too small"), error);

    // Drawn in memory first, so the file is written whole or not at all.
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    const QSizeF twips = QSizeF(pixels) * kTwipsPerPixel;
    bool written = true;
    if (*format == GraphImageFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(pixels);
        // The view box equals the size in pixels, so one SVG unit is one pixel, as in the PNG.
        generator.setViewBox(QRect(QPoint(0, 0), pixels));
        generator.setResolution(int(kScreenDpi));
        generator.setTitle(session.data().Header.LogName);
        QPainter painter(&generator);
        {
            // The canvas draws through the painter, so its scope closes before the painter is
            // ended. Ending the painter is what completes the SVG document, hence the result is
            // taken from there.
            PainterCanvas canvas(painter, twips, 1 / kTwipsPerPixel);
            DrawGraphImage(canvas, session);
        }
        written = painter.end();
    } else {
        // A new QImage holds undefined pixels; the clear at the start of DrawGraphImage gives
        // every one a value.
        QImage image(pixels, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kDotsPerMeter));
        image.setDotsPerMeterY(qRound(kDotsPerMeter));
        {
            // The painter must be finished before the image is saved, which this scope ensures. If
            // the image could not be allocated it is null, and save returns false.
            QPainter painter(&image);
            PainterCanvas canvas(painter, twips, 1 / kTwipsPerPixel);
            DrawGraphImage(canvas, session);
        }
        written = image.save(&file, "PNG");
    }
    if (!written)
        return Fail(QStringLiteral("the image could not be drawn"), error);
    QString reason;
    if (!WriteWholeFile(path, bytes, &reason))
        return Fail(reason, error);
    return true;
}
