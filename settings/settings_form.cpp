/*
 * Holds the rules by which the settings fields depend on each other, free of widgets. A form is
 * filled from instrument records for editing or viewing, and changes then go through methods that
 * keep it consistent: a sensor refits its alarm limits, and a new start or interval recomputes the
 * end. Time enters as an argument, and tick() lets the clock and an immediate start follow it.
 * Dates are kept as text beside separate hours and minutes, so start() and end() can fail while
 * the operator is still typing.
 */
#include "settings/settings_form.h"

#include "core/temperature.h"
#include "settings/settings_texts.h"

#include <QStringList>

namespace {

// The memory holds this many intervals after the first sample.
constexpr int kIntervalsToMemoryFull = 9999;
// The reserved start the window proposes lies this far ahead of the computer's clock.
constexpr qint64 kProposedStartLeadSeconds = 10 * 60;
constexpr double kFineResolution = 0.1;
constexpr double kCoarseResolution = 1.0;

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// Takes a time back to its full minute: 10:03:45 becomes 10:03:00.
DateTime DropSeconds(DateTime value)
{
    return value.addSeconds(-value.time().second());
}

std::optional<DateTime> FieldsDateTime(const QString &dateText, int hour, int minute)
{
    // A time without its date would read as a time on the zero date.
    const std::optional<DateTime> date = DateTime::fromText(dateText);
    // The slash test is what turns away a text holding just a time. Hour and minute are checked
    // too, or 25 hours would silently run into the next day.
    if (!date || !dateText.contains(QLatin1Char('/')) || !kHourRange.contains(hour)
        || !kMinuteRange.contains(minute))
        return std::nullopt;
    return date->addSeconds(hour * 3600 + minute * 60);
}

// Compares exactly, which works for values equal to these constants; any other resolution leaves
// no option selected.
int ResolutionOptionOf(double resolution)
{
    if (resolution == kFineResolution)
        return ResolutionOption::Fine;
    if (resolution == kCoarseResolution)
        return ResolutionOption::Coarse;
    return kNoOption;
}

// The inner order must be that of AlarmIndex, because putAlarmLimits() copies by index.
std::array<std::array<double, AlarmIndex::Count>, kChannelCount> AlarmLimitsOf(const InstrumentSettings &s)
{
    return { { { s.Ch1TcUpper, s.Ch1TcLower, s.Ch1PtUpper, s.Ch1PtLower },
        { s.Ch2TcUpper, s.Ch2TcLower, s.Ch2PtUpper, s.Ch2PtLower } } };
}

// Has to run before putAlarmLimits(), which fits each value to the range its field has at that
// moment.
void GivePtRange(SettingsForm &form)
{
    for (auto &channel : form.alarms) {
        channel[AlarmIndex::PtUpper].range = kPtRange;
        channel[AlarmIndex::PtLower].range = kPtRange;
    }
}

QString OptionCaption(int option, const auto &captions)
{
    // An option outside the list, such as an unselected one, gives an empty caption.
    return option >= 0 && option < int(captions.size()) ? captions[size_t(option)] : QString();
}

QString FieldsText(const QString &dateText, int hour, int minute)
{
    // Hour 9 and minute 5 are written as 09:05. The date text is taken as it stands, even when
    // empty.
    return dateText + QLatin1Char(' ') + TwoDigits(hour) + QLatin1Char(':') + TwoDigits(minute);
}

} // namespace

FieldRange ThermocoupleRange(int sensorOption)
{
    switch (sensorOption) {
    case SensorOption::R:
        return { 0, 1760 };
    case SensorOption::K:
        return { -200, 1370 };
    case SensorOption::T:
        return { -200, 400 };
    default:
        return kUnsetRange;
    }
}

// A code that is neither R nor T counts as K, so an unknown sensor in the records appears as K in
// the form.
int SensorOptionOf(const QString &code)
{
    if (code == Sensor::R)
        return SensorOption::R;
    if (code == Sensor::T)
        return SensorOption::T;
    return SensorOption::K;
}

QString SensorOfOption(int option)
{
    switch (option) {
    case SensorOption::R:
        return Sensor::R;
    case SensorOption::K:
        return Sensor::K;
    case SensorOption::T:
        return Sensor::T;
    default:
        return QString();
    }
}

// A value out of range goes to the limit belonging to its field, not to the nearest one. In the K
// range of -200 to 1370 an upper limit of -300 becomes 1370, and a lower limit of 1500 becomes
// -200.
double FitToRange(double value, FieldRange range, bool upperField)
{
    if (range.contains(value))
        return value;
    return upperField ? range.maximum : range.minimum;
}

QString ClockFieldText(DateTime value)
{
    const QTime time = value.time();
    return FieldsText(value.toDateText(), time.hour(), time.minute());
}

SettingsForm SettingsForm::forEditing(const InstrumentSettings &settings, DateTime now)
{
    SettingsForm form;
    GivePtRange(form);
    const std::optional<DateTime> clock = DateTime::fromInstrumentClock(
        settings.Year, settings.Month, settings.Day, settings.Hour, settings.Minute, settings.Second);
    form.clockText = ClockFieldText(clock.value_or(now));
    // The lead is positive when the instrument is ahead: instrument 10:05 and computer 10:00 give
    // 300 seconds, which tick() adds to later times. An unreadable clock gives 0, so the field
    // shows computer time.
    form.instrumentClockLead = now.secondsTo(clock.value_or(now));
    form.selectSensor(0, SensorOptionOf(settings.Ch1Sensor));
    form.selectSensor(1, SensorOptionOf(settings.Ch2Sensor));
    form.resolutionOption = ResolutionOptionOf(settings.Resolution);
    // Must follow both selectSensor() calls, which set the thermocouple ranges the limits are
    // fitted to.
    form.putAlarmLimits(settings);
    form.memoryOption = MemoryOption::Keep;
    form.intervalIndex = kDefaultIntervalIndex;
    form.startOption = StartOption::Reserved;
    const DateTime start = now.addSeconds(kProposedStartLeadSeconds);
    // Comes last because it computes the end from the interval and start option set above. The
    // proposed start loses its seconds: 10:00:20 leads to 10:10.
    form.setStart(start.toDateText(), start.time().hour(), start.time().minute(), now);
    return form;
}

SettingsForm SettingsForm::forViewing(const InstrumentStatus &status, DateTime now)
{
    const InstrumentSettings &settings = status.Settings;
    const LoggingPlan &plan = status.Plan;
    SettingsForm form;
    GivePtRange(form);
    // An unreadable clock leaves the clock field empty; the rest is still shown.
    if (const std::optional<DateTime> clock = DateTime::fromInstrumentClock(
            settings.Year, settings.Month, settings.Day, settings.Hour, settings.Minute, settings.Second))
        form.clockText = ClockFieldText(*clock);
    // This view shows the sensors without giving their ranges to the alarm fields.
    form.sensorOption = { SensorOptionOf(settings.Ch1Sensor), SensorOptionOf(settings.Ch2Sensor) };
    form.resolutionOption = ResolutionOptionOf(settings.Resolution);
    form.putAlarmLimits(settings);
    form.memoryOption = status.Recording.ClearManualMemory ? MemoryOption::Clear : MemoryOption::Keep;
    form.startDateText = plan.StartDateText;
    form.endDateText = plan.EndDateText;
    form.startHour = plan.StartHour;
    form.startMinute = plan.StartMinute;
    form.endHour = plan.EndHour;
    form.endMinute = plan.EndMinute;
    // A stored index outside the choices becomes no selection, which keeps later lookups inside
    // the list.
    form.intervalIndex
        = plan.IntervalIndex >= 0 && plan.IntervalIndex < kIntervalChoices ? plan.IntervalIndex : kNoOption;
    form.startOption = plan.StartImmediately ? StartOption::Immediate : StartOption::Reserved;
    // A known end is shown as stored. Otherwise it is computed from the plan fields, which must be
    // filled by now; this also changes a missing interval to index 0.
    if (!plan.EndTimeKnown)
        form.recomputeEnd(now);
    return form;
}

void SettingsForm::selectSensor(int channel, int option)
{
    sensorOption[size_t(channel)] = option;
    const FieldRange range = ThermocoupleRange(option);
    for (const int index : { AlarmIndex::TcUpper, AlarmIndex::TcLower }) {
        AlarmField &field = alarms[size_t(channel)][size_t(index)];
        field.range = range;
        // Limits already entered are refitted at once. Going from K to T turns an upper limit of
        // 500 into 400, while one of 300 stays.
        field.value = FitToRange(field.value, range, AlarmIndex::isUpper(index));
    }
}

void SettingsForm::putAlarmLimits(const InstrumentSettings &settings)
{
    const auto limits = AlarmLimitsOf(settings);
    for (size_t channel = 0; channel < kChannelCount; ++channel) {
        for (size_t index = 0; index < AlarmIndex::Count; ++index) {
            AlarmField &field = alarms[channel][index];
            field.value = FitToRange(limits[channel][index], field.range, AlarmIndex::isUpper(int(index)));
        }
    }
}

void SettingsForm::selectInterval(int index, DateTime now)
{
    intervalIndex = index;
    recomputeEnd(now);
}

void SettingsForm::selectStartOption(int option, DateTime now)
{
    startOption = option;
    if (option == StartOption::Immediate) {
        // An immediate start takes the computer's time; the clock field shows the same.
        if (clockFollow == ClockFollow::Instrument)
            clockFollow = ClockFollow::Computer;
        startDateText = now.toDateText();
        startHour = now.time().hour();
        startMinute = now.time().minute();
    }
    // Needed for a reserved start as well, since the end is then counted from the start fields and
    // no longer from now.
    recomputeEnd(now);
}

void SettingsForm::setStart(const QString &dateText, int hour, int minute, DateTime now)
{
    startDateText = dateText;
    startHour = hour;
    startMinute = minute;
    recomputeEnd(now);
}

void SettingsForm::followClock(DateTime now)
{
    if (startOption != StartOption::Immediate)
        return;
    const QString date = now.toDateText();
    const int hour = now.time().hour(), minute = now.time().minute();
    // The fields hold whole minutes, so nothing is recomputed until the minute changes, however
    // often tick() is called.
    if (date == startDateText && hour == startHour && minute == startMinute)
        return;
    // The end moves with the clock only while it is the memory-full end; an
    // end the operator chose is not taken away from under them.
    const bool endIsMemoryFull = end() == memoryFullEnd;
    const SettingsForm before = *this;
    setStart(date, hour, minute, now);
    if (!endIsMemoryFull) {
        // Only the end fields are put back. memoryFullEnd keeps its new value, so the later check
        // measures the operator's end against the current limit.
        endDateText = before.endDateText;
        endHour = before.endHour;
        endMinute = before.endMinute;
    }
}

void SettingsForm::tick(DateTime now)
{
    switch (clockFollow) {
    case ClockFollow::Instrument:
        // The lead keeps the instrument's offset while time runs: with a lead of 300 seconds,
        // 10:00 on the computer is shown as 10:05.
        clockText = ClockFieldText(now.addSeconds(instrumentClockLead));
        break;
    case ClockFollow::Computer:
        clockText = ClockFieldText(now);
        break;
    case ClockFollow::Operator:
        break;
    }
    // Runs in all three clock modes, because an immediate start follows the computer's time even
    // when the clock field was typed.
    followClock(now);
}

void SettingsForm::syncClock(DateTime now)
{
    clockFollow = ClockFollow::Computer;
    clockText = ClockFieldText(now);
}

void SettingsForm::typeClock(const QString &text)
{
    clockFollow = ClockFollow::Operator;
    clockText = text;
}

void SettingsForm::recomputeEnd(DateTime now)
{
    if (intervalIndex == kNoOption)
        intervalIndex = 0;
    // An incomplete start leaves the previous end and memoryFullEnd standing.
    if (!kHourRange.contains(startHour) || !kMinuteRange.contains(startMinute))
        return;
    DateTime base = now;
    if (startOption != StartOption::Immediate) {
        const std::optional<DateTime> reserved = start();
        if (!reserved)
            return;
        base = *reserved;
    }
    // At one-minute intervals, 9999 of them from 2024/05/01 00:00 reach 2024/05/07 22:39. The
    // seconds are dropped because the end fields hold none; otherwise end() would not equal
    // memoryFullEnd and followClock() would take the end for one chosen by the operator.
    memoryFullEnd = DropSeconds(AddIntervals(base, intervalText(), kIntervalsToMemoryFull));
    setEnd(memoryFullEnd);
}

void SettingsForm::setEnd(DateTime end)
{
    endDateText = end.toDateText();
    endHour = end.time().hour();
    endMinute = end.time().minute();
}

QString SettingsForm::intervalText() const
{
    return intervalIndex >= 0 && intervalIndex < kIntervalChoices ? IntervalText(intervalIndex) : QString();
}

std::optional<DateTime> SettingsForm::start() const
{
    return FieldsDateTime(startDateText, startHour, startMinute);
}

std::optional<DateTime> SettingsForm::end() const
{
    return FieldsDateTime(endDateText, endHour, endMinute);
}

double SettingsForm::resolution() const
{
    if (resolutionOption == ResolutionOption::Fine)
        return kFineResolution;
    if (resolutionOption == ResolutionOption::Coarse)
        return kCoarseResolution;
    // Zero means no resolution is selected, the counterpart of kNoOption in ResolutionOptionOf().
    return 0;
}

// Writes the form as "label=value" lines in a fixed order, without changing it. Missing choices
// leave the part after the equals sign empty, so the number of lines stays the same.
QStringList SettingsViewLines(const SettingsForm &form)
{
    using namespace SettingsText;
    QStringList lines;
    const auto add
        = [&](const QString &label, const QString &value) { lines << label + QLatin1Char('=') + value; };
    const QString space = QStringLiteral(" ");
    add(Clock, form.clockText);
    add(Resolution, OptionCaption(form.resolutionOption, ResolutionOptions));
    add(Clear, OptionCaption(form.memoryOption, MemoryOptions));
    for (size_t channel = 0; channel < kChannelCount; ++channel)
        add(Thermocouple + space + Channels[channel],
            OptionCaption(form.sensorOption[channel], SensorOptions));
    // Pairs each heading with the index of its upper limit; the lower limit is read from the index
    // after it. Both thermocouple channels come before the resistance ones.
    for (const auto &[heading, upper] :
        { std::pair { Thermocouple, AlarmIndex::TcUpper }, std::pair { Resistance, AlarmIndex::PtUpper } }) {
        for (size_t channel = 0; channel < kChannelCount; ++channel) {
            const auto &fields = form.alarms[channel];
            const QString label = heading + space + Warn + space + Channels[channel] + space;
            // One decimal is always written, so 5 appears as 5.0 whatever resolution is selected.
            add(label + Upper, QString::number(fields[size_t(upper)].value, 'f', 1));
            add(label + Lower, QString::number(fields[size_t(upper + 1)].value, 'f', 1));
        }
    }
    add(Interval, form.intervalText());
    add(Logging, OptionCaption(form.startOption, StartOptions));
    add(Start, FieldsText(form.startDateText, form.startHour, form.startMinute));
    add(End, FieldsText(form.endDateText, form.endHour, form.endMinute));
    return lines;
}
