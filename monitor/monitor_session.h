#pragma once

// A monitor data set together with the sampling step that fills it, without
// windows or the instrument: the sample's number, mark and validity, the kept
// window of at most 10000 samples, the statistics and where the extremes lie.
// The run decides when a sample is taken and what time it carries. The monitor window and the
// headless monitor verb run the same session.

#include "core/date_time.h"
#include "core/records.h"

#include <QString>

namespace MonitorMark {
inline constexpr int Ordinary = 0;
inline constexpr int RunStart = 1;
inline constexpr int RunStop = 2;
} // namespace MonitorMark

// A statistic of a channel without any valid sample.
inline constexpr double kNoStatistic = 32767.0;
// Samples a monitor data set keeps; a run that reaches this many continues in a new set.
inline constexpr int kMonitorKeptSamples = 10000;

enum class SampleKind { First = 0, Stop = 1, Tick = 2 };

// What one RS4 exchange brought.
struct LiveSample {
    int result = 0; // the exchange's number; 0 when the instrument answered
    LiveReading reading; // the answer (after a failure: the previous one, not used)
    QString ch1Sensor, ch2Sensor; // the sensors of the instrument's settings
};

// Counters of the sampling step; Clear restarts the sample count.
struct SamplingCounters {
    int SampleCount = 0;
    bool ValidSeen = false;
    bool ResetCounters = false;
};

// The i-th kept sample (1-based) of a data set: row FirstNo + i - 1.
inline const MonitorDataRow &KeptRow(const MonitorDataSet &data, int i)
{
    return data.Rows[data.Header.FirstNo + i - 1];
}

// True when the sample has a usable value on the channel (1 or 2).
bool HasValue(const MonitorDataRow &row, int channel);
// Multiplier from degrees to the data set's units: 10 for resolution 0.1, else 1.
int UnitsPerDegree(double resolution);

// The maxima and minima of the kept samples with a value (kNoStatistic when
// none), as a data set read from a file is shown.
void RefreshMonitorStatistics(MonitorDataSet &data);

class MonitorSession
{
public:
    MonitorSession();

    const MonitorDataSet &data() const { return m_data; }
    MonitorDataHeader &header() { return m_data.Header; }
    const SamplingCounters &counters() const { return m_counters; }
    int keptCount() const { return m_data.Header.KeptCount; }

    // Data changed since the last save.
    bool unsaved() const { return m_unsaved; }
    void setUnsaved(bool unsaved) { m_unsaved = unsaved; }

    // Adds a sample taken at time (numbered on from the last one, from 1
    // after Clear); returns the new row. Not for an exchange that could not
    // open the port: that step adds nothing.
    const MonitorDataRow &addSample(SampleKind kind, const LiveSample &live, DateTime time);

    // Maxima and minima of the kept samples with a value (kNoStatistic when none).
    void refreshStatistics();
    // The lowest sample number showing each maximum and minimum, skipping
    // failed samples, and the times of the first and last kept samples.
    void findExtremePositions();

    // An empty data set; the next sample is number 1.
    void clear();
    // Takes a data set read from a file or recovered, as it stands.
    void adopt(MonitorDataSet data, bool unsaved);

private:
    void setValues(MonitorDataRow &row, const LiveSample &live);

    MonitorDataSet m_data;
    SamplingCounters m_counters;
    bool m_unsaved = false;
};
