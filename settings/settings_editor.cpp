#include "settings/settings_editor.h"

#include "core/error.h"
#include "core/message_numbers.h"
#include "core/temperature.h"
#include "core/wait.h"
#include "link/commands.h"
#include "link/job_steps.h"
#include "link/status_jobs.h"
#include "link/transact.h"
#include "services/app_state.h"
#include "services/message_catalog.h"
#include "services/prompts.h"
#include "services/ui_hooks.h"

namespace {

constexpr int kPauseBetweenReadsMs = 300;
// The instrument needs this long after WS1 before an immediate start is accepted.
constexpr int kBeforeImmediateStartMs = 5000;
// A logging plan that runs until the memory is full.
constexpr int kMemoryFullCount = 10000;
// Logging mode indices written with the plan.
constexpr int kReservedModeIndex = 0;
constexpr int kImmediateModeIndex = 1;
// Recorder states in which a write may change a running or waiting log.
constexpr int kRecorderLogging = 4;
constexpr int kRecorderWaiting = 8;
// write() and writeAll(): the failure's message has been shown already.
constexpr int kAlreadyShown = -1;

// One exchange whose failure the caller reports: the number, 0 for success.
int Send(const QString &command)
{
    return Transact(command, kNoParameter, kStandardRetries, false);
}

int WeekdayOf(DateTime value)
{
    return value.date().dayOfWeek() % 7; // Sunday 0 .. Saturday 6
}

FocusField AlarmFocus(int channel, int index)
{
    return { FocusField::Kind::Alarm, channel, index };
}

} // namespace

SettingsEditor::SettingsEditor(SettingsWaits waits)
    : m_waits(std::move(waits))
{
    if (!m_waits.pause)
        m_waits.pause = [](int ms) { WaitMilliseconds(ms); };
    if (!m_waits.memoryClear)
        m_waits.memoryClear = WaitForSettingsTakeover;
}

void SettingsEditor::takeOpening(const InstrumentStatus &records)
{
    m_form = SettingsForm::forEditing(records.Settings, CurrentDateTime());
}

SettingsOpeningJob::SettingsOpeningJob(SettingsWaits waits, bool readAccess, QObject *parent)
    : SettingsAccessJob(parent)
    , m_waits(std::move(waits))
    , m_readAccess(readAccess)
{
}

LinkTask<> SettingsOpeningJob::run()
{
    if (m_readAccess) {
        co_await SettingsAccessJob::run();
        if (access() != SettingsAccess::Editable)
            co_return;
    }
    co_await readOpening();
}

LinkTask<> SettingsOpeningJob::readOpening()
{
    co_await request(Command::ReadSettings, kNoParameter);
    co_await pauseBetweenReads();
    setProgressValue(1);
    co_await request(Command::ReadControl, kNoParameter);
    co_await pauseBetweenReads();
    setProgressValue(2);
    co_await request(Command::ReadLogging, kNoParameter);
    co_await repairWeekday();
}

LinkTask<> SettingsOpeningJob::pauseBetweenReads()
{
    if (m_waits.pause)
        m_waits.pause(kPauseBetweenReadsMs);
    else
        co_await pause(kPauseBetweenReadsMs);
}

LinkTask<> SettingsOpeningJob::repairWeekday()
{
    InstrumentSettings &settings = records().Settings;
    // Without a valid clock there is no date for the weekday to agree with;
    // the operator sets the clock, and its weekday with it, through "設定".
    const std::optional<DateTime> clock = DateTime::fromInstrumentClock(
        settings.Year, settings.Month, settings.Day, settings.Hour, settings.Minute, settings.Second);
    if (!clock || settings.Weekday == WeekdayOf(*clock))
        co_return;
    settings.Weekday = WeekdayOf(*clock);
    co_await request(Command::WriteSettings, kNoParameter);
}

SettingsEditor::Check SettingsEditor::ValidateSettings(SettingsPart part)
{
    const auto fail = [](int message, FocusField focus = {}) {
        ShowMessage(message);
        return Check { false, focus };
    };
    if (part == SettingsPart::General) {
        if (!m_form.clock())
            return fail(MessageNumber::ClockInvalid, { FocusField::Kind::Clock });
        const int reversed[kChannelCount]
            = { MessageNumber::Ch1LimitsReversed, MessageNumber::Ch2LimitsReversed };
        for (int channel = 0; channel < kChannelCount; ++channel) {
            const auto &fields = m_form.alarms[size_t(channel)];
            // The resistance-thermometer pair is held to the same rule as the thermocouple pair.
            for (const int upper : { AlarmIndex::TcUpper, AlarmIndex::PtUpper }) {
                if (fields[size_t(upper)].value < fields[size_t(upper + 1)].value)
                    return fail(reversed[channel], AlarmFocus(channel, upper));
            }
        }
    } else {
        const std::optional<DateTime> start = m_form.start(), end = m_form.end();
        if (!start || !end)
            return fail(MessageNumber::ClockInvalid);
        if (*end < AddIntervals(*start, m_form.intervalText(), 1))
            return fail(MessageNumber::EndTooEarly);
        if (*end > m_form.memoryFullEnd)
            return fail(MessageNumber::EndBeyondMemoryFull);
    }
    LoggingPlan &plan = App().Status.Plan;
    plan.StartDateText = m_form.startDateText;
    plan.EndDateText = m_form.endDateText;
    plan.StartHour = m_form.startHour;
    plan.StartMinute = m_form.startMinute;
    plan.EndHour = m_form.endHour;
    plan.EndMinute = m_form.endMinute;
    plan.EndTimeKnown = true;
    return {};
}

void SettingsEditor::CheckRecorderState()
{
    if (const int result = Send(Command::ReadControl)) {
        ShowMessage(result);
        return;
    }
    const int state = App().Status.Recording.RecorderState;
    if (state == kRecorderLogging || state == kRecorderWaiting)
        ShowMessage(MessageNumber::RecorderBusy);
}

bool SettingsEditor::ApplyGeneralSettings(bool deferred)
{
    const std::optional<DateTime> clock = m_form.clock();
    if (!clock)
        return false;
    InstrumentStatus &status = App().Status;
    InstrumentSettings &s = status.Settings;
    s.clear();
    status.Recording.clear();
    const QDate date = clock->date();
    s.Year = date.year() % 100;
    s.Month = date.month();
    s.Day = date.day();
    s.Hour = clock->time().hour();
    s.Minute = clock->time().minute();
    s.Second = 0;
    s.Weekday = WeekdayOf(*clock);
    s.Ch1Sensor = SensorOfOption(m_form.sensorOption[0]);
    s.Ch2Sensor = SensorOfOption(m_form.sensorOption[1]);
    s.Resolution = m_form.resolution();
    s.OperatingMode = kRemoteOperatingMode;
    const auto &ch1 = m_form.alarms[0], &ch2 = m_form.alarms[1];
    s.Ch1TcUpper = ch1[AlarmIndex::TcUpper].value;
    s.Ch1TcLower = ch1[AlarmIndex::TcLower].value;
    s.Ch2TcUpper = ch2[AlarmIndex::TcUpper].value;
    s.Ch2TcLower = ch2[AlarmIndex::TcLower].value;
    s.Ch1PtUpper = ch1[AlarmIndex::PtUpper].value;
    s.Ch1PtLower = ch1[AlarmIndex::PtLower].value;
    s.Ch2PtUpper = ch2[AlarmIndex::PtUpper].value;
    s.Ch2PtLower = ch2[AlarmIndex::PtLower].value;
    status.Recording.ClearManualMemory = m_form.memoryOption == MemoryOption::Clear;
    if (deferred)
        return true;
    return Send(Command::WriteSettings) == 0 && Send(Command::WriteControl) == 0;
}

bool SettingsEditor::ApplyLoggingSettings(bool deferred)
{
    try {
        fillLoggingRecords();
    } catch (const AppError &error) {
        ShowMessage(error.number());
        return false;
    }
    if (deferred)
        return true;
    return Send(Command::WriteLogging) == 0 && Send(Command::WriteControl) == 0;
}

void SettingsEditor::fillLoggingRecords()
{
    Request(Command::ReadSettings, kNoParameter);
    InstrumentStatus &status = App().Status;
    const bool immediate = m_form.startOption == StartOption::Immediate;
    // The start of an immediate log is now, however long the writes before it took.
    m_form.followClock(CurrentDateTime());
    const std::optional<DateTime> start = m_form.start(), end = m_form.end();
    if (!start || !end)
        throw AppError(MessageNumber::InvalidArgument);
    if (!immediate && *start <= status.Settings.Clock)
        throw AppError(MessageNumber::StartNotAfterClock);

    status.Recording.clear();
    LoggingSetup &l = status.Logging;
    l.clear();
    l.IntervalText = m_form.intervalText();
    l.StartImmediately = immediate;
    l.ModeIndex = immediate ? kImmediateModeIndex : kReservedModeIndex;
    l.Resolution = m_form.resolution();
    const QDate date = start->date();
    l.StartYear = date.year();
    l.StartMonth = date.month();
    l.StartDay = date.day();
    l.StartWeekday = WeekdayOf(*start);
    l.StartHour = m_form.startHour;
    l.StartMinute = m_form.startMinute;
    l.StartSecond = 0;
    l.PlannedCount
        = *end == m_form.memoryFullEnd ? kMemoryFullCount : CountIntervals(*start, *end, l.IntervalText);
    status.Plan.IntervalIndex = m_form.intervalIndex;
    status.Plan.StartImmediately = immediate;
    status.Recording.LoggingRequest = true;
}

SettingsEditor::Outcome SettingsEditor::runCommand(
    SetCommand command, const std::function<void()> &writesBegin)
{
    Outcome outcome;
    try {
        RequirePortOpens();
        if (!confirm(command, outcome.focus))
            return outcome;
        if (writesBegin)
            writesBegin();
        const int result = write(command);
        if (result == kAlreadyShown)
            return outcome;
        if (result != 0)
            throw AppError(result);
        ShowMessage(MessageNumber::SettingsWritten);
        outcome.written = true;
    } catch (const AppError &error) {
        ShowMessage(error.number());
    }
    return outcome;
}

bool SettingsEditor::confirm(SetCommand command, FocusField &focus)
{
    const bool clearing = m_form.memoryOption == MemoryOption::Clear;
    const auto valid = [&](SettingsPart part) {
        const Check check = ValidateSettings(part);
        focus = check.focus;
        return check.ok;
    };
    int question = MessageNumber::ConfirmWrite;
    switch (command) {
    case SetCommand::General:
        if (!valid(SettingsPart::General))
            return false;
        if (!clearing)
            return true;
        question = MessageNumber::ConfirmGeneralAndClear;
        break;
    case SetCommand::Logging:
        if (!valid(SettingsPart::Logging))
            return false;
        CheckRecorderState();
        break;
    case SetCommand::All:
        if (!valid(SettingsPart::General) || !valid(SettingsPart::Logging))
            return false;
        CheckRecorderState();
        if (clearing)
            question = MessageNumber::ConfirmAllAndClear;
        break;
    }
    return AskMessage(question) == Answer::Yes;
}

int SettingsEditor::write(SetCommand command)
{
    switch (command) {
    case SetCommand::General:
        return ApplyGeneralSettings(false) ? 0 : MessageNumber::SettingsWriteFailed;
    case SetCommand::Logging:
        return ApplyLoggingSettings(false) ? 0 : MessageNumber::SettingsWriteFailed;
    case SetCommand::All:
        return writeAll();
    }
    return 0;
}

// The instrument takes the clearing first and needs its 13 seconds for it;
// the general settings follow, and the plan goes last so that its start is
// checked against the clock just written.
int SettingsEditor::writeAll()
{
    const bool clearing = m_form.memoryOption == MemoryOption::Clear;
    if (!ApplyGeneralSettings(true))
        return MessageNumber::SettingsWriteFailed;
    if (const int result = Send(Command::WriteControl))
        return result;
    if (clearing)
        m_waits.memoryClear();
    if (const int result = Send(Command::WriteSettings))
        return result;
    if (m_form.startOption == StartOption::Immediate)
        m_waits.pause(kBeforeImmediateStartMs);
    if (!ApplyLoggingSettings(true))
        return kAlreadyShown;
    if (const int result = Send(Command::WriteLogging))
        return result;
    return Send(Command::WriteControl);
}
