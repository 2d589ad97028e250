#pragma once

// The settings window's work with the instrument, without widgets: the opening
// reads and the weekday repair, and the form the window binds its controls to,
// on which the three write commands (SettingsCommand) run. The configure verb
// drives the same object without a display. Every exchange is a link job with
// records of its own; messages and questions go through ShowMessage (the
// prompts seam) between the jobs.

#include "link/status_jobs.h"
#include "settings/settings_command.h"
#include "settings/settings_form.h"
#include "settings/settings_waits.h"

#include <memory>

class SettingsEditor
{
public:
    explicit SettingsEditor(SettingsWaits waits = {});

    // Fills the form from what the opening read (SettingsOpeningJob), as the
    // window opens.
    void takeOpening(const InstrumentStatus &records);

    SettingsForm &form() { return m_form; }
    const SettingsForm &form() const { return m_form; }

    // One write button's command on the form, its steps left to the caller.
    [[nodiscard]] std::unique_ptr<SettingsCommand> command(SetCommand command);
    // The same with every step run one after the other, each job by runJob.
    SettingsCommand::Outcome runCommand(SetCommand command, const SettingsCommand::JobRunner &runJob);

private:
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
