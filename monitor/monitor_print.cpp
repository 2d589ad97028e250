#include "monitor/monitor_print.h"

#include "canvas/canvas_region.h"
#include "canvas/report_section.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "monitor/monitor_graph.h"
#include "monitor/monitor_run.h"
#include "monitor/monitor_scales.h"
#include "monitor/monitor_session.h"

#include <algorithm>
#include <cmath>

namespace {

// A4 landscape with margins of one inch.
constexpr double kMargin = kTwipsPerInch;
// The graph's strokes and dots are measured in screen pixels: on paper each
// keeps the width it has on the screen.
constexpr double kStrokeScale = kTwipsPerScreenPixel;

// The font: the largest size at which 90 "M" fit the printable width.
const QString kMeasuredText = QStringLiteral("M");
constexpr double kMsAcrossThePage = 90;
constexpr int kSmallestSize = 6;
constexpr int kFirstChosenSize = 7;
constexpr int kLargestSize = 12;

// The layout in widths (cw) and heights (ch) of "M": the header block 4 cw
// right of the left margin, its second column 30 cw further; the frame 3 cw
// inside the header's width, 7 ch below the top margin and 3 ch above the
// bottom one; the temperature labels 5 cw left of the frame, the unit 3 cw
// left of it and 1.5 ch above it, so that it stays clear of a label centred
// on the frame's top edge.
constexpr double kHeaderIndentInCw = 4;
constexpr double kSecondColumnInCw = 30;
constexpr double kFrameInsetInCw = 3;
constexpr double kFrameTopInCh = 7;
constexpr double kFrameBottomInCh = 3;
constexpr double kTemperatureLabelsInCw = 5;
constexpr double kUnitInCw = 3;
constexpr double kUnitAboveFrameInCh = 1.5;
constexpr double kTimeLabelLeadInCw = 3;
constexpr double kCommentRowInCh = 4;

constexpr qsizetype kFileNameLength = 15;
constexpr qsizetype kCommentLength = 20;

double Round(double value)
{
    return std::nearbyint(value);
}

QFont PrintFont(int points)
{
    QFont font = ReportFont(ReportTextStyle::Body);
    font.setPointSize(points);
    return font;
}

QString PrintedDateTime(DateTime time)
{
    return time.isZero() ? QString() : time.toDisplayText();
}

} // namespace

int MonitorPrintPointSize(const std::function<double(int points)> &widthOfM, double printableWidth)
{
    for (int points = kLargestSize; points >= kFirstChosenSize; --points) {
        if (kMsAcrossThePage * widthOfM(points) <= printableWidth)
            return points;
    }
    return kSmallestSize;
}

int ShownSampleCount(const MonitorDataHeader &header, const MonitorGraphSettings &settings)
{
    if (settings.AutoRange)
        return header.KeptCount;
    return std::max(0, std::min(header.KeptCount, settings.XEndNo) - settings.XStartNo + 1);
}

MonitorPrintDocument::MonitorPrintDocument(
    const MonitorDataSet &data, const MonitorGraphSettings &settings, DateTime printedAt)
    : m_data(data)
    , m_settings(settings)
    , m_printedAt(printedAt)
{
    if (data.Header.KeptCount <= 0)
        throw AppError(MessageNumber::NothingToPrint);
}

QPageLayout MonitorPrintDocument::pageLayout() const
{
    const double margin = kMargin / kTwipsPerPoint;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
}

QString MonitorPrintDocument::title() const
{
    return QStringLiteral("モニタグラフ印刷 %1").arg(m_data.Header.FileName).trimmed();
}

MonitorPrintLayout MonitorPrintDocument::layoutOn(Canvas &canvas) const
{
    const QPageLayout page = pageLayout();
    const QSizeF paper = PaperSizeTwips(page);
    const QMarginsF margins = page.margins(QPageLayout::Point) * kTwipsPerPoint;
    const double printableWidth = paper.width() - margins.left() - margins.right();

    MonitorPrintLayout layout;
    layout.pointSize = MonitorPrintPointSize(
        [&canvas](int points) {
            canvas.setFont(PrintFont(points));
            return canvas.textWidth(kMeasuredText);
        },
        printableWidth);
    canvas.setFont(PrintFont(layout.pointSize));
    layout.cw = canvas.textWidth(kMeasuredText);
    layout.ch = canvas.textHeight();

    layout.header = { margins.left() + kHeaderIndentInCw * layout.cw, margins.top() };
    const double right = paper.width() - margins.right();
    layout.frame = QRectF(QPointF(layout.header.x() + kFrameInsetInCw * layout.cw,
                              layout.header.y() + kFrameTopInCh * layout.ch),
        QPointF(right - kFrameInsetInCw * layout.cw,
            paper.height() - margins.bottom() - kFrameBottomInCh * layout.ch));
    return layout;
}

void MonitorPrintDocument::paintPage(int, Canvas &canvas) const
{
    const MonitorPrintLayout layout = layoutOn(canvas);
    paintGraph(canvas, layout.frame);
    canvas.setPen(Pen());
    canvas.outlineRect(layout.frame);
    paintHeader(canvas, layout);
    paintTemperatureLabels(canvas, layout);
    paintTimeLabels(canvas, layout);
}

void MonitorPrintDocument::paintHeader(Canvas &canvas, const MonitorPrintLayout &layout) const
{
    const MonitorDataHeader &h = m_data.Header;
    const QPointF at = layout.header;
    const double second = at.x() + kSecondColumnInCw * layout.cw;
    canvas.text(at, QStringLiteral("ファイル名：　　") + ShortenedText(h.FileName, kFileNameLength));
    canvas.text({ at.x(), at.y() + kCommentRowInCh * layout.ch },
        QStringLiteral("コメント：　　") + ShortenedText(h.Comment, kCommentLength));
    canvas.text({ second, at.y() }, QStringLiteral("日　　時：　　") + PrintedDateTime(m_printedAt));
    canvas.text(
        { second, at.y() + layout.ch }, QStringLiteral("開始時刻：　　") + PrintedDateTime(h.StartTime));
    canvas.text({ second, at.y() + 2 * layout.ch },
        QStringLiteral("データ数：　　") + QString::number(ShownSampleCount(h, m_settings)));
}

// The window's graph, curves and grid, drawn in the frame at paper resolution:
// the graph's scales follow the frame's size, as the labels around it do.
void MonitorPrintDocument::paintGraph(Canvas &canvas, const QRectF &frame) const
{
    const MonitorGraphInput input { m_data, m_settings, false };
    CanvasRegion plot(canvas, frame, kStrokeScale);
    MonitorGraph graph;
    graph.redraw(plot, input);
    graph.drawGridAndLabels(plot, nullptr, input);
}

// Each label is centred on its grid line, 5 cw left of the frame; the lines
// are where the graph drew them.
void MonitorPrintDocument::paintTemperatureLabels(Canvas &canvas, const MonitorPrintLayout &layout) const
{
    const QRectF &frame = layout.frame;
    const double height = frame.height();
    const double x = frame.left() - kTemperatureLabelsInCw * layout.cw;
    const auto label = [&](double y, const QString &text) {
        canvas.text({ x, frame.top() + y - layout.ch / 2 }, text);
    };
    canvas.text({ frame.left() - kUnitInCw * layout.cw, frame.top() - kUnitAboveFrameInCh * layout.ch },
        QStringLiteral("[℃]"));

    const int mult = UnitsPerDegree(m_data.Header.Resolution);
    if (m_settings.AutoRange) {
        const YScale scale = ComputeYScale(AutoRangeExtremes(m_data.Header), mult, height);
        const double half = int(height) / 2;
        label(half, AutoRangeLabel(scale.CentreUnits, mult));
        for (int j = 1; scale.LabelSpacing > 0 && half - j * scale.LabelSpacing >= 0; ++j)
            label(Round(half - j * scale.LabelSpacing),
                AutoRangeLabel(scale.CentreUnits + j * scale.LabelStep, mult));
        for (int j = 1; scale.LabelSpacing > 0 && half + j * scale.LabelSpacing <= height; ++j)
            label(Round(half + j * scale.LabelSpacing),
                AutoRangeLabel(scale.CentreUnits - j * scale.LabelStep, mult));
        return;
    }
    const int unitSpan = (m_settings.YTop - m_settings.YBottom) * mult;
    if (unitSpan < 1)
        return;
    const int unitStep = FixedUnitStep(unitSpan);
    const double spacing = unitStep * height / unitSpan;
    label(0, FixedRangeTopLabel(m_settings.YTop, mult));
    for (int k = 1; k * spacing <= height; ++k)
        label(Round(k * spacing), FixedRangeLabel(m_settings.YTop, k, unitStep, mult));
}

// Two lines under the frame, starting 3 cw left of their grid line: the first
// at the frame's left edge, then one on every vertical grid line left of the
// right edge whose sample exists.
void MonitorPrintDocument::paintTimeLabels(Canvas &canvas, const MonitorPrintLayout &layout) const
{
    const QRectF &frame = layout.frame;
    const int kept = m_data.Header.KeptCount;
    const auto label = [&](double x, DateTime time) {
        const double left = frame.left() + x - kTimeLabelLeadInCw * layout.cw;
        canvas.text({ left, frame.bottom() + layout.ch }, MonitorDateText(time));
        canvas.text({ left, frame.bottom() + 2 * layout.ch }, MonitorClockText(time));
    };

    double spacing = 0;
    int step = 0, first = 1;
    if (m_settings.AutoRange) {
        const XScale scale = ComputeXScale(kept, frame.width(), m_settings.FitOnStop);
        spacing = scale.LabelSpacing;
        step = scale.LabelStep;
        label(0, m_data.Header.StartTime);
    } else {
        const int span = m_settings.XEndNo - m_settings.XStartNo;
        first = m_settings.XStartNo;
        step = FixedSampleStep(span);
        const double perSample = span < 2 ? frame.width() : frame.width() / span;
        spacing = span < 3 ? frame.width() : step * perSample;
        if (first >= 1 && first <= kept)
            label(0, KeptRow(m_data, first).Time);
    }
    for (int k = 1; spacing > 0; ++k) {
        const double x = Round(k * spacing);
        const int sample = k * step + first;
        if (x >= frame.width() || sample < 1 || sample > kept)
            break;
        label(x, KeptRow(m_data, sample).Time);
    }
}
