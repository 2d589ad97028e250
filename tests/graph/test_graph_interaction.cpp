// Selections, pages and tooltips on the graph picture.

#include "graph/graph_interaction.h"
#include "graph/graph_session.h"
#include "tests/graph/graph_samples.h"

#include <gtest/gtest.h>

namespace {

const QRectF kPlot(0, 0, 1000, 500);

GraphState Shown(int32_t first, int32_t last, int32_t total)
{
    GraphState state;
    state.FirstShown = first, state.LastShown = last, state.TotalSamples = total;
    return state;
}

} // namespace

TEST(GraphPages, PagesKeepTheirSizeAndStayInsideTheData)
{
    GraphState state = Shown(1, 100, 250);
    const std::pair<bool, std::pair<int, int>> steps[]
        = { { true, { 101, 200 } }, { true, { 151, 250 } }, { false, { 51, 150 } }, { false, { 1, 100 } } };
    for (const auto &[next, range] : steps) {
        if (next)
            ShowNextPage(state);
        else
            ShowPreviousPage(state);
        EXPECT_EQ(std::pair(state.FirstShown, state.LastShown), range);
    }
}

TEST(GraphSelection, RectangleBecomesTheShownRange)
{
    struct Case {
        int32_t first, last; // shown before
        double xStart, xEnd;
        int32_t newFirst, newLast;
    };
    const Case cases[] = {
        { 1, 101, 100, 300, 11, 31 }, { 1, 101, 300, 100, 11, 31 }, // dragged leftwards
        { 1, 101, 105, 106, 11, 12 }, // narrower than a sample: two samples
        { 1, 101, 100, 100.5, 11, 12 }, { 51, 151, 0, 1000, 51, 151 },
        { 7, 8, 100, 900, 7, 8 }, // two samples shown: the range stays
    };
    for (const Case &c : cases) {
        GraphState state = Shown(c.first, c.last, 250);
        SelectRange(state, kPlot, { c.xStart, 100 }, { c.xEnd, 200 });
        EXPECT_EQ(std::pair(state.FirstShown, state.LastShown), std::pair(c.newFirst, c.newLast))
            << c.first << ".." << c.last << " from " << c.xStart << " to " << c.xEnd;
        EXPECT_TRUE(state.RangeFixed);
    }
}

TEST(GraphSelection, EndsOutsideThePlotArea)
{
    bool pressClamped = false, releaseClamped = false;
    const QPointF press = MoveIntoPlot({ -50, 700 }, kPlot, &pressClamped);
    EXPECT_EQ(press, QPointF(0, 500));
    EXPECT_TRUE(pressClamped);
    const QPointF release = MoveIntoPlot({ 1000, 0 }, kPlot, &releaseClamped);
    EXPECT_FALSE(releaseClamped); // on the edge
    EXPECT_TRUE(DragSelects(press, release, pressClamped, releaseClamped));

    const QPointF outside = MoveIntoPlot({ 1200, -10 }, kPlot, &releaseClamped);
    EXPECT_FALSE(DragSelects(press, outside, true, true));
    EXPECT_FALSE(DragSelects(release, release, false, false));
}

TEST(GraphSelection, ValuesOfTheSelectedSamplesNotOfTheRectangle)
{
    Samples ch1;
    for (int i = 0; i < 100; ++i)
        ch1.push_back(i < 50 ? 20.0 + i / 10.0 : 80.0);
    LoggedDataSet data = GraphSamples(ch1, Samples(100, 10.0));
    GraphSession session(data);
    session.open();
    session.setRangeMode(0);
    session.prepareFrame();
    session.prepareCurves(kPlot.size());
    GraphState &s = session.state();
    session.clearEdited();
    // A thin rectangle high up over the first samples.
    SelectRange(s, kPlot, { 0, 10 }, { 300, 20 });
    session.prepareFrame();
    EXPECT_EQ(s.FirstShown, 1);
    EXPECT_EQ(s.LastShown, 31);
    EXPECT_EQ(s.AxisTop[1], 300); // 10.0 .. 23.0 shown, rounded
    EXPECT_EQ(s.AxisBottom[1], 100);
    // The difference axis keeps the rectangle's values in the common range mode.
    EXPECT_TRUE(s.DiffAxisFromSelection);
    EXPECT_FALSE(session.edited());

    session.showWholeData();
    session.prepareFrame();
    EXPECT_EQ(s.LastShown, 100);
    EXPECT_FALSE(s.DiffAxisFromSelection);
}

TEST(GraphSelection, ChangingTheRangeModeOrTheDirectionDropsTheSelectedDifferenceAxis)
{
    const std::pair<const char *, void (*)(GraphSession &)> changes[] = {
        { "range mode", [](GraphSession &session) { session.setRangeMode(0); } },
        { "direction", [](GraphSession &session) { session.setDiffDirection(1); } },
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        OpenedGraph graph(GraphSamples(Samples(100, 20.0), Samples(100, 10.0)));
        GraphSession &session = graph.session;
        session.setRangeMode(0);
        session.prepareFrame();
        session.prepareCurves(kPlot.size());
        SelectRange(session.state(), kPlot, { 0, 10 }, { 300, 20 });
        session.prepareFrame();
        ASSERT_TRUE(session.state().DiffAxisFromSelection);
        change(session);
        session.prepareFrame();
        // The axis holds the shown difference again.
        EXPECT_FALSE(session.state().DiffAxisFromSelection);
        EXPECT_LE(
            session.state().AxisBottom[GraphChannel::Diff], session.state().ChannelMin[GraphChannel::Diff]);
    }
}

TEST(GraphTooltip, NearestSampleWithin150Twips)
{
    // Four samples one minute apart from 10:00:30, 400 twips apart; the axes
    // run from 20.0 to 30.0 over 500 twips, so CH1 (25.0) lies at 250 and CH2
    // (21.0) at 450.
    LoggedDataSet data
        = GraphSamples(Samples(4, 25.0), Samples(4, 21.0), QStringLiteral("1分"), GraphStart(10, 0, 30));
    GraphSession session(data);
    session.open();
    session.setShown(GraphChannel::Diff, false);
    GraphState &s = session.state();
    session.prepareFrame();
    s.AxisTop[1] = s.AxisTop[2] = 300, s.AxisBottom[1] = s.AxisBottom[2] = 200;
    const QRectF plot(0, 0, 1200, 500);
    session.prepareCurves(plot.size());
    const QString ch1Sample3 = QStringLiteral("CH1 2010/05/01 10:02:00 25.0ﾟC ");

    struct Case {
        QPointF point;
        std::optional<QString> text;
    };
    const Case cases[] = {
        { { 800, 250 }, ch1Sample3 }, // sample 3, aligned on the minute
        { { 650, 250 }, ch1Sample3 }, // 150 twips left of it
        { { 950, 250 }, ch1Sample3 }, // 150 twips right of it
        { { 649, 250 }, QString() }, // too far from every sample
        { { 800, 101 }, ch1Sample3 },
        { { 800, 100 }, QString() }, // 150 twips above CH1, far from CH2
        { { 800, 440 }, QStringLiteral("CH2 2010/05/01 10:02:00 21.0ﾟC ") },
        { { 10, 250 }, QStringLiteral("CH1 2010/05/01 10:00:30 25.0ﾟC ") }, // the start
        { { 1190, 250 }, QStringLiteral("CH1 2010/05/01 10:03:30 25.0ﾟC ") }, // the stored end
        { { 0, 250 }, std::nullopt }, // on the edge: not inside, nothing changes
        { { 1200, 250 }, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TooltipAt(session, plot, c.point), c.text) << c.point.x() << "," << c.point.y();

    // With no channel ticked the tooltip stays as it was.
    session.setShown(GraphChannel::Ch1, false);
    session.setShown(GraphChannel::Ch2, false);
    EXPECT_EQ(TooltipAt(session, plot, { 800, 250 }), std::nullopt);
}
