#pragma once

// One of the settings window's three write commands, from its button to its
// last message. Its questions and messages come between its jobs, never inside
// one: the window runs each job in its own event loop and takes the next step
// when the job has ended; the verb and the tests run the steps one after the
// other (run()).
//
//   1. checkJob(): the port check, then RS2 for the commands that write the
//      plan. The fields are checked as the command begins; RS2 is read only
//      when they pass, and a failed check is told in step 2.
//   2. confirm(), once that job has ended: its failure, the failed check or
//      the recorder warning, then the question. True after an explicit Yes.
//   3. nextWrite(), each time the job before has ended, until it gives none:
//      the write jobs in the instrument's order, with the memory-clearing
//      wait of "全て設定" between them (a step with a progress label, which
//      the window shows in the progress dialog).
//   4. tellEnd(): 534, or the failure's messages.

#include "settings/settings_form.h"
#include "settings/settings_waits.h"

#include <QString>

#include <functional>
#include <memory>

class LinkJob;
class SettingsCheckJob;
class SettingsTakeoverJob;
class SettingsWriteJob;
enum class SettingsWrites;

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

// The first check of one part of the form that fails: its message and the
// field it concerns; message 0 when every check passes.
struct FieldCheck {
    int message = 0;
    FocusField focus;
    bool ok() const { return message == 0; }
};
[[nodiscard]] FieldCheck CheckFields(const SettingsForm &form, SettingsPart part);

class SettingsCommand
{
public:
    // form must outlive the command; the writes read it as they go.
    SettingsCommand(SetCommand command, SettingsForm &form, SettingsWaits waits);
    ~SettingsCommand();
    SettingsCommand(const SettingsCommand &) = delete;
    SettingsCommand &operator=(const SettingsCommand &) = delete;

    SetCommand command() const { return m_command; }

    [[nodiscard]] LinkJob &checkJob();
    [[nodiscard]] bool confirm();

    struct Step {
        LinkJob *job = nullptr; // none: the command is over
        QString progressLabel; // the progress dialog's label for this job; empty: no dialog
    };
    [[nodiscard]] Step nextWrite();
    void tellEnd();

    struct Outcome {
        bool written = false; // message 534 was shown
        FocusField focus; // where a failed check wants the caret
    };
    Outcome outcome() const { return m_outcome; }

    // Runs a job to its end in an event loop of the caller's own.
    using JobRunner = std::function<void(LinkJob &job, const QString &progressLabel)>;
    // Every step one after the other, each job through runJob.
    Outcome run(const JobRunner &runJob);

private:
    [[nodiscard]] bool tellCheck();
    [[nodiscard]] int question() const;
    [[nodiscard]] bool clearing() const;
    Step startWrite(SettingsWrites writes, const InstrumentStatus &records = {});
    void tellFailure(int failure) const;

    // What nextWrite() gives next.
    enum class NextWrite { First, MemoryClear, SettingsAndPlan, None };

    SetCommand m_command;
    SettingsForm &m_form;
    SettingsWaits m_waits;
    FieldCheck m_fields;
    std::unique_ptr<SettingsCheckJob> m_check;
    std::unique_ptr<SettingsWriteJob> m_write;
    std::unique_ptr<SettingsTakeoverJob> m_takeover;
    LinkJob *m_current = nullptr;
    NextWrite m_next = NextWrite::First;
    Outcome m_outcome;
};
