// The sampling step: numbers, marks, the validity rules, statistics and
// extreme positions.

#include "monitor_samples.h"

#include "../core/date_time_printer.h"
#include "monitor/monitor_grid_model.h"

#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// An hour past the first run's start, so a stamp taken from the second run cannot be mistaken for
// one that continues the first.
const DateTime kLater = kRunStart.addSeconds(3600);

TEST(MonitorSession, NumbersTimesAndMarksAcrossRunsAndClear)
{
    // Rows are indexed from 1, so the three default readings land in rows 1 to 3, and the last of
    // them carries the stop mark.
    MonitorSession session = SessionWith({ {}, {}, {} }, true);
    const MonitorDataSet &data = session.data();
    EXPECT_EQ(data.Rows[1].Mark, MonitorMark::RunStart);
    EXPECT_EQ(data.Rows[2].Mark, MonitorMark::Ordinary);
    EXPECT_EQ(data.Rows[3].Mark, MonitorMark::RunStop);
    EXPECT_EQ(data.Rows[2].Time, kRunStart.addSeconds(1)) << "the time the run gave";

    // Start again without Clear: numbering goes on, the new run starts cyan.
    const MonitorDataRow &restart = session.addSample(SampleKind::First, Answered({}), kLater);
    // Three samples are kept from the first run, so the restart takes number 3 + 1 = 4.
    EXPECT_EQ(restart.No, 4);
    EXPECT_EQ(restart.Mark, MonitorMark::RunStart);
    EXPECT_EQ(restart.Time, kLater);

    // Clear restarts the numbering; sample 1 is always a start.
    session.clear();
    EXPECT_EQ(session.keptCount(), 0);
    // Passed as a Tick on purpose: the RunStart mark expected below must come from being sample 1,
    // not from the kind of sample.
    const MonitorDataRow &first = session.addSample(SampleKind::Tick, Answered({}), kLater.addSeconds(1));
    EXPECT_EQ(first.No, 1);
    EXPECT_EQ(first.Mark, MonitorMark::RunStart);
    EXPECT_EQ(first.Time, kLater.addSeconds(1));
}

TEST(MonitorSession, FailedAndInvalidReadings)
{
    MonitorSession session = SessionWith({ { 21.0, 22.0 } });
    // Held as a copy because it is read again at the end of the test, after three more samples
    // have been added.
    const MonitorDataRow failed = session.addSample(SampleKind::Tick, Failed(513), kRunStart);
    EXPECT_TRUE(failed.Failed);
    EXPECT_TRUE(failed.Ch1Invalid && failed.Ch2Invalid);
    EXPECT_EQ(failed.Ch1Value, kMonitorInvalid);

    // Each of these values on CH2 counts as no reading, while CH1's 23.5 in the same row stays
    // valid: the channels are judged separately.
    for (double code : { -500.0, -500.1, -500.2 }) {
        const MonitorDataRow row = session.addSample(SampleKind::Tick, Answered({ 23.5, code }), kRunStart);
        EXPECT_FALSE(row.Ch1Invalid) << code;
        EXPECT_EQ(row.Ch1Value, 23.5);
        EXPECT_TRUE(row.Ch2Invalid) << code;
        EXPECT_EQ(row.Ch2Value, kMonitorInvalid);
        EXPECT_EQ(MonitorGridModel::cellText(session.data(), row, MonitorGridModel::Ch2), "-----");
        EXPECT_EQ(MonitorGridModel::cellText(session.data(), row, MonitorGridModel::Ch2Number), "");
    }
    // The valid CH1 readings are 21.0 and three times 23.5; CH2 has only 22.0, since its three
    // codes are left out.
    session.refreshStatistics();
    const MonitorDataHeader &h = session.data().Header;
    EXPECT_EQ(h.Ch1Max, 23.5);
    EXPECT_EQ(h.Ch1Min, 21.0) << "the failed sample is skipped";
    EXPECT_EQ(h.Ch2Max, 22.0);
    EXPECT_EQ(MonitorGridModel::cellText(session.data(), failed, MonitorGridModel::Ch1), "-----");
}

TEST(MonitorSession, FirstReadingsFollowTheInstrumentsMissingFlags)
{
    // Until a channel has had a value, the instrument's flags decide.
    MonitorSession session = SessionWith({ { std::nullopt, std::nullopt }, { std::nullopt, 20.5 } });
    // One channel is enough to set this: only CH2 has had a value, 20.5 in sample 2, and CH1 is
    // still invalid there.
    EXPECT_TRUE(session.counters().ValidSeen);
    EXPECT_TRUE(session.data().Rows[1].Ch1Invalid && session.data().Rows[1].Ch2Invalid);
    EXPECT_TRUE(session.data().Rows[2].Ch1Invalid);
    EXPECT_FALSE(session.data().Rows[2].Ch2Invalid);
}

TEST(MonitorSession, StatisticsAndExtremePositions)
{
    MonitorSession session = SessionWith(
        { { 20.0, std::nullopt }, { 25.0, std::nullopt }, { 25.0, std::nullopt }, { 18.5, std::nullopt } });
    // Sample 5 has no reading, so it cannot be an extreme, yet it still counts in KeptCount,
    // LastNo and EndTime below.
    session.addSample(SampleKind::Tick, Failed(), kRunStart);
    session.refreshStatistics();
    session.findExtremePositions();
    const MonitorDataHeader &h = session.data().Header;
    EXPECT_EQ(h.Ch1Max, 25.0);
    EXPECT_EQ(h.Ch1MaxNo, 2) << "the lowest number of equal maxima";
    EXPECT_EQ(h.Ch1Min, 18.5);
    EXPECT_EQ(h.Ch1MinNo, 4);
    // CH2 never had a valid reading: its maximum stays at the no-value marker and its position at
    // 0, which is no sample's number.
    EXPECT_EQ(h.Ch2Max, kNoStatistic);
    EXPECT_EQ(h.Ch2MaxNo, 0);
    EXPECT_EQ(h.StartTime, kRunStart);
    EXPECT_EQ(h.EndTime, session.data().Rows[5].Time);
    EXPECT_EQ(h.KeptCount, 5);
    EXPECT_EQ(h.FirstNo, 1);
    EXPECT_EQ(h.LastNo, 5);
}

TEST(MonitorGridModel, ANewSampleTouchesOnlyItsRow)
{
    MonitorSession session = SessionWith({ {}, {} });
    MonitorGridModel model(session.data());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    session.addSample(SampleKind::Stop, Answered({}), kRunStart);
    // The model is told after the session has the new row; the spies, attached earlier, then see
    // one insertion and no reset.
    model.sampleAdded();
    ASSERT_EQ(inserted.size(), 1);
    // Model rows count from 0, so sample 3 is row 2, given as both the first and last inserted
    // row.
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(model.rowCount(), 3);

    const auto background
        = [&](int row) { return model.index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(background(0), QColor(0, 255, 255));
    // Checks the variant itself, because the helper above would turn a missing background into an
    // invalid QColor.
    EXPECT_FALSE(model.index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(background(2), QColor(255, 153, 0));
    // Takes a sample number, not a model row: sample 2 is row 1, whose background changes.
    model.markRunEnd(2);
    EXPECT_EQ(background(1), QColor(255, 153, 0)) << "shown orange, mark kept";
    EXPECT_EQ(session.data().Rows[2].Mark, MonitorMark::Ordinary);
    EXPECT_EQ(model.index(0, MonitorGridModel::Time).data().toString(), "2024/05/01 10:00:00");
    EXPECT_EQ(model.index(0, MonitorGridModel::Ch1Number).data().toString(), "25.0");
}

} // namespace
