#pragma once

// Everything the substitute instrument holds: identity, clock, settings,
// recording control, logging setup and logged memory, manual memory, live
// channels. Plain data; InstrumentModel answers from it and applies writes to it.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <iterator>
#include <optional>
#include <vector>

// A reading that changes over time: base + amplitude × sin(2π t / period).
struct ChannelWave {
    double base = 25.0;
    double amplitude = 0.0;
    double periodSeconds = 60.0;
    double at(double seconds) const;
};

struct ManualRecord {
    QDateTime time;
    std::optional<double> ch1, ch2; // nothing: the channel had no value
    QString ch1Sensor = QStringLiteral("K");
    QString ch2Sensor = QStringLiteral("K");
    bool fineResolution = true;
};

struct LoggedSample {
    std::optional<double> ch1, ch2; // nothing: the instrument marked the sample missing
};

inline constexpr int kInstrumentManualCapacity = 99;
inline constexpr int kInstrumentLoggedCapacity = 10000;
inline constexpr int kInstrumentPageSize = 20;

// The length in seconds of logging interval code 0..14 ("5秒" .. "24時間").
inline int LoggingIntervalSeconds(int code)
{
    constexpr int seconds[]
        = { 5, 10, 20, 30, 60, 180, 300, 600, 1200, 1800, 3600, 7200, 21600, 43200, 86400 };
    return code >= 0 && code < int(std::size(seconds)) ? seconds[code] : seconds[0];
}

struct InstrumentState {
    QByteArray modelText = "TDL6810"; // sent as 8 bytes, padded with zero bytes
    QByteArray versionText = "1.00    "; // sent as 8 bytes, padded with spaces

    // The clock at the model's start; it runs from there. All times are
    // calendar times without a zone (kept as UTC so no daylight saving applies).
    QDateTime clock;
    std::optional<int> weekday; // as last written (0 = Sunday); else from the date

    // General settings.
    QString ch1Sensor = QStringLiteral("K");
    QString ch2Sensor = QStringLiteral("K");
    bool fineResolution = true;
    int timeSelect = 0;
    int operatingMode = 2;
    bool statusFlag = false;
    double ch1TcUpper = 100.0, ch1TcLower = -50.0;
    double ch2TcUpper = 100.0, ch2TcLower = -50.0;
    double reserved1 = 0.0, reserved2 = 0.0;
    double ch1PtUpper = 50.0, ch1PtLower = 0.0;
    double ch2PtUpper = 50.0, ch2PtLower = 0.0;

    // Recording control.
    bool loggingRequest = false;
    int recorderState = 1;

    // Logging setup and logged memory.
    int intervalCode = 0;
    bool startImmediately = true;
    QString logCh1Sensor = QStringLiteral("K");
    QString logCh2Sensor = QStringLiteral("K");
    bool logFineResolution = true;
    int modeIndex = 2;
    QDateTime logStart; // null: no valid start time
    int startWeekday = 0;
    int plannedCount = kInstrumentLoggedCapacity;
    std::optional<QDateTime> batteryAlarm;
    std::vector<LoggedSample> logged;
    // Set once logging is requested: samples are then taken from logStart on,
    // at the interval, up to the planned count, as the clock passes them.
    bool loggingRuns = false;

    // Manual memory, entry 1 first.
    std::vector<ManualRecord> manual;
    std::optional<int> manualCountByte; // what the count query reports, when it differs from the entries

    // Live channels.
    ChannelWave live1, live2 { 22.0, 0.0, 60.0 };
    bool live1Missing = false, live2Missing = false;

    bool manualFull() const { return int(manual.size()) >= kInstrumentManualCapacity; }
};

// When and how the instrument misbehaves. A rule matches a request when every
// condition it sets holds; the first matching rule applies.
struct FaultRule {
    enum class Kind { Silence, BadChecksum, ErrorCode, Delay };
    Kind kind = Kind::Silence;
    int requestNumber = 0; // only the Nth request since the start (1-based); 0 any
    int every = 0; // only every Nth request; 0 any
    QByteArray command; // only this command ("RS1"); empty any
    int times = -1; // how many requests it may still affect; −1 without limit
    QByteArray errorCode = "A0012";
    int delayMs = 0;
};

struct Scenario {
    QString description;
    InstrumentState state;
    std::vector<FaultRule> faults;
};
