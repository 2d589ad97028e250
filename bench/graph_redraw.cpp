// The graph window's full redraw of 10000 samples with three curves at
// 1600 × 1000 pixels (statistics of the range, axes, time axis, curves), and
// the same drawing without the statistics; each iteration also draws a bare
// QPainter polyline of the same points on the same surface, and the ratio of
// the two is reported (redraw_per_polyline). The iteration time is the
// redraw's processor time. Goal: at most twice the bare polyline, well inside
// one 60 Hz frame (16.7 ms).
//
// GraphRedrawsPerResizeBurst counts the full redraws of the shown graph window
// (its picture's redrawn signal) that a burst of 20 resizes delivered before
// the next frame causes, the frame included; one is all the screen needs.

#include "canvas/painter_canvas.h"
#include "graph/graph_drawing.h"
#include "graph/graph_picture.h"
#include "graph/graph_scaling.h"
#include "graph/graph_session.h"
#include "graph/graph_window.h"
#include "services/app_state.h"

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>

#include <time.h>

namespace {

constexpr int kSamples = 10000;
const QSize kPixels(1600, 1000);
constexpr double kTwipsPerPixel = 15;
constexpr int kResizesPerBurst = 20;
// Long enough for the frame after a burst and for any redraw put off to it.
constexpr int kFrameSettleMs = 100;

LoggedDataSet TenThousandSamples()
{
    LoggedDataSet set;
    set.reset();
    LoggedDataHeader &h = set.Header;
    h.DataCount = kSamples;
    h.IntervalText = QStringLiteral("5秒");
    h.StartTime = *DateTime::fromParts(2010, 5, 1, 10, 0, 0);
    h.EndTimeText = h.StartTime.addSeconds(5 * (kSamples - 1)).toDisplayText();
    h.Resolution = 0.1;
    h.Ch1UpperLimit = h.Ch2UpperLimit = 30;
    h.Ch1LowerLimit = h.Ch2LowerLimit = 10;
    h.Ch1IntegralBase = h.Ch2IntegralBase = 20;
    for (int no = 1; no <= kSamples; ++no) {
        LoggedDataRow &row = set.Rows[no];
        row.No = no;
        row.Time = h.StartTime.addSeconds(5 * (no - 1));
        row.Ch1Value = std::round((20 + 5 * std::sin(no / 300.0) + (no % 7) / 10.0) * 10) / 10;
        row.Ch2Value = std::round((15 + 4 * std::cos(no / 250.0) + (no % 5) / 10.0) * 10) / 10;
    }
    GraphSettings &g = set.Graph;
    g.RangeMode = 1;
    g.ShowCh1 = g.ShowCh2 = g.ShowDiff = 1;
    g.Ch1Color = kColorBlue, g.Ch2Color = kColorGreen, g.DiffColor = kColorRed;
    return set;
}

struct Spent {
    double wallMs = 0;
    double cpuMs = 0;

    Spent &operator+=(const Spent &other)
    {
        wallMs += other.wallMs, cpuMs += other.cpuMs;
        return *this;
    }
};

double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and processor time of work; on this shared machine the processor time
// is the steadier figure.
Spent Measure(const std::function<void()> &work)
{
    const double cpuStart = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return { wall, ThreadCpuMs() - cpuStart };
}

// The three curves' points in pixels, as the graph places them.
QList<QPolygonF> CurvePixels(const GraphSession &session, const GraphLayout &layout)
{
    const GraphState &s = session.state();
    const QRectF plot = layout.plot();
    const PlotScales scales = PlotScalesFor(s, plot.size());
    QList<QPolygonF> curves;
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        QPolygonF points;
        for (int k = s.FirstShown; k <= s.LastShown; ++k) {
            const double x = plot.left() + (k - s.FirstShown) * scales.twipsPerSample;
            const double y = scales.axisScale[channel] * (s.AxisTop[channel] - session.GetSampleTenths(k, channel))
                + plot.top();
            points.append(QPointF(x, y) / kTwipsPerPixel);
        }
        curves.append(points);
    }
    return curves;
}

void DrawBarePolylines(QImage &image, const QList<QPolygonF> &curves)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor colors[] = { Qt::blue, Qt::green, Qt::red };
    for (int i = 0; i < curves.size(); ++i) {
        QPen pen(colors[i]);
        pen.setCosmetic(true);
        pen.setWidth(0);
        painter.setPen(pen);
        painter.drawPolyline(curves[i]);
    }
}

// statistics: whether the range's statistics and axes are recomputed first
// (as after a change of range or mode) or the graph only draws.
void RedrawAgainstBarePolyline(benchmark::State &state, bool statistics)
{
    GraphSession session(TenThousandSamples());
    session.open();
    QImage image(kPixels, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const QSizeF twips = QSizeF(kPixels) * kTwipsPerPixel;

    GraphLayout layout;
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, twips, 1 / kTwipsPerPixel);
        session.recompute();
        layout = RedrawGraph(session, canvas, {}, twips);
    }
    const QList<QPolygonF> curves = CurvePixels(session, layout);

    Spent redrawTotal, bareTotal;
    for (auto _ : state) {
        const Spent redraw = Measure([&] {
            QPainter painter(&image);
            PainterCanvas canvas(painter, twips, 1 / kTwipsPerPixel);
            canvas.clear(Qt::white);
            if (statistics) {
                session.recompute();
                RedrawGraph(session, canvas, {}, twips);
            } else {
                DrawGraph(canvas, session, ScreenGeometry(layout), ScreenCurveStyle());
            }
        });
        const Spent bare = Measure([&] {
            image.fill(Qt::white);
            DrawBarePolylines(image, curves);
        });
        state.SetIterationTime(redraw.cpuMs / 1000);
        redrawTotal += redraw;
        bareTotal += bare;
    }
    const double n = double(state.iterations());
    state.counters["redraw_cpu_ms"] = redrawTotal.cpuMs / n;
    state.counters["redraw_wall_ms"] = redrawTotal.wallMs / n;
    state.counters["bare_cpu_ms"] = bareTotal.cpuMs / n;
    state.counters["redraw_per_polyline"] = redrawTotal.cpuMs / bareTotal.cpuMs;
}

void BM_GraphFullRedraw(benchmark::State &state)
{
    RedrawAgainstBarePolyline(state, true);
}

void BM_GraphDrawingOnly(benchmark::State &state)
{
    RedrawAgainstBarePolyline(state, false);
}

// Resizes the window kResizesPerBurst times a pixel apart, as a dragged frame
// delivers them, then lets the next frame happen.
void ResizeBurst(QWidget &window, QSize from)
{
    for (int k = 1; k <= kResizesPerBurst; ++k)
        window.resize(from + QSize(k, k));
    QEventLoop frame;
    QTimer::singleShot(kFrameSettleMs, Qt::PreciseTimer, &frame, &QEventLoop::quit);
    frame.exec();
}

void BM_GraphRedrawsPerResizeBurst(benchmark::State &state)
{
    GraphWindow window(TenThousandSamples());
    window.resize(kPixels);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    int redraws = 0;
    QObject::connect(window.picture(), &GraphPicture::redrawn, [&redraws] { ++redraws; });
    int total = 0;
    for (auto _ : state) {
        window.resize(kPixels);
        QCoreApplication::processEvents();
        redraws = 0;
        const Spent burst = Measure([&] { ResizeBurst(window, kPixels); });
        state.SetIterationTime(burst.cpuMs / 1000);
        total += redraws;
    }
    state.counters["redraws_per_burst"] = double(total) / double(state.iterations());
    window.reject();
}

} // namespace

BENCHMARK(BM_GraphFullRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphDrawingOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphRedrawsPerResizeBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
