#pragma once

// SettingsWindow, the modal window in which the operator changes the instrument's
// clock, resolution, sensors, alarm limits and logging plan. It binds its
// controls to a SettingsEditor's form. A write button runs its command
// (SettingsCommand) one job at a time while the window's own event loop goes
// on, the buttons disabled meanwhile; the memory-clearing wait shows in the
// progress dialog. The window adds the clock timer, the write buttons and the
// focus on a field a check refused.

#include "settings/settings_editor.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class LinkJob;
class QPushButton;
class SettingsPanel;

// Runs job inside the program's modal progress dialog shown over parent with
// label, with Cancel when cancellable; true when the job succeeded, else the
// dialog has told its failure (WaitDialog::Run).
using ProgressRunner
    = std::function<bool(QWidget *parent, const QString &label, bool cancellable, LinkJob &job)>;

class SettingsWindow : public QDialog
{
    Q_OBJECT
public:
    // Without a runner the memory-clearing wait runs as the other jobs do,
    // without a dialog.
    explicit SettingsWindow(QWidget *parent = nullptr, ProgressRunner runProgress = {}, SettingsWaits waits = {});
    ~SettingsWindow() override;

    // The opening: shows what the opening job read (SettingsOpeningJob).
    void load(const InstrumentStatus &opening);

    SettingsEditor &editor() { return m_editor; }
    QTimer &tmrSec() { return m_clockTimer; }

protected:
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    void connectControls();
    void onSensorClicked(int channel, int option);
    void onStartOptionClicked(int option);
    void onStartChanged(const QString &dateText, int hour, int minute);
    void onClockTick();
    void onSyncClicked(bool checked);
    void onSetClicked(SetCommand command);
    void runJob(LinkJob &job, void (SettingsWindow::*next)());
    void onCheckEnded();
    void runNextWrite();
    void endCommand();
    void SetButtonsEnabled(bool enabled);
    void focusField(const FocusField &focus);
    void refresh();

    SettingsPanel *m_panel;
    std::array<QPushButton *, 3> m_setButtons {};
    QPushButton *m_closeButton = nullptr;
    SettingsEditor m_editor;
    ProgressRunner m_runProgress;
    QTimer m_clockTimer;
    // The write command that runs, until its last message.
    std::unique_ptr<SettingsCommand> m_command;
    bool m_busyCursor = false;
};
