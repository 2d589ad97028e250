/*
 * Carries one write command from its field checks to its closing message. The fields are checked
 * at construction, and the outcome decides how much the check job reads and whether confirm() lets
 * the command go on. Then nextWrite() works as a small state machine: it looks at the result of
 * the job it gave last, stops on failure, and otherwise starts the following one. The caller must
 * finish each job before asking for the next step, because results are read from the job objects
 * held here.
 */
#include "settings/settings_command.h"

#include "core/message_numbers.h"
#include "core/temperature.h"
#include "link/job_labels.h"
#include "link/status_jobs.h"
#include "services/message_catalog.h"
#include "settings/settings_write_jobs.h"

namespace {

FocusField AlarmFocus(int channel, int index)
{
    return { FocusField::Kind::Alarm, channel, index };
}

// Stops at the first fault: the clock, then channel by channel the thermocouple pair before the
// resistance pair.
FieldCheck CheckGeneralFields(const SettingsForm &form)
{
    if (!form.clock())
        return { MessageNumber::ClockInvalid, { FocusField::Kind::Clock } };
    const int reversed[kChannelCount]
        = { MessageNumber::Ch1LimitsReversed, MessageNumber::Ch2LimitsReversed };
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const auto &fields = form.alarms[size_t(channel)];
        // The resistance-thermometer pair is held to the same rule as the thermocouple pair.
        for (const int upper : { AlarmIndex::TcUpper, AlarmIndex::PtUpper }) {
            // Relies on each lower limit standing directly after its upper one in AlarmIndex.
            // Equal limits pass; an upper limit of 50 with a lower one of 60 fails.
            if (fields[size_t(upper)].value < fields[size_t(upper + 1)].value)
                return { reversed[channel], AlarmFocus(channel, upper) };
        }
    }
    return {};
}

FieldCheck CheckLoggingFields(const SettingsForm &form)
{
    const std::optional<DateTime> start = form.start(), end = form.end();
    if (!start || !end)
        return { MessageNumber::ClockInvalid, {} };
    // The end must leave room for at least one interval. With a start at 10:00 and a ten-minute
    // interval, 10:10 passes and 10:09 does not.
    if (*end < AddIntervals(*start, form.intervalText(), 1))
        return { MessageNumber::EndTooEarly, {} };
    // An end exactly at the memory-full time is still accepted.
    if (*end > form.memoryFullEnd)
        return { MessageNumber::EndBeyondMemoryFull, {} };
    return {};
}

SettingsWrites FirstWrites(SetCommand command)
{
    switch (command) {
    case SetCommand::General:
        return SettingsWrites::General;
    case SetCommand::Logging:
        return SettingsWrites::Logging;
    case SetCommand::All:
        break;
    }
    return SettingsWrites::Control;
}

// The fields the command writes, the general settings first.
FieldCheck CheckCommandFields(const SettingsForm &form, SetCommand command)
{
    if (command != SetCommand::Logging) {
        // For General this result is final, good or bad. For All a fault ends the check here, and
        // a pass goes on to the logging fields.
        if (const FieldCheck general = CheckGeneralFields(form);
            !general.ok() || command == SetCommand::General)
            return general;
    }
    return CheckLoggingFields(form);
}

} // namespace

FieldCheck CheckFields(const SettingsForm &form, SettingsPart part)
{
    return part == SettingsPart::General ? CheckGeneralFields(form) : CheckLoggingFields(form);
}

SettingsCommand::SettingsCommand(SetCommand command, SettingsForm &form, SettingsWaits waits)
    : m_command(command)
    , m_form(form)
    , m_waits(std::move(waits))
    , m_fields(CheckCommandFields(form, command))
{
}

// Defined here because the unique_ptr members need the complete job types to delete them, and the
// header only declares those types.
SettingsCommand::~SettingsCommand() = default;

LinkJob &SettingsCommand::checkJob()
{
    // The flag asks for the recorder reading. The job is kept as a member because confirm() reads
    // its findings afterwards.
    m_check = std::make_unique<SettingsCheckJob>(m_command != SetCommand::General && m_fields.ok());
    return *m_check;
}

bool SettingsCommand::confirm()
{
    if (!tellCheck())
        return false;
    const int asked = question();
    return asked == 0 || AskMessage(asked) == Answer::Yes;
}

// What the check found, in the order the command meets it; false when the
// command stops there.
bool SettingsCommand::tellCheck()
{
    // The link failure is told before a field fault, so only one reason is shown when both exist.
    // checkJob() must have been called, or m_check is null.
    if (const int failure = m_check->result()) {
        ShowMessage(failure);
        return false;
    }
    if (!m_fields.ok()) {
        ShowMessage(m_fields.message);
        m_outcome.focus = m_fields.focus;
        return false;
    }
    // Neither stops the command: the operator decides at the question.
    if (const int failure = m_check->recorderReadFailure())
        ShowMessage(failure);
    if (m_check->recorderBusy())
        ShowMessage(MessageNumber::RecorderBusy);
    return true;
}

// The question before the writes; 0 for general settings that keep the memory.
int SettingsCommand::question() const
{
    switch (m_command) {
    case SetCommand::General:
        return clearing() ? MessageNumber::ConfirmGeneralAndClear : 0;
    case SetCommand::Logging:
        break;
    case SetCommand::All:
        return clearing() ? MessageNumber::ConfirmAllAndClear : MessageNumber::ConfirmWrite;
    }
    return MessageNumber::ConfirmWrite;
}

bool SettingsCommand::clearing() const
{
    return m_form.memoryOption == MemoryOption::Clear;
}

SettingsCommand::Step SettingsCommand::nextWrite()
{
    // A failed job stays in m_current, which is where tellEnd() finds the failure. On the first
    // call m_current is null and the test is skipped.
    if (m_current && m_current->result() != JobResult::Success)
        return {};
    switch (m_next) {
    case NextWrite::First:
        // All goes through three stages, control record first; General and Logging end after this
        // one write.
        m_next = m_command == SetCommand::All ? NextWrite::MemoryClear : NextWrite::None;
        return startWrite(FirstWrites(m_command));
    case NextWrite::MemoryClear:
        m_next = NextWrite::SettingsAndPlan;
        // The instrument clears when the control record just written says so.
        if (m_write->records().Recording.ClearManualMemory) {
            // m_write is left in place during the wait, since the next stage still takes its
            // records.
            m_takeover = std::make_unique<SettingsTakeoverJob>(MemoryClearSecondLength(m_waits));
            m_current = m_takeover.get();
            return { m_current, JobLabel::SettingsWrite };
        }
        // With nothing to clear, the same call goes straight on to the next write; an empty step
        // here would end the command early.
        [[fallthrough]];
    case NextWrite::SettingsAndPlan:
        m_next = NextWrite::None;
        return startWrite(SettingsWrites::SettingsAndPlan, m_write->records());
    case NextWrite::None:
        break;
    }
    return {};
}

SettingsCommand::Step SettingsCommand::startWrite(SettingsWrites writes, const InstrumentStatus &records)
{
    // The new job is constructed before the assignment destroys the old one, so records may still
    // refer into the old job during construction. A job pointer from an earlier write step is dead
    // after this.
    m_write = std::make_unique<SettingsWriteJob>(writes, m_form, m_waits, records);
    m_current = m_write.get();
    return { m_current, QString() };
}

void SettingsCommand::tellEnd()
{
    // At least one call of nextWrite() must have come before.
    Q_ASSERT(m_current);
    if (const int failure = m_current->result()) {
        tellFailure(failure);
        return;
    }
    ShowMessage(MessageNumber::SettingsWritten);
    m_outcome.written = true;
}

// "全て設定" tells the failure itself; the other two say that the writing
// failed, after a plan's own failure.
void SettingsCommand::tellFailure(int failure) const
{
    if (m_command == SetCommand::All) {
        ShowMessage(failure);
        return;
    }
    if (m_write->failedPreparingPlan())
        ShowMessage(failure);
    ShowMessage(MessageNumber::SettingsWriteFailed);
}

SettingsCommand::Outcome SettingsCommand::run(const JobRunner &runJob)
{
    runJob(checkJob(), QString());
    // A refusal returns here with written still false and, after a failed field check, the focus
    // to set.
    if (!confirm())
        return outcome();
    for (Step step = nextWrite(); step.job; step = nextWrite())
        runJob(*step.job, step.progressLabel);
    tellEnd();
    return outcome();
}
