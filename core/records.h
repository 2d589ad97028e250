#pragma once

// The shared records of the program: the decoded instrument status (one record
// per read command) and the three kinds of data set (manual, logged, monitor).

#include "core/date_time.h"
#include "core/graph_settings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>

// ---------------------------------------------------------------------------
// Vocabularies and constants

namespace Sensor {
inline const QString R = QStringLiteral("R");
inline const QString K = QStringLiteral("K");
inline const QString T = QStringLiteral("T");
inline const QString Pt = QStringLiteral("Pt");
inline const QString Invalid = QStringLiteral("--");
} // namespace Sensor

// Sentinel readings that mark a missing value inside data sets; every row that
// carries one also carries the matching flag, and consumers test the flag.
inline constexpr double kBeyondLastPage = 99999.0;   // logged rows after the last page
inline constexpr double kLoggedMissing = 32767.0;    // a logged sample marked missing
inline constexpr double kMonitorInvalid = 65535.0;   // a monitor sample without a reading

inline constexpr int kMaxRows = 10000;               // rows of a data set, numbered 1..10000
inline constexpr int kMaxManualEntries = 99;
inline constexpr int kSamplesPerPage = 20;

// The interval table: code 0..15 → text; any other code decodes as "5秒".
QString IntervalText(int code);
// The code of an interval text, or -1 when the text is not in the table.
int IntervalCode(const QString &text);
inline constexpr int kIntervalCount = 16;

// ---------------------------------------------------------------------------
// Instrument status (one current record per read command)

struct InstrumentSettings {
    QByteArray Raw;
    DateTime Clock;
    double Resolution = 0;
    int32_t TimeSelect = 0;
    int32_t OperatingMode = 0;
    bool StatusFlag = false;
    double Ch1TcUpper = 0, Ch1TcLower = 0;
    double Ch2TcUpper = 0, Ch2TcLower = 0;
    double ReservedTemp1 = 0, ReservedTemp2 = 0;
    int32_t Year = 0, Month = 0, Day = 0;
    int32_t Weekday = 0;
    int32_t Hour = 0, Minute = 0, Second = 0;
    double Ch1PtUpper = 0, Ch1PtLower = 0;
    double Ch2PtUpper = 0, Ch2PtLower = 0;
    QString Ch1Sensor, Ch2Sensor;

    void clear() { *this = {}; }
};

struct RecordingControl {
    QByteArray Raw;
    bool LoggingRequest = false;
    bool ClearManualMemory = false;
    int32_t RecorderState = 0;

    void clear() { *this = {}; }
};

struct LoggingSetup {
    QByteArray Raw;
    QString IntervalText;
    bool StartImmediately = false;
    double Resolution = 0;
    QString Ch1Sensor, Ch2Sensor;
    int32_t DataCount = 0;
    int32_t ModeIndex = 0;
    bool BatteryAlarm = false;
    int32_t StartYear = 0, StartMonth = 0, StartDay = 0;
    int32_t StartWeekday = 0;
    int32_t StartHour = 0, StartMinute = 0, StartSecond = 0;
    int32_t PlannedCount = 0;
    int32_t AlarmYear = 0, AlarmMonth = 0, AlarmDay = 0, AlarmWeekday = 0;
    int32_t AlarmHour = 0, AlarmMinute = 0, AlarmSecond = 0;
    DateTime StartTime;
    DateTime AlarmTime;

    void clear() { *this = {}; }
};

struct LoggingPlan {
    QString StartDateText;
    QString EndDateText;
    int32_t StartHour = 0, StartMinute = 0;
    int32_t EndHour = 0, EndMinute = 0;
    int32_t IntervalIndex = 0;
    bool StartImmediately = false;
    bool EndTimeKnown = false;

    void clear() { *this = {}; }
};

struct LiveReading {
    QByteArray Raw;
    double Ch1Value = 0, Ch2Value = 0;
    bool Ch1NoValue = false, Ch2NoValue = false;

    void clear() { *this = {}; }
};

struct ManualMemoryEntry {
    QByteArray Raw;
    uint8_t Count = 0;
    double Ch1Value = 0, Ch2Value = 0;
    double Resolution = 0;
    QString Ch1Sensor, Ch2Sensor;
    int32_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool Ch1NoValue = false, Ch2NoValue = false;
    bool MemoryFull = false;

    void clear() { *this = {}; }
};

struct LoggedDataPage {
    QByteArray Raw;
    int32_t PageNumber = 0;
    uint8_t PageStatus = 0;
    QList<double> Ch1Values, Ch2Values;
    QList<bool> Ch1NoValue, Ch2NoValue;

    void clear() { *this = {}; }
};

struct InstrumentIdentity {
    QByteArray Raw;
    QString ModelText;
    QString VersionText;

    void clear() { *this = {}; }
};

struct InstrumentStatus {
    InstrumentSettings Settings;
    RecordingControl Recording;
    LoggingSetup Logging;
    LoggingPlan Plan;
    LiveReading Live;
    ManualMemoryEntry ManualEntry;
    LoggedDataPage LoggedPage;
    InstrumentIdentity Identity;
};

// ---------------------------------------------------------------------------
// Data sets

// The rows of a data set, numbered from 1 like the row store they stand for.
// Every row 1..size() exists and starts empty, but only the rows written so far
// take memory, so a small data set costs what its rows cost. Writing a row
// keeps references to the other rows valid.
template <typename Row>
class RowStore
{
public:
    Row &operator[](int no)
    {
        while (int(m_rows.size()) < no)
            m_rows.emplace_back();
        return m_rows[size_t(no - 1)];
    }
    const Row &operator[](int no) const
    {
        return no <= int(m_rows.size()) ? m_rows[size_t(no - 1)] : emptyRow();
    }
    int size() const { return m_capacity; }
    bool contains(int no) const { return no >= 1 && no <= size(); }
    // Every row back to its empty values, with capacity rows 1..capacity.
    void reset(int capacity = kMaxRows)
    {
        m_rows.clear();
        m_capacity = capacity;
    }
    void resize(int capacity)
    {
        if (int(m_rows.size()) > capacity)
            m_rows.resize(size_t(capacity));
        m_capacity = capacity;
    }

private:
    static const Row &emptyRow()
    {
        static const Row empty {};
        return empty;
    }

    std::deque<Row> m_rows; // rows 1..m_rows.size(); the rest are empty
    int m_capacity = 0;
};

struct ManualDataHeader {
    QString FileName;
    DateTime ReadTime;
    DateTime FirstRowTime;
    QString Worker;
    QString Comment;
    int32_t DataCount = 0;
    int32_t Ch1MinNo = 0; double Ch1Min = 0; QString Ch1MinSensor;
    int32_t Ch2MinNo = 0; double Ch2Min = 0; QString Ch2MinSensor;
    int32_t Ch1MaxNo = 0; double Ch1Max = 0; QString Ch1MaxSensor;
    int32_t Ch2MaxNo = 0; double Ch2Max = 0; QString Ch2MaxSensor;
    QString ReservedText;
    double Resolution = 0;
    QString ModelText;
};

struct ManualDataRow {
    int32_t No = 0;
    DateTime Time;
    double Ch1Value = 0;
    QString Ch1Sensor;
    double Ch2Value = 0;
    QString Ch2Sensor;
    bool Ch1NoValue = false, Ch2NoValue = false;
    double Resolution = 0;
};

struct LoggedDataHeader {
    QString LogName;
    DateTime ReadTime;
    QString Worker, Comment;
    DateTime StartTime;
    QString EndTimeText;
    QString IntervalText;
    int32_t DataCount = 0;
    double Ch1Min = 0, Ch2Min = 0;
    int32_t Ch1MinNo = 0, Ch2MinNo = 0;
    double Ch1Max = 0, Ch2Max = 0;
    int32_t Ch1MaxNo = 0, Ch2MaxNo = 0;
    double Ch1Average = 0, Ch2Average = 0;
    double Ch1UpperLimit = 0, Ch2UpperLimit = 0;
    int32_t Ch1UpperCount = 0, Ch2UpperCount = 0;
    double Ch1LowerLimit = 0, Ch2LowerLimit = 0;
    int32_t Ch1LowerCount = 0, Ch2LowerCount = 0;
    double Ch1IntegralBase = 0, Ch2IntegralBase = 0;
    double Ch1Integral = 0, Ch2Integral = 0;
    QString Ch1Sensor, Ch2Sensor;
    double Resolution = 0;
    DateTime BatteryAlarmTime;
    QString ModelText;
};

struct LoggedDataRow {
    int32_t No = 0;
    DateTime Time;
    double Ch1Value = 0, Ch2Value = 0;
    QString Ch1Text, Ch2Text;
    bool Ch1NoValue = false, Ch2NoValue = false;
};

struct MonitorDataHeader {
    int32_t FirstNo = 0;
    int32_t LastNo = 0;
    QString FileName;
    QString Comment;
    QString IntervalText;
    int32_t IntervalSeconds = 0;
    DateTime StartTime, EndTime;
    int32_t KeptCount = 0;
    int32_t Ch1MaxNo = 0, Ch2MaxNo = 0;
    double Ch1Max = 0, Ch2Max = 0;
    int32_t Ch1MinNo = 0, Ch2MinNo = 0;
    double Ch1Min = 0, Ch2Min = 0;
    double Resolution = 0;
    QString ModelText;
};

struct MonitorDataRow {
    int32_t No = 0;
    DateTime Time;
    double Ch1Value = 0, Ch2Value = 0;
    QString Ch1Sensor, Ch2Sensor;
    bool Failed = false;
    bool Ch1Invalid = false, Ch2Invalid = false;
    int32_t Mark = 0;  // 0 normal, 1 first sample after a start, 2 taken at a stop
};

struct ManualDataSet {
    ManualDataHeader Header;
    RowStore<ManualDataRow> Rows;
    void reset() { Header = {}; Rows.reset(); }
};

struct LoggedDataSet {
    LoggedDataHeader Header;
    RowStore<LoggedDataRow> Rows;
    GraphSettings Graph;
    void reset() { Header = {}; Rows.reset(); Graph = {}; }
};

struct MonitorDataSet {
    MonitorDataHeader Header;
    RowStore<MonitorDataRow> Rows;
    void reset() { Header = {}; Rows.reset(); }
};
