#pragma once

// What the settings window and the read-only settings view show, as plain
// values, and the rules that tie the fields together: the sensor options and
// the ranges they give the alarm fields, the fitting of alarm limits into
// their ranges, the reserved start and the memory-full end of logging.

#include "core/date_time.h"
#include "core/records.h"

#include <QString>

#include <array>
#include <optional>

// No option of a group is chosen (and no interval is selected).
inline constexpr int kNoOption = -1;

namespace SensorOption {
inline constexpr int R = 0, K = 1, T = 2;
inline constexpr int Count = 3;
} // namespace SensorOption

namespace ResolutionOption {
inline constexpr int Fine = 0, Coarse = 1; // 0.1, 1
}

namespace MemoryOption {
inline constexpr int Clear = 0, Keep = 1;
}

namespace StartOption {
inline constexpr int Immediate = 0, Reserved = 1;
}

// The four alarm fields of a channel, in the order of the window's field array.
namespace AlarmIndex {
inline constexpr int TcUpper = 0, TcLower = 1, PtUpper = 2, PtLower = 3;
inline constexpr int Count = 4;
inline constexpr bool isUpper(int index)
{
    return index == TcUpper || index == PtUpper;
}
} // namespace AlarmIndex

inline constexpr int kChannelCount = 2;
// The interval list offers the codes 0 ("5秒") to 14 ("24時間").
inline constexpr int kIntervalChoices = 15;
inline constexpr int kDefaultIntervalIndex = 4; // "1分"

struct FieldRange {
    double minimum = -9999;
    double maximum = 9999;
    bool contains(double value) const { return value >= minimum && value <= maximum; }
};

inline constexpr FieldRange kUnsetRange {};
inline constexpr FieldRange kPtRange { -200, 500 };
inline constexpr FieldRange kHourRange { 0, 23 };
inline constexpr FieldRange kMinuteRange { 0, 59 };

// The range of the thermocouple alarm fields for a sensor option (R, K, T).
FieldRange ThermocoupleRange(int sensorOption);
// "R" → 0, "K" → 1, "T" → 2; any other code ("Pt" included) → 1: the window offers no "Pt".
int SensorOptionOf(const QString &code);
// The sensor code of an option; empty when none is chosen.
QString SensorOfOption(int option);
// A limit outside its field's range becomes the range's maximum in an upper
// field and its minimum in a lower one; a limit inside stays.
double FitToRange(double value, FieldRange range, bool upperField);

// The clock field's text "yyyy/mm/dd hh:nn" of a date-time (seconds dropped).
QString ClockFieldText(DateTime value);

// The weekday the instrument keeps with a date: Sunday 0 .. Saturday 6.
inline int InstrumentWeekday(DateTime value)
{
    return value.date().dayOfWeek() % 7;
}

// Where the clock field's time comes from: the instrument's clock as read at
// opening (advancing with the computer's since then), the computer's clock, or
// nowhere once the operator typed a time of their own.
enum class ClockFollow { Instrument, Computer, Operator };

struct AlarmField {
    double value = 0;
    FieldRange range = kUnsetRange;
};

struct SettingsForm {
    QString clockText; // immTime, "yyyy/mm/dd hh:nn"; may hold an incomplete or invalid date-time
    int resolutionOption = kNoOption;
    int memoryOption = MemoryOption::Keep;
    std::array<int, kChannelCount> sensorOption { kNoOption, kNoOption };
    std::array<std::array<AlarmField, AlarmIndex::Count>, kChannelCount> alarms {};
    int intervalIndex = kNoOption;
    int startOption = StartOption::Reserved;
    QString startDateText; // "yyyy/mm/dd"
    int startHour = 0, startMinute = 0;
    QString endDateText;
    int endHour = 0, endMinute = 0;
    // The end of logging when the memory fills: start + 9999 intervals, seconds dropped.
    DateTime memoryFullEnd;
    ClockFollow clockFollow = ClockFollow::Instrument;
    // How far the instrument's clock was ahead of the computer's at opening.
    qint64 instrumentClockLead = 0;

    // The form as the settings window opens on these settings at time now:
    // the instrument's clock (now when it is not a valid date), sensors,
    // resolution, fitted alarm limits, "しない", "1分", a reserved start
    // ten minutes from now and the memory-full end of that start.
    static SettingsForm forEditing(const InstrumentSettings &settings, DateTime now);
    // The form as the read-only view shows the status records at time now.
    static SettingsForm forViewing(const InstrumentStatus &status, DateTime now);

    // Chooses a channel's sensor; its thermocouple fields take the sensor's
    // range, and a limit that no longer fits takes the range's end.
    void selectSensor(int channel, int option);
    // Puts the eight limits into their fields, each fitted into its field's range.
    void putAlarmLimits(const InstrumentSettings &settings);
    // These change what the memory-full end starts from, so each recomputes the end.
    void selectInterval(int index, DateTime now);
    void selectStartOption(int option, DateTime now);
    void setStart(const QString &dateText, int hour, int minute, DateTime now);
    // For an immediate start, the start fields follow the clock.
    void followClock(DateTime now);
    // One tick of the window's clock at now: the clock field follows its clock
    // and, for an immediate start, the start fields follow the computer's.
    void tick(DateTime now);
    // "パソコンの時計に合わせる": the clock field shows and follows the computer's clock.
    void syncClock(DateTime now);
    // The operator typed text into the clock field; it is kept from then on.
    void typeClock(const QString &text);
    // Sets the end fields and memoryFullEnd from the start and the interval.
    void recomputeEnd(DateTime now);
    void setEnd(DateTime end);

    QString intervalText() const;
    // Nothing while the date text, hour or minute does not form a valid date-time.
    std::optional<DateTime> clock() const { return DateTime::fromText(clockText); }
    std::optional<DateTime> start() const;
    std::optional<DateTime> end() const;
    double resolution() const;
};

// What the read-only view shows, one "label=value" line per field, labelled
// with the view's own captions.
QStringList SettingsViewLines(const SettingsForm &form);
