/*
 * Builds samples and feeds them to a MonitorSession in time order, then refreshes its statistics
 * so that tests receive a completed data set. Failed and RisingSession build on Answered and
 * SessionWith.
 */
#include "monitor_samples.h"

#include "core/records.h"

LiveSample Answered(Reading reading)
{
    LiveSample live;
    // A missing channel still gets a number, so the NoValue flags below are what tell it apart.
    live.reading.Ch1Value = reading.ch1.value_or(-500.1);
    live.reading.Ch2Value = reading.ch2.value_or(-500.1);
    live.reading.Ch1NoValue = !reading.ch1;
    live.reading.Ch2NoValue = !reading.ch2;
    live.ch1Sensor = Sensor::K;
    live.ch2Sensor = Sensor::Pt;
    return live;
}

LiveSample Failed(int result)
{
    // Empty braces take Reading's defaults, 25.0 and 20.0, so both channels have values here.
    LiveSample live = Answered({});
    live.result = result;
    return live;
}

MonitorSession SessionWith(const std::vector<Reading> &readings, bool stop, double resolution)
{
    MonitorSession session;
    session.header().IntervalSeconds = 1;
    session.header().IntervalText = QStringLiteral("1秒");
    session.header().Resolution = resolution;
    for (size_t i = 0; i < readings.size(); ++i) {
        const bool last = i + 1 == readings.size();
        // First is tested before Stop, so a single reading with stop set is still First.
        const SampleKind kind = i == 0 ? SampleKind::First
            : stop && last             ? SampleKind::Stop
                                       : SampleKind::Tick;
        session.addSample(kind, Answered(readings[i]), kRunStart.addSeconds(qint64(i)));
    }
    session.refreshStatistics();
    return session;
}

MonitorSession RisingSession(int n, bool stop)
{
    std::vector<Reading> readings;
    for (int i = 0; i < n; ++i)
        readings.push_back({ 20.0 + 0.1 * i, 15.0 });
    return SessionWith(readings, stop);
}
