/*
 * Keeps the form being edited and creates the commands that write it, and defines the job that
 * reads the instrument when the window opens. The job's records go through takeOpening() into the
 * form, which the commands then use by reference. The opening job runs its exchanges strictly in
 * sequence, each co_await finishing before the next request.
 */
#include "settings/settings_editor.h"

#include "link/commands.h"

namespace {

constexpr int kPauseBetweenReadsMs = 300;

} // namespace

SettingsEditor::SettingsEditor(SettingsWaits waits)
    : m_waits(std::move(waits))
{
}

void SettingsEditor::takeOpening(const InstrumentStatus &records)
{
    m_form = SettingsForm::forEditing(records.Settings, CurrentDateTime());
}

std::unique_ptr<SettingsCommand> SettingsEditor::command(SetCommand command)
{
    // The command keeps a reference to m_form, so this editor must outlive it.
    return std::make_unique<SettingsCommand>(command, m_form, m_waits);
}

SettingsCommand::Outcome SettingsEditor::runCommand(
    SetCommand command, const SettingsCommand::JobRunner &runJob)
{
    return SettingsCommand(command, m_form, m_waits).run(runJob);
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
        // Without editable settings the job ends here, before any of the opening reads.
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
    // The 300 ms go through PauseLength, so the waits given at construction have a say in the real
    // pause.
    const int ms = PauseLength(m_waits, kPauseBetweenReadsMs);
    co_await pause(ms);
}

LinkTask<> SettingsOpeningJob::repairWeekday()
{
    InstrumentSettings &settings = records().Settings;
    // Without a valid clock there is no date for the weekday to agree with;
    // the operator sets the clock, and its weekday with it, through "設定".
    const std::optional<DateTime> clock = DateTime::fromInstrumentClock(
        settings.Year, settings.Month, settings.Day, settings.Hour, settings.Minute, settings.Second);
    // A weekday that already agrees causes no write to the instrument.
    if (!clock || settings.Weekday == InstrumentWeekday(*clock))
        co_return;
    // The record is corrected before the write is requested, so it agrees with its own clock
    // afterwards too.
    settings.Weekday = InstrumentWeekday(*clock);
    co_await request(Command::WriteSettings, kNoParameter);
}
