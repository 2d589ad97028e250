#pragma once

// The settings window's work with the instrument, without widgets: the opening
// reads and the weekday repair, the checks of the fields, and the three write
// commands with their questions, order and waits. The window binds its
// controls to form(); the configure verb drives the same object without a
// display. Messages and questions go through ShowMessage (the prompts seam);
// the records travel through App().Status as the codec expects.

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

// How the editor waits. Both default to event-loop waits of their full length
// (the memory-clearing one is WaitForSettingsTakeover); the window shows the
// memory-clearing wait in the progress dialog, tests replace them so the suite
// need not sit through them.
struct SettingsWaits {
    std::function<void(int ms)> pause;
    // While the instrument clears its manual memory after WS2.
    std::function<void()> memoryClear;
};

class SettingsEditor
{
public:
    explicit SettingsEditor(SettingsWaits waits = {});

    // Reads RS1, RS2 and RS3 (progress 1 and 2 between them), puts the
    // instrument's weekday right when it disagrees with its clock, and fills
    // the form as the window opens. False after showing the failure's message.
    [[nodiscard]] bool open();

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
    void repairWeekday();
    [[nodiscard]] bool confirm(SetCommand command, FocusField &focus);
    [[nodiscard]] int write(SetCommand command);
    [[nodiscard]] int writeAll();
    void fillLoggingRecords();

    SettingsWaits m_waits;
    SettingsForm m_form;
};
