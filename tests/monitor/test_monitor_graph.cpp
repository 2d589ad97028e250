// The monitor graph's scales and drawing, checked through the primitives it
// records: segments and gaps, dots below 100 samples, stop marks, labels, the
// fixed range, and when a new sample redraws everything.

#include "monitor_samples.h"

#include "canvas/recording_canvas.h"
#include "monitor/monitor_graph.h"
#include "services/bgr_color.h"

#include <gtest/gtest.h>

namespace {

// Both sizes are doubles, so expressions such as kWidth / 21 in the tests keep their fractions.
constexpr double kWidth = 700;
constexpr double kHeight = 410;
const QColor kCh1 = ColorFromBgr(kColorBlue);
const QColor kCh2 = ColorFromBgr(kColorGreen);

QList<DrawCall> CallsIn(const RecordingCanvas &canvas, DrawCall::Kind kind, const QColor &color)
{
    // The canvas records both curves in one list, and the pen colour is what tells CH1 from CH2.
    QList<DrawCall> found;
    for (const DrawCall &call : canvas.callsOf(kind)) {
        if (call.pen.color == color)
            found.append(call);
    }
    return found;
}

// Runs of joined segments: each run is the x of its points.
QList<QList<double>> Polylines(const QList<DrawCall> &lines)
{
    QList<QList<double>> runs;
    for (const DrawCall &line : lines) {
        // A segment joins the current run when it starts at the x where the last one ended.
        // Segments 0 to 33, 33 to 67 and 133 to 167 give the runs {0, 33, 67} and {133, 167}. The
        // exact comparison of doubles works because the graph rounds x to whole pixels. A run of n
        // points comes from n - 1 segments.
        if (runs.isEmpty() || runs.last().last() != line.from.x())
            runs.append(QList<double> { line.from.x() });
        runs.last().append(line.to.x());
    }
    return runs;
}

class MonitorGraphTest : public ::testing::Test
{
protected:
    MonitorGraphInput input(const MonitorSession &session, bool running = true) const
    {
        // Some tests pass a temporary session here. It lives until the end of the full expression,
        // so the graph call that uses the result must be in the same statement.
        return { session.data(), settings, running };
    }

    MonitorGraphSettings settings;
    MonitorGraph graph;
    RecordingCanvas plot { QSizeF(kWidth, kHeight) };
    RecordingCanvas temperature { QSizeF(70, kHeight + 16) };
    RecordingCanvas time { QSizeF(kWidth, 40) };
    // Initialised from the two canvases above, so it has to stay declared after them.
    MonitorLabelStrips strips { temperature, time };
};

TEST(MonitorScales, TablesAndFit)
{
    // The first value is the maximum, the second the minimum, and a unit is a tenth of a degree. A
    // flat curve at 25.0 is centred on 250 and gets four units over 400 pixels, which is 100
    // pixels for each.
    const YScale flat = ComputeYScale({ 25.0, 25.0 }, 10, kHeight);
    EXPECT_EQ(flat.PixelsPerUnit, (kHeight - 10) / 4);
    EXPECT_EQ(flat.CentreUnits, 250);
    EXPECT_EQ(flat.LabelStep, 1);
    // 30.0 to 20.0 is 100 units and is given a span of 110. The centre is the minimum plus half
    // the span: 200 + 55 = 255.
    const YScale wide = ComputeYScale({ 30.0, 20.0 }, 10, kHeight); // 100 units
    EXPECT_EQ(wide.PixelsPerUnit, (kHeight - 10) / 110);
    EXPECT_EQ(wide.CentreUnits, 200 + 55);
    EXPECT_EQ(wide.LabelStep, 10);
    EXPECT_EQ(ComputeYScale({ 2000.0, -200.0 }, 10, kHeight).LabelStep, 10000) << "beyond the table";

    // Each row gives a sample count, the slots the width is divided into and the distance between
    // time labels. 57 samples share 70 slots, so each gets 700 / 70 = 10 pixels and every 7th a
    // label. No samples still give one slot, which avoids a division by zero.
    const struct {
        int n;
        double slots;
        int step;
    } rows[] = { { 0, 1, 1 }, { 2, 2, 1 }, { 5, 6, 1 }, { 57, 70, 7 }, { 101, 250, 25 }, { 200, 250, 25 },
        { 10000, 10010, 1000 }, { 12000, 14400, 1000 } };
    for (const auto &row : rows) {
        const XScale x = ComputeXScale(row.n, kWidth, false);
        EXPECT_DOUBLE_EQ(x.PixelsPerSample, kWidth / row.slots) << row.n;
        EXPECT_EQ(x.LabelStep, row.step) << row.n;
    }
    // Fitted to the width, 57 samples have 56 intervals between them, which is 12.5 pixels for
    // each instead of 10.
    EXPECT_DOUBLE_EQ(ComputeXScale(57, kWidth, true).PixelsPerSample, kWidth / 56);
    EXPECT_EQ(FixedSampleStep(99), 15);
    EXPECT_EQ(FixedUnitStep(350), 40);
    EXPECT_EQ(FixedUnitStep(8), 1);
    EXPECT_EQ(FixedUnitStep(20000), 2000);
}

TEST_F(MonitorGraphTest, GapsSplitACurveAndDotsMarkSamplesBelow100)
{
    std::vector<Reading> readings;
    // CH1 has all twenty values, while CH2 lacks the seventh.
    for (int i = 1; i <= 20; ++i)
        readings.push_back({ 20.0 + i, i == 7 ? std::nullopt : std::optional(10.0 + i) });
    const MonitorSession session = SessionWith(readings);
    graph.redrawAuto(plot, input(session));

    const double step = kWidth / 21;
    // Sample 1 sits at x = 0. With 20 samples in 21 slots the step is 33.33 pixels, so sample 6 is
    // rounded to 167 and sample 8 to 233.
    const auto x = [&](int i) { return std::nearbyint((i - 1) * step); };
    const QList<QList<double>> ch1 = Polylines(CallsIn(plot, DrawCall::Kind::Line, kCh1));
    ASSERT_EQ(ch1.size(), 1);
    EXPECT_EQ(ch1[0].size(), 20);
    const QList<QList<double>> ch2 = Polylines(CallsIn(plot, DrawCall::Kind::Line, kCh2));
    // The missing sample takes away both segments that would touch it, from 6 to 7 and from 7 to
    // 8. What remains is samples 1 to 6 and 8 to 20.
    ASSERT_EQ(ch2.size(), 2);
    EXPECT_EQ(ch2[0].first(), x(1));
    EXPECT_EQ(ch2[0].last(), x(6));
    EXPECT_EQ(ch2[1].first(), x(8));
    EXPECT_EQ(ch2[1].last(), x(20));
    EXPECT_EQ(CallsIn(plot, DrawCall::Kind::Dot, kCh1).size(), 20);
    EXPECT_EQ(CallsIn(plot, DrawCall::Kind::Dot, kCh2).size(), 19);

    // The canvas keeps adding to its list of calls, so it is emptied before each new picture is
    // counted.
    plot.reset();
    graph.redrawAuto(plot, input(RisingSession(99)));
    EXPECT_EQ(plot.callsOf(DrawCall::Kind::Dot).size(), 2 * 99);
    plot.reset();
    graph.redrawAuto(plot, input(RisingSession(100)));
    EXPECT_TRUE(plot.callsOf(DrawCall::Kind::Dot).isEmpty()) << "the 100th sample: no more dots";
}

TEST_F(MonitorGraphTest, OneSampleAndStopMarks)
{
    graph.redrawAuto(plot, input(SessionWith({ { 25.0, std::nullopt } })));
    // One sample has no neighbour to be joined to, so its value is drawn as a level line over the
    // whole width. A flat value lies on the centre, at 410 / 2 = 205.
    const QList<DrawCall> level = CallsIn(plot, DrawCall::Kind::Line, kCh1);
    ASSERT_EQ(level.size(), 1);
    EXPECT_EQ(level[0].from, QPointF(0, int(kHeight) / 2)) << "on the centre line";
    EXPECT_EQ(level[0].to.x(), kWidth);
    EXPECT_TRUE(CallsIn(plot, DrawCall::Kind::Line, kCh2).isEmpty());

    plot.reset();
    // The second argument makes the last of the four samples the stop sample. Fitted to the width,
    // it falls on the right edge, and so does its black vertical mark.
    const MonitorSession stopped = RisingSession(4, true);
    graph.redrawAuto(plot, input(stopped, false));
    const QList<DrawCall> marks = CallsIn(plot, DrawCall::Kind::Line, Qt::black);
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].from, QPointF(kWidth, 0)) << "fitted to the width once stopped";
    EXPECT_EQ(marks[0].to, QPointF(kWidth, kHeight));
}

TEST_F(MonitorGraphTest, LabelsOfAFlatCurveAndOfNoValues)
{
    const MonitorSession flat = SessionWith({ { 25.0, std::nullopt }, { 25.0, std::nullopt } });
    graph.drawGridAndLabels(plot, &strips, input(flat));
    // The centre is at 205 and one tenth of a degree is 100 pixels, so 25.1 stands at 105 and 24.9
    // at 305.
    const double half = int(kHeight) / 2;
    const double quarter = (kHeight - 10) / 4;
    QList<std::pair<double, QString>> labels;
    for (const DrawCall &text : temperature.callsOf(DrawCall::Kind::Text))
        labels.append({ text.from.y(), text.text });
    ASSERT_GE(labels.size(), 3);
    // The label of the centre line is drawn first and the ones above it follow. The lower label is
    // merely looked for, as its place in the order is not fixed by this test.
    EXPECT_EQ(labels[0], std::make_pair(half, QStringLiteral("25℃")));
    EXPECT_EQ(labels[1], std::make_pair(std::nearbyint(half - quarter), QStringLiteral("25.1℃")));
    EXPECT_TRUE(labels.contains(std::make_pair(std::nearbyint(half + quarter), QStringLiteral("24.9℃"))));
    EXPECT_EQ(temperature.callsOf(DrawCall::Kind::Text)[0].from.x(), 5);
    EXPECT_EQ(time.texts().mid(0, 2), (QStringList { "24/05/01", "10:00:00" }));

    temperature.reset();
    plot.reset();
    // Samples exist but none has a value, so there is no minimum or maximum to scale by. The
    // labels then start from 0 and neither curve gets a line.
    const MonitorSession none
        = SessionWith({ { std::nullopt, std::nullopt }, { std::nullopt, std::nullopt } });
    graph.redrawAuto(plot, input(none));
    graph.drawGridAndLabels(plot, &strips, input(none));
    EXPECT_EQ(temperature.texts().first(), "0℃");
    EXPECT_TRUE(CallsIn(plot, DrawCall::Kind::Line, kCh1).isEmpty());
    EXPECT_TRUE(CallsIn(plot, DrawCall::Kind::Line, kCh2).isEmpty());
}

TEST_F(MonitorGraphTest, NewestSampleIsAddedUnlessAScaleChanged)
{
    MonitorSession session = RisingSession(11);
    graph.plotNewest(plot, input(session));
    EXPECT_EQ(plot.callsOf(DrawCall::Kind::Clear).size(), 1) << "nothing drawn yet: the whole picture";

    // Sample 12 keeps both scales (11-20 samples share 21 slots; CH1 stays in its span).
    session.addSample(SampleKind::Tick, Answered({ 20.5, 15.0 }), kRunStart);
    // The statistics are brought up to date after each added sample, so that the graph judges its
    // vertical scale with that sample included.
    session.refreshStatistics();
    // This empties the recorded calls but not the graph's own memory of what it has drawn. That is
    // why the next call may add to the picture without a Clear.
    plot.reset();
    graph.plotNewest(plot, input(session));
    EXPECT_TRUE(plot.callsOf(DrawCall::Kind::Clear).isEmpty());
    // Adding to the picture costs one segment, from sample 11 to sample 12, and one dot. The
    // segment ends at 11 * 700 / 21, rounded to 367.
    EXPECT_EQ(CallsIn(plot, DrawCall::Kind::Line, kCh1).size(), 1);
    EXPECT_EQ(CallsIn(plot, DrawCall::Kind::Dot, kCh1).size(), 1);
    EXPECT_EQ(CallsIn(plot, DrawCall::Kind::Line, kCh1)[0].to.x(), std::nearbyint(11 * kWidth / 21));

    // A new maximum changes the vertical scale: everything again.
    session.addSample(SampleKind::Tick, Answered({ 40.0, 15.0 }), kRunStart);
    session.refreshStatistics();
    plot.reset();
    graph.plotNewest(plot, input(session));
    EXPECT_EQ(plot.callsOf(DrawCall::Kind::Clear).size(), 1);
    // The thirteen samples are now drawn afresh, which takes twelve segments.
    EXPECT_EQ(CallsIn(plot, DrawCall::Kind::Line, kCh1).size(), 12);

    // A cleared picture is drawn whole by the next sample.
    graph.forgetPicture();
    plot.reset();
    graph.plotNewest(plot, input(session));
    EXPECT_EQ(plot.callsOf(DrawCall::Kind::Clear).size(), 1);
}

TEST_F(MonitorGraphTest, FitToWidthOnlyWhenStopped)
{
    // 57 samples including the stop sample. Stopped, the last one reaches the right edge at 700.
    // Running, the same data uses the 70-slot scale and ends at 56 * 10 = 560, leaving room for
    // more.
    const MonitorSession session = RisingSession(57, true);
    graph.redrawAuto(plot, input(session, false));
    EXPECT_EQ(CallsIn(plot, DrawCall::Kind::Line, kCh1).last().to.x(), kWidth)
        << "56 intervals over the width";
    plot.reset();
    graph.redrawAuto(plot, input(session, true));
    EXPECT_EQ(CallsIn(plot, DrawCall::Kind::Line, kCh1).last().to.x(), std::nearbyint(56 * kWidth / 70));
}

TEST_F(MonitorGraphTest, FixedRange)
{
    settings.AutoRange = false; // samples 1-100, 35 °C to 0 °C
    const MonitorSession session = RisingSession(150);
    graph.redrawFixed(plot, input(session));
    const QList<DrawCall> ch1 = CallsIn(plot, DrawCall::Kind::Line, kCh1);
    // The range holds 100 samples and therefore 99 segments, and its last sample lies on the right
    // edge.
    EXPECT_EQ(ch1.size(), 99) << "samples 101-150 are not drawn";
    EXPECT_EQ(ch1.last().to.x(), kWidth);
    // Sample 1 is 150 tenths below the top of a range of 350 tenths, so it is drawn at 150 * 410 /
    // 350, rounded to 176.
    EXPECT_EQ(ch1.first().from.y(), std::nearbyint(150 * kHeight / 350)) << "20.0 °C: 15 °C below the top";

    graph.drawGridAndLabels(plot, &strips, input(session));
    const QStringList times = time.texts();
    const auto timeOf = [&](int i) { return session.data().Rows[i].Time.time().toString("hh:mm:ss"); };
    // Entry 0 is the date, so the clock times begin at entry 1. With a step of 15 the labelled
    // samples are 1, 16, 31, 46, 61, 76 and 91. The next would be 106, which is beyond the range.
    EXPECT_EQ(times[1], timeOf(1));
    EXPECT_TRUE(times.contains(timeOf(91))) << times.join(' ').toStdString();
    EXPECT_FALSE(times.contains(timeOf(106)));
    // With the fixed range the labels start at the top and keep their decimal, unlike the 25℃ of
    // the automatic scale.
    EXPECT_EQ(temperature.texts().first(), "35.0℃");
    EXPECT_TRUE(temperature.texts().contains("31.0℃")) << "a line every 4 °C for 35 °C";

    // Before the range begins the picture stays as it is.
    settings.XStartNo = 200;
    settings.XEndNo = 300;
    plot.reset();
    // The newest sample is 150 and the range starts at 200. The call must not even clear the
    // canvas, so no calls at all are recorded.
    graph.redrawFixed(plot, input(session));
    EXPECT_TRUE(plot.calls().isEmpty());
}

TEST_F(MonitorGraphTest, EmptyGraphShowsFifths)
{
    const MonitorSession empty;
    graph.drawGridAndLabels(plot, &strips, input(empty));
    QList<double> xs;
    for (const DrawCall &line : plot.callsOf(DrawCall::Kind::Line))
        xs.append(line.from.x());
    // With no samples there is no time scale to follow, so the width is cut into five parts of 140
    // pixels. The four inner borders are drawn and the edges are not.
    EXPECT_EQ(xs, (QList<double> { 140, 280, 420, 560 }));
    EXPECT_EQ(plot.callsOf(DrawCall::Kind::Line)[0].pen.style, LineStyle::Dotted);
    EXPECT_TRUE(temperature.calls().isEmpty());
}

} // namespace
