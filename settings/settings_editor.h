#pragma once

// The settings window's work with the instrument, without widgets: the opening
// reads and the weekday repair, the checks of the fields, and the three write
// commands with their questions, order and waits. The window binds its
// controls to form(); the configure verb drives the same object without a
// display. Messages and questions go through ShowMessage (the prompts seam).
// The opening reads are a link job (SettingsOpeningJob) whose records the
// editor takes; the write commands still exchange through App().Status.

#include "link/status_jobs.h"
#include "settings/settings_form.h"

#include <functional>

// The three write buttons, by their index in the window.
enum class SetCommand { General = 0, Logging = 1, All = 2 };
enum class SettingsPart { General = 0, Logging = 1 };

// The field a failed check puts the focus on.
struct FocusField {
    enum class Kind { None, Clock, Alarm };
    Kind kind = Kind::None;
    int channel = 0;
    int index = 0;
};

// How the editor waits. Unset, the opening pauses as a link job does and the
// write commands wait in the event loop for the full length (the
// memory-clearing one is WaitForSettingsTakeover); the window shows the
// memory-clearing wait in the progress dialog, tests replace both so the
// suite need not sit through them.
struct SettingsWaits {
    std::function<void(int ms)> pause;
    // While the instrument clears its manual memory after WS2.
    std::function<void()> memoryClear;
};

class SettingsEditor
{
public:
    explicit SettingsEditor(SettingsWaits waits = {});

    // Fills the form from what the opening read (SettingsOpeningJob), as the
    // window opens.
    void takeOpening(const InstrumentStatus &records);

    SettingsForm &form() { return m_form; }
    const SettingsForm &form() const { return m_form; }

    struct Check {
        bool ok = true;
        FocusField focus;
    };
    // Checks one part of the form and shows the message of the first failed
    // check. On success the plan's start and end go to LoggingPlan.
    Check ValidateSettings(SettingsPart part);
    // Reads the recorder state and warns when the instrument is logging or
    // waiting to log; never stops the command.
    void CheckRecorderState();
    // Fill InstrumentSettings and RecordingControl, or RecordingControl,
    // LoggingSetup and the plan, from the form; unless deferred, send them.
    [[nodiscard]] bool ApplyGeneralSettings(bool deferred);
    [[nodiscard]] bool ApplyLoggingSettings(bool deferred);

    struct Outcome {
        bool written = false; // message 534 was shown
        FocusField focus; // where a failed check wants the caret
    };
    // One write button: port check, checks, question, writes, message.
    // writesBegin runs once the operator has confirmed, before the first write.
    Outcome runCommand(SetCommand command, const std::function<void()> &writesBegin = {});

private:
    [[nodiscard]] bool confirm(SetCommand command, FocusField &focus);
    [[nodiscard]] int write(SetCommand command);
    [[nodiscard]] int writeAll();
    void fillLoggingRecords();

    SettingsWaits m_waits;
    SettingsForm m_form;
};

// The settings window's opening: RS1, RS2 and RS3 300 ms apart (progress 1
// and 2 between them), then WS1 when the instrument's weekday disagrees with
// its clock. With readAccess the Settings command's own reading comes first
// (SettingsAccessJob), and the opening follows only when the settings are
// editable: one job, one progress dialog.
class SettingsOpeningJob : public SettingsAccessJob
{
    Q_OBJECT
public:
    SettingsOpeningJob(SettingsWaits waits, bool readAccess, QObject *parent = nullptr);

protected:
    LinkTask<> run() override;

private:
    LinkTask<> readOpening();
    LinkTask<> pauseBetweenReads();
    LinkTask<> repairWeekday();

    SettingsWaits m_waits;
    bool m_readAccess;
};
