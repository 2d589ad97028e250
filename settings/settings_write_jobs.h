#pragma once

// The jobs of the settings window's write commands (SettingsCommand runs
// them): the check before the question, and the writes in the order the
// instrument takes them. They ask nothing and show nothing but a failed
// send's message; what they found is read from them once they have ended.

#include "link/link_job.h"
#include "settings/settings_form.h"
#include "settings/settings_waits.h"

// Before a write command's question: the port check, then, when
// readRecorderState, the recorder state (RS2), whose failure does not stop
// the command.
class SettingsCheckJob : public LinkJob
{
    Q_OBJECT
public:
    explicit SettingsCheckJob(bool readRecorderState, QObject *parent = nullptr);

    // 0, or the number the recorder state's read failed with.
    int recorderReadFailure() const { return m_recorderReadFailure; }
    // The instrument logs or waits to log: a write changes that log.
    bool recorderBusy() const;

protected:
    LinkTask<> run() override;

private:
    bool m_readRecorderState;
    int m_recorderReadFailure = 0;
};

// What one write job sends. "全て設定" writes the control record first, as
// the instrument clears its memory before it takes settings, then the general
// settings, and the plan last so that its start is checked against the clock
// just written.
enum class SettingsWrites {
    General, // WS1 and WS2 from the form
    Logging, // RS1, then WS3 and WS2 of the plan
    Control, // WS2 from the form's general settings, before the clearing
    SettingsAndPlan, // WS1 as Control filled it, 5 s before an immediate start, RS1, WS3, WS2
};

class SettingsWriteJob : public LinkJob
{
    Q_OBJECT
public:
    // form must outlive the job: the plan is taken from it after RS1, its
    // immediate start following the clock to that moment. records are what an
    // earlier job of the same command filled (SettingsAndPlan sends what
    // Control filled).
    SettingsWriteJob(SettingsWrites writes, SettingsForm &form, SettingsWaits waits,
        const InstrumentStatus &records = {}, QObject *parent = nullptr);

    // The job failed while it prepared the plan (RS1, or a start the
    // instrument's clock has passed), before the plan's writes.
    bool failedPreparingPlan() const { return m_preparingPlan; }

protected:
    LinkTask<> run() override;

private:
    LinkTask<> preparePlan();
    LinkTask<> writePlan();

    SettingsWrites m_writes;
    SettingsForm &m_form;
    SettingsWaits m_waits;
    bool m_preparingPlan = false;
};
