/*
 * Carries out the exchanges of a write command: a check job first, then write jobs that turn the
 * form into the records the instrument takes. The fill functions clear a record before they set
 * its fields, and the requests after them send what records() holds. Jobs of one command pass data
 * on through the records given to the constructor. A form that cannot be used makes a fill
 * function throw AppError, which happens before the write that would have sent it.
 */
#include "settings/settings_write_jobs.h"

#include "core/error.h"
#include "core/message_numbers.h"
#include "core/temperature.h"
#include "link/commands.h"
#include "link/status_jobs.h"

namespace {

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

// InstrumentSettings and RecordingControl from the form; 533 without a valid clock.
void FillGeneralRecords(const SettingsForm &form, InstrumentStatus &records)
{
    // The clock is tested before anything is cleared, so a form without a valid clock leaves the
    // records as they were.
    const std::optional<DateTime> clock = form.clock();
    if (!clock)
        throw AppError(MessageNumber::SettingsWriteFailed);
    InstrumentSettings &s = records.Settings;
    s.clear();
    records.Recording.clear();
    const QDate date = clock->date();
    // Two digits of the year are kept: 2024 is stored as 24.
    s.Year = date.year() % 100;
    s.Month = date.month();
    s.Day = date.day();
    s.Hour = clock->time().hour();
    s.Minute = clock->time().minute();
    // The clock is written to the minute, so 10:00:42 would be stored as 10:00:00.
    s.Second = 0;
    s.Weekday = InstrumentWeekday(*clock);
    s.Ch1Sensor = SensorOfOption(form.sensorOption[0]);
    s.Ch2Sensor = SensorOfOption(form.sensorOption[1]);
    s.Resolution = form.resolution();
    s.OperatingMode = kRemoteOperatingMode;
    const auto &ch1 = form.alarms[0], &ch2 = form.alarms[1];
    s.Ch1TcUpper = ch1[AlarmIndex::TcUpper].value;
    s.Ch1TcLower = ch1[AlarmIndex::TcLower].value;
    s.Ch2TcUpper = ch2[AlarmIndex::TcUpper].value;
    s.Ch2TcLower = ch2[AlarmIndex::TcLower].value;
    s.Ch1PtUpper = ch1[AlarmIndex::PtUpper].value;
    s.Ch1PtLower = ch1[AlarmIndex::PtLower].value;
    s.Ch2PtUpper = ch2[AlarmIndex::PtUpper].value;
    s.Ch2PtLower = ch2[AlarmIndex::PtLower].value;
    records.Recording.ClearManualMemory = form.memoryOption == MemoryOption::Clear;
}

void FillPlan(const SettingsForm &form, LoggingPlan &plan)
{
    plan.StartDateText = form.startDateText;
    plan.EndDateText = form.endDateText;
    plan.StartHour = form.startHour;
    plan.StartMinute = form.startMinute;
    plan.EndHour = form.endHour;
    plan.EndMinute = form.endMinute;
    plan.EndTimeKnown = true;
    plan.IntervalIndex = form.intervalIndex;
    plan.StartImmediately = form.startOption == StartOption::Immediate;
}

// RecordingControl, LoggingSetup and the plan from the form, checked against
// the instrument's clock just read into records.
void FillLoggingRecords(SettingsForm &form, InstrumentStatus &records)
{
    const bool immediate = form.startOption == StartOption::Immediate;
    // The start of an immediate log is now, however long the writes before it took.
    form.followClock(CurrentDateTime());
    const std::optional<DateTime> start = form.start(), end = form.end();
    if (!start || !end)
        throw AppError(MessageNumber::InvalidArgument);
    // A start equal to the clock is refused too: with the clock at 10:00:00 a start at 10:00 fails
    // and one at 10:01 passes. An immediate start skips this test, as it is the present time.
    if (!immediate && *start <= records.Settings.Clock)
        throw AppError(MessageNumber::StartNotAfterClock);

    // The record may still hold what an earlier control write filled in, such as
    // ClearManualMemory. It is cleared so that the next WS2 carries the logging request without
    // it.
    records.Recording.clear();
    LoggingSetup &l = records.Logging;
    l.clear();
    l.IntervalText = form.intervalText();
    l.StartImmediately = immediate;
    l.ModeIndex = immediate ? kImmediateModeIndex : kReservedModeIndex;
    l.Resolution = form.resolution();
    const QDate date = start->date();
    l.StartYear = date.year();
    l.StartMonth = date.month();
    l.StartDay = date.day();
    l.StartWeekday = InstrumentWeekday(*start);
    l.StartHour = form.startHour;
    l.StartMinute = form.startMinute;
    l.StartSecond = 0;
    // An end equal to form.memoryFullEnd stands for no chosen end and gives the fixed count of
    // 10000; another end is turned into the number of intervals after the start.
    l.PlannedCount
        = *end == form.memoryFullEnd ? kMemoryFullCount : CountIntervals(*start, *end, l.IntervalText);
    FillPlan(form, records.Plan);
    records.Recording.LoggingRequest = true;
}

} // namespace

SettingsCheckJob::SettingsCheckJob(bool readRecorderState, QObject *parent)
    : LinkJob(parent)
    , m_readRecorderState(readRecorderState)
{
}

bool SettingsCheckJob::recorderBusy() const
{
    const int state = records().Recording.RecorderState;
    // After a failed read the state is not judged and the recorder counts as not busy. The codes
    // are compared whole, not as bits, so 12 would match neither 4 nor 8.
    return m_recorderReadFailure == 0 && (state == kRecorderLogging || state == kRecorderWaiting);
}

LinkTask<> SettingsCheckJob::run()
{
    requirePortOpens();
    if (!m_readRecorderState)
        co_return;
    const ExchangeRequest readControl { Command::ReadControl, kNoParameter };
    // The failure number is stored and not thrown, so the job goes on to its normal end and the
    // command can continue.
    m_recorderReadFailure = co_await exchange(readControl);
}

SettingsWriteJob::SettingsWriteJob(SettingsWrites writes, SettingsForm &form, SettingsWaits waits,
    const InstrumentStatus &records, QObject *parent)
    : LinkJob(parent)
    , m_writes(writes)
    , m_form(form)
    , m_waits(std::move(waits))
{
    // The parameter hides the method of the same name, so this-> is needed to reach the job's own
    // records.
    this->records() = records;
}

LinkTask<> SettingsWriteJob::run()
{
    switch (m_writes) {
    case SettingsWrites::General:
        FillGeneralRecords(m_form, records());
        co_await request(Command::WriteSettings, kNoParameter);
        co_await request(Command::WriteControl, kNoParameter);
        break;
    case SettingsWrites::Logging:
        co_await preparePlan();
        co_await writePlan();
        break;
    case SettingsWrites::Control:
        FillGeneralRecords(m_form, records());
        co_await request(Command::WriteControl, kNoParameter);
        break;
    case SettingsWrites::SettingsAndPlan:
        // WS1 sends the records as the constructor received them, with no fill before it. They
        // have to come from the Control job of the same command.
        co_await request(Command::WriteSettings, kNoParameter);
        if (m_form.startOption == StartOption::Immediate) {
            const int beforeStartMs = PauseLength(m_waits, kBeforeImmediateStartMs);
            co_await pause(beforeStartMs);
        }
        co_await preparePlan();
        co_await writePlan();
        break;
    }
}

// A failure on the way out of here is the plan's: the flag stays set.
LinkTask<> SettingsWriteJob::preparePlan()
{
    // Set before RS1 and cleared after the fill, so a throw from either leaves it true, while a
    // failure in writePlan finds it false.
    m_preparingPlan = true;
    co_await request(Command::ReadSettings, kNoParameter);
    FillLoggingRecords(m_form, records());
    m_preparingPlan = false;
}

LinkTask<> SettingsWriteJob::writePlan()
{
    // WS3 hands over the plan first; the WS2 after it carries the LoggingRequest that asks for the
    // logging.
    co_await request(Command::WriteLogging, kNoParameter);
    co_await request(Command::WriteControl, kNoParameter);
}
