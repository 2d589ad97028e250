// The graph's drawing, checked primitive by primitive on a recording canvas
// (every character 8 twips wide and 16 high).

#include "canvas/recording_canvas.h"
#include "graph/graph_drawing.h"
#include "graph/graph_session.h"
#include "services/bgr_color.h"
#include "tests/graph/graph_samples.h"

#include <gtest/gtest.h>

namespace {

using Kind = DrawCall::Kind;

// A picture whose plot area is 1000 × 500 twips at (56, 60).
const QSizeF kPicture(1224, 620);
// The right edge lies at x 1056, the bottom at y 560 and the middle at y 310; the expected
// coordinates below build on these.
const QRectF kPlot(56, 60, 1000, 500);

// A session opened on its data together with the canvas its drawing is recorded on. Nothing is
// recorded until redraw runs or a test calls a drawing function itself.
struct Graph {
    GraphSession session;
    RecordingCanvas canvas { kPicture };

    explicit Graph(LoggedDataSet set)
        : session(std::move(set))
    {
        session.open();
    }

    // The canvas is reset first so that a second redraw on the same object is judged by its own
    // calls alone. The session is recomputed before drawing, so changes made since the last
    // redraw, such as a channel switched off, take effect.
    void redraw()
    {
        canvas.reset();
        session.recompute();
        RedrawGraph(session, canvas, {}, kPicture);
    }

    QList<DrawCall> callsInColor(Kind kind, int32_t bgr) const
    {
        QList<DrawCall> matching;
        for (const DrawCall &call : canvas.callsOf(kind)) {
            if (call.pen.color == ColorFromBgr(bgr))
                matching.append(call);
        }
        return matching;
    }

    // Texts drawn at x, with their y.
    QList<std::pair<QString, double>> textsAt(double x) const
    {
        QList<std::pair<QString, double>> texts;
        for (const DrawCall &call : canvas.callsOf(Kind::Text)) {
            // Exact comparison of doubles is enough because the label columns used here fall on
            // whole twips.
            if (call.from.x() == x)
                texts.append({ call.text, call.from.y() });
        }
        return texts;
    }
};

// Keeps the end points in drawing order and drops pen and style, so the order in which lines are
// drawn is part of what the tests compare.
std::vector<std::pair<QPointF, QPointF>> Segments(const QList<DrawCall> &lines)
{
    std::vector<std::pair<QPointF, QPointF>> segments;
    for (const DrawCall &line : lines)
        segments.push_back({ line.from, line.to });
    return segments;
}

std::vector<QPointF> Centres(const QList<DrawCall> &calls)
{
    std::vector<QPointF> centres;
    for (const DrawCall &call : calls)
        centres.push_back(call.from);
    return centres;
}

} // namespace

TEST(GraphDrawing, LayoutFromThePictureAndTheFont)
{
    const GraphLayout layout = ScreenLayout(kPicture, { 12, 24, 12, 24 });
    EXPECT_EQ(layout.plot(), kPlot);
    // The origin moves the plot area down by 100 twips, so its top is at 160 and its bottom at
    // 660. All expected heights below include that shift; the tests that draw without an origin
    // see them 100 smaller.
    const GraphGeometry g = ScreenGeometry(layout, QPointF(0, 100));
    EXPECT_EQ(g.plot, kPlot.translated(0, 100));
    EXPECT_EQ(g.labelColumn[1], 0); // seven digits left of the plot area
    EXPECT_EQ(g.labelColumn[2], 1256); // 200 twips right of it
    EXPECT_EQ(g.labelColumn[3], 1312); // one column further
    // 160 - 3.5 × 12 = 118. The unit and the top value follow at steps of 18, and the bottom value
    // starts 12 above the lower edge, at 648.
    EXPECT_EQ(g.titleY, 118); // 3.5 × H_MOJI1X above
    EXPECT_EQ(g.unitY, 136);
    EXPECT_EQ(g.topValueY, 154);
    EXPECT_EQ(g.bottomValueY, 648);
    EXPECT_EQ(g.dateY, 666);
    EXPECT_EQ(g.timeY, 684);
}

TEST(GraphDrawing, ValueAxisLabelsAndGridLines)
{
    Graph graph(GraphSamples({ 21.3, 27.8, 24.0 }, { 25.0, 25.0, 25.0 }));
    graph.redraw();
    // The axis runs from 20.0 to 30.0 over 500 twips, 50 per degree. The line for 28.0 therefore
    // lies at 60 + 2 × 50 = 160, and its label starts 6 twips higher, at 154. The list is in
    // drawing order: title, unit, both ends, then the values between.
    const QList<std::pair<QString, double>> expected = { { "  CH1 ", 18 }, { " [ﾟC ]", 36 }, { "  30.0", 54 },
        { "  20.0", 548 }, { "  28.0", 154 }, { "  26.0", 254 }, { "  24.0", 354 }, { "  22.0", 454 } };
    EXPECT_EQ(graph.textsAt(0), expected);
    EXPECT_EQ(graph.textsAt(1256).front().first, "  CH2 ");
    EXPECT_EQ(graph.textsAt(1312).front().first, "    差分");

    std::vector<double> gridRows;
    for (const DrawCall &line : graph.canvas.callsOf(Kind::Line)) {
        // The time ticks are dotted too; equal heights at both ends pick out the horizontal lines.
        if (line.pen.style == LineStyle::Dotted && line.from.y() == line.to.y()) {
            EXPECT_EQ(line.from.x(), 56);
            EXPECT_EQ(line.to.x(), 1056);
            gridRows.push_back(line.from.y());
        }
    }
    // Four lines per shown axis.
    EXPECT_EQ(gridRows, std::vector<double>({ 160, 260, 360, 460, 160, 260, 360, 460, 160, 260, 360, 460 }));
}

TEST(GraphDrawing, MarkersUpTo101ShownSamples)
{
    // At 101 samples each of the three curves gets one circle per sample, 303 in all; one sample
    // more and there are none.
    for (const auto &[samples, markers] : { std::pair { 101, 3 * 101 }, std::pair { 102, 0 } }) {
        Graph graph(ConstantSamples(samples));
        graph.redraw();
        const QList<DrawCall> circles = graph.canvas.callsOf(Kind::Circle);
        EXPECT_EQ(circles.size(), markers) << samples << " samples";
        for (const DrawCall &circle : circles) {
            EXPECT_EQ(circle.size, 30);
            EXPECT_EQ(circle.fill, QColor(Qt::black));
        }
    }
}

// Samples above the axis reach the top edge and come back from it; nothing is
// drawn along an edge; a sample without a value, or one that cannot be
// drawn, breaks the curve, and the next sample stands alone.
TEST(GraphDrawing, CurvesClipAtTheEdgesAndBreakAtGaps)
{
    // Only the tenth sample varies, so each case lists just what is drawn after the ninth.
    struct Case {
        std::optional<double> tenthSample; // in degrees
        std::vector<std::pair<QPointF, QPointF>> lastLines;
        std::vector<QPointF> lastDots;
    };
    // 1500.0 cannot be drawn and breaks the curve exactly as a missing value does, leaving sample
    // 11 as a dot. 1499.9 is still drawn, held at the top edge, and joins its neighbours with two
    // lines.
    const Case cases[] = {
        { 1500.0, {}, { { 1056, 310 } } },
        { 1499.9, { { { 856, 310 }, { 956, 60 } }, { { 956, 60 }, { 1056, 310 } } }, {} },
        { std::nullopt, {}, { { 1056, 310 } } },
    };
    for (const Case &c : cases) {
        Graph graph(GraphSamples({ 25, 35, 36, 25, 15, 35, std::nullopt, 25, 25, c.tenthSample, 25 }, {}));
        GraphState &s = graph.session.state();
        s.FirstShown = 1, s.LastShown = 11;
        // Axis ends are in tenths of a degree: 20.0 at the bottom and 30.0 at the top. With 11
        // samples over 1000 twips, sample n lies at x = 56 + 100 × (n - 1), and 25 degrees lies at
        // y 310.
        s.AxisTop[1] = 300, s.AxisBottom[1] = 200;
        graph.session.prepareCurves(kPlot.size());
        DrawCurve(graph.canvas, graph.session, GraphChannel::Ch1, kPlot, { s.TwipsPerSample, s.AxisScale[1] },
            ScreenCurveStyle());

        // A sample beyond the axis is moved to the edge at its own x: 35 degrees would lie at -190
        // and is drawn at (156, 60), not where the slope crosses the edge. Samples 2 and 3 both
        // end up on the top edge, so no line joins them, and sample 7 has no value, so nothing
        // touches x 656.
        std::vector<std::pair<QPointF, QPointF>> lines { { { 56, 310 }, { 156, 60 } },
            { { 256, 60 }, { 356, 310 } }, { { 356, 310 }, { 456, 560 } }, { { 456, 560 }, { 556, 60 } },
            { { 756, 310 }, { 856, 310 } } };
        lines.insert(lines.end(), c.lastLines.begin(), c.lastLines.end());
        // A dot marks the first sample of each unbroken run, here samples 1 and 8.
        std::vector<QPointF> dots { { 56, 310 }, { 756, 310 } };
        dots.insert(dots.end(), c.lastDots.begin(), c.lastDots.end());
        const QString value = c.tenthSample ? QString::number(*c.tenthSample) : QStringLiteral("none");
        EXPECT_EQ(Segments(graph.canvas.callsOf(Kind::Line)), lines) << value.toStdString();
        EXPECT_EQ(Centres(graph.canvas.callsOf(Kind::Dot)), dots) << value.toStdString();
        for (const DrawCall &line : graph.canvas.callsOf(Kind::Line))
            EXPECT_EQ(line.pen.color, ColorFromBgr(kColorBlue));
    }
}

TEST(GraphDrawing, AxisLabelsOnlyForChannelsShownAtOpening)
{
    LoggedDataSet data = GraphSamples({ 20, 21, 22 }, { 23, 24, 25 });
    data.Graph.ShowCh2 = 0;
    Graph graph(data);
    // Switched on only after opening: the curve appears, but the axis keeps no label for it.
    // Hiding CH1 further down removes its curve and its label together.
    graph.session.setShown(GraphChannel::Ch2, true);
    graph.redraw();
    EXPECT_FALSE(graph.callsInColor(Kind::Line, kColorGreen).isEmpty());
    EXPECT_FALSE(graph.canvas.texts().contains(QStringLiteral("  CH2 ")));
    EXPECT_TRUE(graph.canvas.texts().contains(QStringLiteral("  CH1 ")));

    graph.session.setShown(GraphChannel::Ch1, false);
    graph.redraw();
    EXPECT_TRUE(graph.callsInColor(Kind::Line, kColorBlue).isEmpty());
    EXPECT_FALSE(graph.canvas.texts().contains(QStringLiteral("  CH1 ")));
}

TEST(GraphDrawing, TimeAxisTicksAndLabels)
{
    // 22 samples: a tick every 2 samples, 95 twips apart; the last tick lies
    // too near the right end for a label.
    LoggedDataSet data = ConstantSamples(22);
    Graph graph(data);
    graph.redraw();
    std::vector<double> ticks;
    for (const DrawCall &line : graph.canvas.callsOf(Kind::Line)) {
        // Equal x at both ends separates the ticks from the dotted grid lines of the value axes.
        if (line.pen.style == LineStyle::Dotted && line.from.x() == line.to.x()) {
            EXPECT_EQ(line.from.y(), 60);
            EXPECT_EQ(line.to.y(), 560);
            ticks.push_back(line.from.x());
        }
    }
    // Two of the 21 intervals take 95.2 twips, but the step is a whole 95, so the tenth tick lies
    // at 56 + 950 = 1006 and not at 1008.
    EXPECT_EQ(ticks, std::vector<double>({ 151, 246, 341, 436, 531, 626, 721, 816, 911, 1006 }));

    QStringList times;
    for (const DrawCall &text : graph.canvas.callsOf(Kind::Text)) {
        if (text.from.y() == 584)
            times.append(text.text);
    }
    // Both ends are labelled first, then the ticks from left to right. The tick at 1006 would read
    // 10:20:00, but it is only 50 twips from the right edge.
    EXPECT_EQ(times,
        QStringList({ "10:00:00", "10:21:00", "10:02:00", "10:04:00", "10:06:00", "10:08:00", "10:10:00",
            "10:12:00", "10:14:00", "10:16:00", "10:18:00" }));
    EXPECT_EQ(graph.textsAt(56 - 32).front().first, "10-05-01"); // four digits left of the edge
}

TEST(GraphDrawing, TimeLabelsOfAStartOffTheMinuteAndAStoredEnd)
{
    LoggedDataSet data
        = GraphSamples(Samples(5, 20.0), Samples(5, 21.0), QStringLiteral("1分"), GraphStart(10, 0, 30));
    // The five samples end at 10:04:30, so this stored end lies beyond the last of them.
    data.Header.EndTimeText = QStringLiteral("2010/05/01 10:09:00");
    // The graph opens at sample 3, two intervals after 10:00:30, which explains the 10:02:30 on
    // the left.
    data.Graph.SavedFirst = 3;
    Graph graph(data);
    graph.redraw();
    // The screen counts whole intervals from the start; the stored end that
    // the samples do not reach stands in parentheses, one digit further left.
    EXPECT_EQ(graph.textsAt(56 - 32),
        (QList<std::pair<QString, double>> { { "10-05-01", 566 }, { "10:02:30", 584 } }));
    // Ten characters of 8 twips are 80 wide, so starting 40 to the left centres them on the right
    // edge.
    EXPECT_EQ(graph.textsAt(1056 - 40),
        (QList<std::pair<QString, double>> { { "(10-05-01)", 566 }, { "(10:09:00)", 584 } }));
}

TEST(GraphDrawing, EmptyDataSetDrawsTheFrameAlone)
{
    Graph graph(GraphSamples({}, {}));
    graph.redraw();
    EXPECT_EQ(graph.canvas.callsOf(Kind::OutlineRect).size(), 1);
    EXPECT_TRUE(graph.canvas.callsOf(Kind::Dot).isEmpty());
    // The curves are blue, green and red, so a stray piece of one would fail here; having no lines
    // at all also passes.
    for (const DrawCall &line : graph.canvas.callsOf(Kind::Line))
        EXPECT_EQ(line.pen.color, QColor(Qt::black));
    EXPECT_EQ(graph.session.state().FirstShown, 1);
}

// At the smallest picture the window allows, every text of the graph keeps
// its own room, whatever the number of samples shown.
TEST(GraphDrawing, NoTextsOverprintOnTheSmallestPicture)
{
    constexpr double kCharWidth = 60, kLineHeight = 120; // about a 9-point font in twips
    for (const int samples : { 12, 22, 33, 53, 300, 1000, 7802, 10000 }) {
        SCOPED_TRACE(samples);
        OpenedGraph graph(ConstantSamples(samples));
        graph.session.setRangeMode(0);
        // This canvas only supplies text sizes. It must share its character size with the one
        // drawn on, or the smallest picture would be worked out for a different font.
        RecordingCanvas measure(QSizeF(1, 1), kCharWidth, kLineHeight);
        const QSizeF picture = SmallestScreenPicture(MeasureGraphText(measure));
        RecordingCanvas canvas(picture, kCharWidth, kLineHeight);
        graph.session.recompute();
        RedrawGraph(graph.session, canvas, {}, picture);

        QList<std::pair<QRectF, QString>> boxes;
        for (const DrawCall &call : canvas.callsOf(Kind::Text)) {
            // Texts made of spaces alone leave no mark, so they may lie under others.
            if (!call.text.trimmed().isEmpty())
                boxes.append(
                    { QRectF(call.from, QSizeF(kCharWidth * call.text.size(), kLineHeight)), call.text });
        }
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                // Each pair is compared once. Boxes that merely share an edge do not intersect, so
                // texts may touch.
                EXPECT_FALSE(boxes[i].first.intersects(boxes[j].first))
                    << boxes[i].second.toStdString() << " / " << boxes[j].second.toStdString();
            }
        }
    }
}
