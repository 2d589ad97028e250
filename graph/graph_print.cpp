#include "graph/graph_print.h"

#include "canvas/report_section.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "documents/list_reports.h"
#include "documents/logged_data_logic.h"
#include "graph/graph_scaling.h"
#include "graph/graph_texts.h"

#include <algorithm>
#include <array>

namespace {

// The text measures are 1.5 times a character's width and height.
constexpr double kMeasureFactor = 1.5;

// A time label is about 8 digits wide: ticks closer than that shrink the font,
// and a tick label starts more than 8 h after the last one printed.
constexpr double kTimeLabelDigits = 8;
// The expected tick spacing leaves this many h of the printable width to the labels.
constexpr double kLabelRoomInH = 12.25;

// The header block: its first column 4 z right of the left margin, rows zv apart.
constexpr double kHeaderIndentInZ = 4;
constexpr qsizetype kHeaderTextLength = 20;

// The graph rectangle: 24.5 h narrower than the printable width, centred
// 6.125 h left of the middle; 5 zv below the top margin; above the table's
// 6 tzv and 3 hv of time labels.
constexpr double kPlotTopInZv = 5;
constexpr double kPlotNarrowingInH = 24.5;
constexpr double kPlotShiftInH = 6.125;
constexpr double kTableRoomInTzv = 6;
constexpr double kTimeLabelRoomInHv = 3;

// Value label columns: CH1 7 h left of the graph, CH2 h / 8 right of it, the
// difference 6 h further out.
constexpr double kLeftColumnInH = 7;
constexpr double kRightColumnGapInH = 1.0 / 8;
constexpr double kDiffColumnInH = 6;

// Curves on paper: points of radius 1, markers of radius 30 filled in the
// curve's colour, lines of 0.1 mm.
constexpr double kPaperPointDiameter = 2;
constexpr double kPaperMarkerRadius = 30;
constexpr double kPaperLineWidth = 0.1 / 25.4 * kTwipsPerInch;

// The statistics table: 7 columns of these many tw, a heading row th high and
// three rows of 1.8 th, 2 hv below the graph.
constexpr std::array<double, 7> kTableColumnsInTw { 8, 10, 7, 7, 7, 7, 23 };
constexpr double kTableRowInTh = 1.8;
constexpr double kTableGapInHv = 2;
const QStringList kTableHeadings { QStringLiteral("CH"), QStringLiteral("警報値 / 数"),
    QStringLiteral("最大値"), QStringLiteral("最小値"), QStringLiteral("平均値"), QStringLiteral("積算値"),
    QStringLiteral("備考欄") };

// The printed titles: the channels in their six-character cells, the difference as it stands.
QString PaperAxisTitle(int channel)
{
    return channel == GraphChannel::Diff ? ChannelName(channel) : AxisTitleText(channel);
}

CurveStyle PaperCurveStyle()
{
    return { kPaperPointDiameter, kPaperMarkerRadius, QColor(), kPaperLineWidth };
}

QMarginsF MarginsTwips(const QPageLayout &layout)
{
    return layout.margins(QPageLayout::Point) * kTwipsPerPoint;
}

double PrintableWidth(const QPageLayout &layout)
{
    const QMarginsF margins = MarginsTwips(layout);
    return PaperSizeTwips(layout).width() - margins.left() - margins.right();
}

// The positions of the axis texts around the graph rectangle, with the
// print's measures h and hv.
GraphGeometry PaperGeometry(const QRectF &plot, const GraphTextMetrics &m)
{
    const double h = m.H_MOJI1X, hv = m.H_MOJI1Y;
    GraphGeometry g;
    g.plot = plot;
    g.labelColumn[GraphChannel::Ch1] = plot.left() - kLeftColumnInH * h;
    g.labelColumn[GraphChannel::Ch2] = plot.right() + kRightColumnGapInH * h;
    g.labelColumn[GraphChannel::Diff] = g.labelColumn[GraphChannel::Ch2] + kDiffColumnInH * h;
    g.titleY = plot.top() - 3.5 * hv;
    const double unitY = plot.top() - 2 * hv;
    g.unitY = unitY < 0 ? hv / 2 : unitY;
    g.topValueY = plot.top() - hv / 2;
    g.bottomValueY = plot.bottom() - hv / 2;
    g.gridLabelRaise = hv / 2;
    g.dateY = plot.bottom() + hv / 4;
    g.timeY = plot.bottom() + hv;
    g.digitWidth = m.digitWidth();
    return g;
}

// The statistics table's row of a channel: its name, then the alarm cell,
// the extremes, the average, the integral and the note when it is shown.
QStringList StatisticsTableRow(const GraphSettings &settings, const LoggedDataHeader &header, int channel)
{
    QString name = ChannelName(channel);
    if (channel == GraphChannel::Diff)
        name += QLatin1Char('\n') + DiffDirectionName(settings.DiffDirection);
    if (ShowField(settings, channel) == 0)
        return { name };
    const StatisticsRowText row = StatisticsRow(settings, header, channel, AlarmTextForm::Printed);
    return { name, row.alarms, row.maximum, row.minimum, row.average, row.integral,
        NoteField(settings, channel) };
}

// The smaller font that fits a time label between two ticks, when 9 points do not.
std::optional<double> ReducedPointSize(double h, double printableWidth, int32_t timeStep, int32_t span)
{
    if (span <= 0)
        return std::nullopt;
    const int32_t spacing = Nearest((printableWidth - kLabelRoomInH * h) * timeStep / span);
    const double labelWidth = kTimeLabelDigits * h / kMeasureFactor;
    if (spacing <= 0 || labelWidth < spacing)
        return std::nullopt;
    return kGraphPointSize / (labelWidth / spacing);
}

} // namespace

GridMeasure OpeningGridMeasure()
{
    const int pictureWidth = kGraphWindowOpeningWidth - 2 * kGraphPictureSideMargin;
    return { GridFontSize(kGraphWindowOpeningWidth), pictureWidth * kTwipsPerScreenPixel };
}

void PrepareGraphForPrint(GraphSession &session)
{
    session.prepareFrame();
    // The print draws with its own paper scales: the screen's, set here from
    // the opening window's picture, only have to be there.
    session.prepareCurves(
        QSizeF(OpeningGridMeasure().pictureWidth, kGraphWindowOpeningHeight * kTwipsPerScreenPixel));
}

GraphPrintHeader PrintHeaderOf(const GraphSession &session)
{
    const LoggedDataHeader &h = session.data().Header;
    return { h.LogName, IsSetDateTime(h.ReadTime) ? h.ReadTime.toDisplayText() : QString(), h.Worker,
        h.Comment, StartTimeText(h), EndTimeText(h), h.IntervalText, QString::number(session.shownCount()) };
}

double GraphPrintPointSize(double h, double printableWidth, int32_t timeStep, int32_t span, double tableSize)
{
    return std::min(ReducedPointSize(h, printableWidth, timeStep, span).value_or(tableSize), kGraphPointSize);
}

GraphPrintDocument::GraphPrintDocument(const GraphSession &session, GridMeasure grid)
    : m_session(session)
    , m_grid(grid)
    , m_header(PrintHeaderOf(session))
{
    const GraphState &s = m_session.state();
    if (s.TotalSamples <= 0)
        throw AppError(MessageNumber::NothingToPrint);
    if (s.LastShown == s.FirstShown)
        throw AppError(MessageNumber::GraphTooFewSamples);
}

QPageLayout GraphPrintDocument::pageLayout() const
{
    return ToPageLayout(m_session.pageSetup());
}

QString GraphPrintDocument::title() const
{
    return m_header.fileName.isEmpty() ? QStringLiteral("グラフ印刷")
                                       : QStringLiteral("グラフ印刷 %1").arg(m_header.fileName);
}

GraphPrintLayout GraphPrintDocument::layoutOn(Canvas &canvas) const
{
    const GraphState &s = m_session.state();
    const QPageLayout page = pageLayout();
    const QSizeF paper = PaperSizeTwips(page);
    const QMarginsF margins = MarginsTwips(page);
    const double W = PrintableWidth(page);

    GraphPrintLayout layout;
    layout.text = MeasureGraphText(canvas);
    const double tableSize
        = m_grid.pictureWidth > 0 ? m_grid.gridFontSize * W / m_grid.pictureWidth : kGraphPointSize;
    layout.table = MeasureGraphText(canvas, tableSize);
    const int32_t span = s.LastShown - s.FirstShown;
    const std::optional<double> reduced = ReducedPointSize(layout.text.H_MOJI1X, W, s.TimeStep, span);
    if (reduced)
        layout.text = MeasureGraphText(canvas, *reduced);
    layout.pointSize = std::min(reduced.value_or(tableSize), kGraphPointSize);
    canvas.setFont(GraphFont(layout.pointSize));

    const double h = layout.text.H_MOJI1X, hv = layout.text.H_MOJI1Y, zv = layout.text.Z_MOJI1Y;
    layout.top0 = margins.top();
    const int32_t T = Nearest(layout.top0 + kPlotTopInZv * zv);
    const int32_t GW = Nearest(W - kPlotNarrowingInH * h);
    const int32_t L = Nearest(margins.left() + (W - GW) / 2 - kPlotShiftInH * h);
    const int32_t GH = Nearest(paper.height() - T - margins.bottom() - kTableRoomInTzv * layout.table.Z_MOJI1Y
        - kTimeLabelRoomInHv * hv);
    layout.plot = QRectF(L, T, GW, GH);
    return layout;
}

void GraphPrintDocument::paintPage(int, Canvas &canvas) const
{
    const GraphPrintLayout layout = layoutOn(canvas);
    canvas.setPen(Pen());
    paintHeader(canvas, layout);
    const QRectF &plot = layout.plot;
    canvas.outlineRect(plot);
    const GraphGeometry geometry = PaperGeometry(plot, layout.text);
    paintValueAxes(canvas, geometry);
    paintTimeAxis(canvas, geometry);
    paintCurves(canvas, plot);
    paintStatistics(canvas, layout);
}

void GraphPrintDocument::paintHeader(Canvas &canvas, const GraphPrintLayout &layout) const
{
    const QPageLayout page = pageLayout();
    const double left = MarginsTwips(page).left();
    const double z = layout.text.Z_MOJI1X, zv = layout.text.Z_MOJI1Y;
    const double first = left + kHeaderIndentInZ * z;
    const double second = (PaperSizeTwips(page).width() - left) / 2 - z;
    const auto row = [&](double x, int index, const QString &text) {
        canvas.text({ x, layout.top0 + index * zv }, text);
    };
    row(first, 0, QStringLiteral("ファイル名：") + ShortenedText(m_header.fileName, kHeaderTextLength));
    row(first, 2, QStringLiteral("日 時 ： ") + m_header.dateTime);
    row(first, 3, QStringLiteral("作 業 者 ： ") + ShortenedText(m_header.worker, kHeaderTextLength));
    row(first, 4, QStringLiteral("コメント ： ") + ShortenedText(m_header.comment, kHeaderTextLength));
    row(second, 1, QStringLiteral("収録開始日時 ： ") + m_header.startDate);
    row(second, 2, QStringLiteral("収録終了日時 ： ") + m_header.endDate);
    row(second, 3, QStringLiteral("収録ｲﾝﾀｰﾊﾞﾙ ： ") + m_header.interval);
    row(second, 4, QStringLiteral("ﾃﾞｰﾀ数 ： ") + m_header.dataCount);
}

void GraphPrintDocument::paintValueAxes(Canvas &canvas, const GraphGeometry &geometry) const
{
    const GraphState &s = m_session.state();
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        if (!s.ShownNow[channel] || !s.ShownAtOpen[channel])
            continue;
        DrawValueAxis(canvas, s, channel, geometry, PaperAxisTitle(channel));
        // The difference's labels stand beside CH2's: a line sets them apart.
        if (channel == GraphChannel::Diff) {
            const double x = geometry.labelColumn[GraphChannel::Diff];
            canvas.setPen(Pen());
            canvas.line({ x, geometry.plot.top() }, { x, geometry.plot.bottom() });
        }
    }
}

void GraphPrintDocument::paintTimeAxis(Canvas &canvas, const GraphGeometry &geometry) const
{
    const GraphState &s = m_session.state();
    const double paperStep = geometry.plot.width() / (s.LastShown - s.FirstShown);
    const std::vector<TimeTick> ticks = TimeTicks(geometry.plot, paperStep, s.FirstShown, s.TimeStep);
    DrawTimeAxis(canvas, geometry, ticks, timeLabels(geometry, ticks));
}

// The labels of the time axis with the print's sample times, which fall on
// whole minutes: when the start does not, every label stands one digit
// further left and the start is written in parentheses. A tick's label is
// left out when it would start within 8 h of the last label printed.
QList<PlacedTimeLabel> GraphPrintDocument::timeLabels(
    const GraphGeometry &geometry, const std::vector<TimeTick> &ticks) const
{
    constexpr qint64 kMinute = 60;
    const GraphState &s = m_session.state();
    const QRectF &plot = geometry.plot;
    const double digit = geometry.digitWidth;
    const bool startOnMinute = s.IntervalSpan < kMinute || s.StartTime.time().second() == 0;
    const double lead = (startOnMinute ? kTimeLabelLead : kParenthesizedTimeLabelLead) * digit;

    QList<PlacedTimeLabel> labels;
    if (s.FirstShown == 1)
        labels.append({ plot.left() - lead, TimeLabel(s.StartTime, !startOnMinute) });
    else
        labels.append({ plot.left() - lead, TimeLabel(SampleTime(s, s.FirstShown, true)) });
    double lastStart = labels.first().x;

    if (s.LastShown < s.TotalSamples) {
        labels.append({ plot.right() - lead, TimeLabel(SampleTime(s, s.LastShown, true)) });
    } else {
        const bool mismatch = EndMismatch(s, true);
        const double endLead = mismatch ? kParenthesizedTimeLabelLead : kTimeLabelLead;
        labels.append({ plot.right() - endLead * digit, TimeLabel(s.EndTimeValue, mismatch) });
    }

    const double margin = kTickLabelMargin * digit;
    const double gap = kTimeLabelDigits * kMeasureFactor * digit;
    for (const TimeTick &tick : ticks) {
        const double start = tick.x - lead;
        if (tick.x - margin > plot.left() && tick.x + margin < plot.right() && start > lastStart + gap) {
            labels.append({ start, TimeLabel(SampleTime(s, tick.sample, true)) });
            lastStart = start;
        }
    }
    return labels;
}

void GraphPrintDocument::paintCurves(Canvas &canvas, const QRectF &plot) const
{
    const GraphState &s = m_session.state();
    const double paperStep = plot.width() / (s.LastShown - s.FirstShown);
    // Every shown curve gets its paper scale, also one whose axis is not printed
    // because it was hidden when the window opened.
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        if (!s.ShownNow[channel])
            continue;
        const double paperScale = plot.height() / (s.AxisTop[channel] - s.AxisBottom[channel]);
        DrawCurve(canvas, m_session, channel, plot, { paperStep, paperScale }, PaperCurveStyle());
    }
    canvas.setPen(Pen());
}

void GraphPrintDocument::paintStatistics(Canvas &canvas, const GraphPrintLayout &layout) const
{
    const GraphSettings &settings = m_session.settings();
    const LoggedDataHeader &header = m_session.data().Header;
    const double tw = layout.table.H_MOJI1X, th = layout.table.H_MOJI1Y;
    const std::array<QStringList, 4> rows { kTableHeadings,
        StatisticsTableRow(settings, header, GraphChannel::Ch1),
        StatisticsTableRow(settings, header, GraphChannel::Ch2),
        StatisticsTableRow(settings, header, GraphChannel::Diff) };

    ReportSection table;
    double y = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const double height = r == 0 ? th : kTableRowInTh * th;
        double x = 0;
        for (size_t column = 0; column < kTableColumnsInTw.size(); ++column) {
            const double width = kTableColumnsInTw[column] * tw;
            table.add({ QString(), QRectF(x, y, width, height), rows[r].value(qsizetype(column)),
                Qt::AlignCenter });
            x += width;
        }
        y += height;
    }
    canvas.setPen(kReportRulingPen);
    const QPointF origin(
        MarginsTwips(pageLayout()).left(), layout.plot.bottom() + kTableGapInHv * layout.text.H_MOJI1Y);
    table.paint(canvas, origin);
    canvas.setPen(Pen());
    canvas.setFont(GraphFont());
}
