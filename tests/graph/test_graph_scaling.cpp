// The graph's scaling rules and the session's statistics and frame step.

#include "graph/graph_page_setup.h"
#include "graph/graph_scaling.h"
#include "graph/graph_session.h"
#include "tests/graph/graph_samples.h"

#include <gtest/gtest.h>

TEST(GraphScaling, TimeStepThresholds)
{
    // Most pairs sit on either side of a change, such as 52 with step 5 and 53 with step 10. In
    // each case the span holds at most 11 steps, and a span of 0 still gives a step of 1, never 0.
    const std::pair<int32_t, int32_t> cases[] = { { 0, 1 }, { 11, 1 }, { 12, 2 }, { 42, 5 }, { 52, 5 },
        { 53, 10 }, { 101, 10 }, { 102, 15 }, { 3600, 360 }, { 3601, 480 }, { 4800, 480 }, { 4801, 600 },
        { 9999, 1000 }, { 10002, 1500 }, { 350001, 35000 }, { 350002, 40000 } };
    for (const auto &[span, step] : cases)
        EXPECT_EQ(TimeStepForSpan(span), step) << "span " << span;
}

TEST(GraphScaling, AxesRoundOutwardsIntoFiveDivisions)
{
    // Values are in tenths, so 278 means 27.8, and the axis lists top, bottom and step. In each
    // case below the step is a fifth of the range: 300 − 200 = 100 gives 20, and 15000 + 2500 =
    // 17500 gives 3500.
    struct Case {
        int32_t top, bottom, mode;
        AxisRange axis;
    };
    // Mode 2 keeps the given ends, 278 − 213 = 65 giving a step of 13, unless they leave the
    // permitted range: 15010 exceeds 15000, so the full range from −250.0 to 1500.0 is used
    // instead.
    const Case cases[] = {
        { 278, 213, 1, { 300, 200, 20 } }, // 21.3 .. 27.8 → 20.0 .. 30.0 step 2.0
        { 250, 250, 1, { 260, 250, 2 } }, // constant 25.0 → 25.0 .. 26.0
        { 251, 250, 0, { 260, 250, 2 } }, // the common range of a constant channel
        { -35, -123, 0, { 0, -200, 40 } },
        { -2500, 15000, 0, { 15000, -2500, 3500 } }, // turned the right way up first
        { 278, 213, 2, { 278, 213, 13 } }, // taken as it is
        { 15010, 900, 2, { 15000, -2500, 3500 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScaledAxis(c.top, c.bottom, c.mode), c.axis)
            << c.top << ".." << c.bottom << " mode " << c.mode;
}

TEST(GraphScaling, IntervalSpans)
{
    // A text without a number, without a unit or with a unit other than seconds, minutes and hours
    // gives 0 instead of an error.
    const std::pair<QString, qint64> cases[] = { { "5秒", 5 }, { "1分", 60 }, { "30分", 1800 },
        { "2時間", 7200 }, { "24時間", 86400 }, { "", 0 }, { "分", 0 }, { "5日", 0 } };
    for (const auto &[text, seconds] : cases)
        EXPECT_EQ(IntervalSpanSeconds(text), seconds) << text.toStdString();
}

// Samples count from 1, so sample k lies k − 1 intervals after the start. Aligning cuts the
// seconds off later samples but leaves the first alone: sample 2 falls at 10:01:30 and becomes
// 10:01:00, while sample 1 stays at 10:00:30.
TEST(GraphScaling, SampleTimesAlignedOnWholeMinutesOrNot)
{
    GraphState state;
    state.StartTime = GraphStart(10, 0, 30);
    state.IntervalSpan = 60;
    struct Case {
        int32_t k;
        bool aligned;
        DateTime time;
    };
    const Case oneMinute[] = { { 1, true, GraphStart(10, 0, 30) }, { 2, true, GraphStart(10, 1, 0) },
        { 3, true, GraphStart(10, 2, 0) }, { 2, false, GraphStart(10, 1, 30) },
        { 3, false, GraphStart(10, 2, 30) } };
    for (const Case &c : oneMinute)
        EXPECT_EQ(SampleTime(state, c.k, c.aligned), c.time) << c.k << (c.aligned ? " aligned" : "");

    state.IntervalSpan = 10; // shorter than a minute: never aligned
    // 10:00:30 plus two intervals of 10 seconds is 10:00:50, although alignment was asked for.
    EXPECT_EQ(SampleTime(state, 3, true), GraphStart(10, 0, 50));
    state.IntervalSpan = 300;
    state.StartTime = GraphStart(10, 0, 0); // already on a whole minute
    EXPECT_EQ(SampleTime(state, 3, true), GraphStart(10, 10, 0));
}

TEST(GraphScaling, EndMismatchNeedsMoreThanTwoSamples)
{
    GraphState state;
    state.StartTime = GraphStart();
    state.IntervalSpan = 60;
    state.TotalSamples = 3;
    // Three samples a minute apart from 10:00 end at 10:02, so this stored end agrees with the
    // computed one and 10:05 below does not.
    state.EndTimeValue = GraphStart(10, 2);
    EXPECT_FALSE(EndMismatch(state, false));
    state.EndTimeValue = GraphStart(10, 5);
    EXPECT_TRUE(EndMismatch(state, false));
    // The stored end of 10:05 still differs from the computed 10:01, but two samples are too few
    // for a mismatch to be reported.
    state.TotalSamples = 2;
    EXPECT_FALSE(EndMismatch(state, false));
}

TEST(GraphSession, SampleValuesFollowTheFlagsAndTheDirection)
{
    OpenedGraph graph(GraphSamples({ 21.25, std::nullopt, 30.0 }, { 20.0, 20.0, std::nullopt }));
    // Rows is indexed from 1 like the samples, so this is the second sample. The session reads the
    // data set when asked, which is why changes made after opening, here and to the direction
    // below, take effect at once.
    graph.data.Rows[2].Ch1Value = 25.0; // flagged missing although it holds a number
    const GraphSession &s = graph.session;
    EXPECT_EQ(s.GetSampleTenths(1, GraphChannel::Ch1), 212); // ties to even
    EXPECT_EQ(s.GetSampleTenths(2, GraphChannel::Ch1), kNoSampleValue);
    // 21.25 − 20.0 = 1.25, which is 12.5 tenths and rounds to the even 12. Turned round it is
    // −12.5 and rounds to −12.
    EXPECT_EQ(s.GetSampleTenths(1, GraphChannel::Diff), 12); // 12.5, ties to even
    EXPECT_EQ(s.GetSampleTenths(3, GraphChannel::Diff), kNoSampleValue);
    EXPECT_EQ(s.GetSampleTenths(0, GraphChannel::Ch1), 212); // clamped to 1
    EXPECT_EQ(s.GetSampleTenths(9, GraphChannel::Ch1), 300); // clamped to the count
    graph.data.Graph.DiffDirection = 1;
    EXPECT_EQ(s.GetSampleTenths(1, GraphChannel::Diff), -12);
}

TEST(GraphSession, RangeStatisticsOfTheShownSamples)
{
    OpenedGraph graph(
        GraphSamples({ 5.0, 35.0, 20.0, 35.0, std::nullopt, 8.0 }, { 10.0, 10.0, 10.0, 10.0, 12.0 }));
    graph.data.Rows[5].Ch1Value = 99.0; // flagged missing: never counted
    graph.data.Header.IntervalText = QStringLiteral("30分");
    graph.data.Header.Ch1IntegralBase = 20.0;
    // The range 2 to 6 leaves out the 5.0 of sample 1. CH1 then has 35, 20, 35 and 8, since sample
    // 5 is missing: 98 / 4 = 24.5, with two values above 30 and one below 10.
    graph.session.ComputeRangeStatistics(2, 6);
    const GraphSettings &g = graph.data.Graph;

    EXPECT_EQ(g.Ch1MaxNo, 2); // the first of equal maxima
    EXPECT_DOUBLE_EQ(g.Ch1Max, 35.0);
    EXPECT_EQ(g.Ch1MinNo, 6);
    EXPECT_DOUBLE_EQ(g.Ch1Average, 24.5);
    EXPECT_EQ(g.Ch1UpperCount, 2);
    EXPECT_EQ(g.Ch1LowerCount, 1);
    // Each sample adds its excess over the base of 20 times half an hour: 15 × 0.5 for each 35.0
    // and nothing for 20.0. The 8.0 lies below the base and takes nothing away.
    EXPECT_DOUBLE_EQ(g.Ch1Integral, 15.0); // 7.5 + 0 + 7.5
    // Sample 6 has no CH2 value, sample 5 none on CH1: the difference skips both.
    EXPECT_EQ(g.DiffMaxNo, 2);
    EXPECT_DOUBLE_EQ(g.DiffMax, 25.0);
    EXPECT_DOUBLE_EQ(g.DiffMin, 10.0);
    EXPECT_EQ(g.Ch2UpperCount + g.Ch2LowerCount, 0);

    // g refers to the settings in the data set, so the checks below see the new results. Without a
    // usable sample the sample numbers become 32767 and the average 0.
    graph.session.ComputeRangeStatistics(5, 5); // CH1 has no usable sample there
    EXPECT_EQ(g.Ch1MaxNo, 32767);
    EXPECT_EQ(g.Ch1MinNo, 32767);
    EXPECT_DOUBLE_EQ(g.Ch1Average, 0);
}

TEST(GraphSession, FrameStepScalesEachChannelOrTheCommonRange)
{
    OpenedGraph graph(GraphSamples({ 21.3, 27.8, 24.0 }, { 25.0, 25.0, 25.0 }));
    // Index 0 of the range arrays holds the common range, and 1, 2 and 3 stand for CH1, CH2 and
    // the difference. s is a reference, so it shows the result of each later prepareFrame.
    GraphState &s = graph.session.state();
    graph.session.prepareFrame();
    EXPECT_EQ((AxisRange { s.AxisTop[1], s.AxisBottom[1], s.AxisStep[1] }), (AxisRange { 300, 200, 20 }));
    EXPECT_EQ((AxisRange { s.AxisTop[2], s.AxisBottom[2], s.AxisStep[2] }), (AxisRange { 260, 250, 2 }));

    graph.session.setRangeMode(0);
    graph.session.setShown(GraphChannel::Ch1, false);
    graph.session.prepareFrame();
    // A constant channel would give a range of no height, so the common maximum is raised by one
    // tenth from 250 to 251.
    EXPECT_EQ(s.ChannelMax[0], 251); // CH2 alone, constant
    EXPECT_EQ(s.ChannelMin[0], 250);
    EXPECT_EQ(s.AxisTop[2], 260);

    graph.session.setShown(GraphChannel::Ch2, false);
    graph.session.prepareFrame();
    // With neither channel shown the common range becomes 0 to 1, which still has a height to
    // scale by.
    EXPECT_EQ(s.ChannelMax[0], 1);
    EXPECT_EQ(s.ChannelMin[0], 0);

    graph.session.setShown(GraphChannel::Ch1, true);
    graph.session.setShown(GraphChannel::Ch2, true);
    graph.session.prepareFrame();
    EXPECT_EQ(s.ChannelMax[0], 278);
    EXPECT_EQ(s.ChannelMin[0], 213);
    EXPECT_EQ(s.AxisTop[1], s.AxisTop[2]);
    // The difference keeps its own range outside a selection.
    EXPECT_EQ(s.AxisBottom[3], -100);
    EXPECT_EQ(s.AxisTop[3], 100);
}

TEST(GraphSession, OneSampleShowsTwoAndCountsOne)
{
    OpenedGraph graph(GraphSamples({ 22.0 }, { 20.0 }));
    graph.session.showWholeData();
    graph.session.prepareFrame();
    const GraphState &s = graph.session.state();
    EXPECT_EQ(s.FirstShown, 1);
    // The last shown number is 2 although one sample exists, so the time axis has a span of 1
    // rather than 0. Asking for sample 2 is clamped to sample 1 and gives its 22.0.
    EXPECT_EQ(s.LastShown, 2);
    EXPECT_EQ(graph.session.GetSampleTenths(2, GraphChannel::Ch1), 220);
    // The second shown sample does not exist, so it is no 0.0 in the statistics.
    EXPECT_DOUBLE_EQ(graph.data.Graph.Ch1Min, 22.0);
    EXPECT_EQ(s.TimeStep, 1);
}

TEST(GraphSession, TheShownCountCountsOnlySamplesThatExist)
{
    // One sample is the telling case: the shown range runs to 2, but the count must stay at 1.
    for (const int samples : { 0, 1, 2, 5 }) {
        SCOPED_TRACE(samples);
        OpenedGraph graph(ConstantSamples(samples));
        graph.session.showWholeData();
        graph.session.prepareFrame();
        graph.session.prepareCurves(QSizeF(1000, 1000));
        EXPECT_EQ(graph.session.shownCount(), samples);
    }
}

TEST(GraphSession, OpeningTakesTheSavedRangeAndPageAndClearsEdited)
{
    LoggedDataSet data = ConstantSamples(250);
    data.Graph.SavedFirst = 101, data.Graph.SavedLast = 200;
    data.Graph.ShowCh2 = 0;
    data.Graph.PaperSize = PaperSizeCode::A3;
    data.Graph.Orientation = PageOrientation::Portrait;
    // A margin of 0 counts as not stored and is replaced by 900, while the stored 1500 at the top
    // is kept.
    data.Graph.MarginLeft = 0.0;
    data.Graph.MarginTop = 1500.0;
    OpenedGraph graph(data);
    const GraphState &s = graph.session.state();
    EXPECT_FALSE(graph.session.edited());
    EXPECT_EQ(s.FirstShown, 101);
    EXPECT_EQ(s.LastShown, 200);
    EXPECT_TRUE(s.RangeFixed);
    EXPECT_TRUE(s.ShownAtOpen[1]);
    EXPECT_FALSE(s.ShownAtOpen[2]);
    EXPECT_EQ(graph.session.pageSetup(),
        (GraphPageSetup { PaperSizeCode::A3, PageOrientation::Portrait, 1500, 900, 900, 900 }));

    // A range that does not fit the data shows all of it.
    data.Graph.SavedLast = 400;
    OpenedGraph damaged(data);
    EXPECT_EQ(damaged.session.state().FirstShown, 1);
    EXPECT_EQ(damaged.session.state().LastShown, 250);

    // Without a stored page: A4 landscape with margins of 1100; closing stores it.
    OpenedGraph plain(ConstantSamples(3));
    // Closing writes the page in use into the settings without marking the graph as edited.
    plain.session.close();
    EXPECT_EQ(plain.data.Graph.PaperSize, PaperSizeCode::A4);
    EXPECT_EQ(plain.data.Graph.Orientation, PageOrientation::Landscape);
    EXPECT_EQ(plain.data.Graph.MarginBottom, 1100.0);
    EXPECT_FALSE(plain.session.edited());
}

TEST(GraphSession, ChangesMarkTheGraphEdited)
{
    OpenedGraph graph(ConstantSamples(5));
    // Each change runs by itself after the mark is cleared, so one that forgets to set it cannot
    // hide behind another.
    const std::function<void(GraphSession &)> changes[] = {
        [](GraphSession &s) { s.setShown(GraphChannel::Ch2, false); },
        [](GraphSession &s) { s.setColor(GraphChannel::Diff, 0x00FF00FF); },
        [](GraphSession &s) { s.setNote(GraphChannel::Ch1, QStringLiteral("炉の入口")); },
        [](GraphSession &s) { s.setDiffDirection(1); },
        [](GraphSession &s) { s.setRangeMode(0); },
        [](GraphSession &s) { s.setComment(QStringLiteral("再測定")); },
        [](GraphSession &s) { s.setPageSetup({}); },
    };
    for (const auto &change : changes) {
        graph.session.clearEdited();
        change(graph.session);
        EXPECT_TRUE(graph.session.edited());
    }
    const GraphSettings &g = graph.data.Graph;
    EXPECT_EQ(g.ShowCh2, 0);
    EXPECT_EQ(g.DiffColor, 0x00FF00FF);
    // The colour is kept twice, in the stored settings and in the state used for plotting, and
    // setColor has to update both.
    EXPECT_EQ(graph.session.state().PlotColor[3], 0x00FF00FF);
    EXPECT_EQ(g.Ch1Note, QStringLiteral("炉の入口"));
    EXPECT_EQ(graph.data.Header.Comment, QStringLiteral("再測定"));

    // Going back to the whole data set is no edit; the range it shows is stored all the same.
    graph.session.clearEdited();
    graph.session.showWholeData();
    graph.session.prepareFrame();
    graph.session.storeShownRange();
    EXPECT_FALSE(graph.session.edited());
    EXPECT_EQ(g.SavedLast, 5);
}
