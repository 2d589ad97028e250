#pragma once

// SettingsWindow, the modal window in which the operator changes the instrument's
// clock, resolution, sensors, alarm limits and logging plan. It binds its
// controls to a SettingsEditor, which reads and writes the instrument; the
// window adds the clock timer, the write buttons and the focus on a field a
// check refused.

#include "settings/settings_editor.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>

class QCheckBox;
class QPushButton;
class SettingsPanel;

// Runs job inside the program's modal progress dialog shown over parent with
// label, with Cancel when cancellable; returns what job returned (WaitDialog::Run).
using ProgressRunner
    = std::function<bool(QWidget *parent, const QString &label, bool cancellable, std::function<bool()> job)>;

class SettingsWindow : public QDialog
{
    Q_OBJECT
public:
    // Without a runner the jobs run without a dialog. waits.memoryClear is
    // replaced by the memory-clearing wait inside the progress dialog unless set.
    explicit SettingsWindow(QWidget *parent = nullptr, ProgressRunner runProgress = {}, SettingsWaits waits = {});
    ~SettingsWindow() override;

    // The opening: shows what the opening job read (SettingsOpeningJob).
    void load(const InstrumentStatus &opening);

    SettingsEditor &editor() { return m_editor; }
    SettingsPanel *panel() const { return m_panel; }
    QTimer &tmrSec() { return m_clockTimer; }

    QCheckBox *chkSync;
    std::array<QPushButton *, 3> cmdSet;
    QPushButton *cmdClose;

protected:
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    void connectControls();
    void onSensorClicked(int channel, int option);
    void onStartOptionClicked(int option);
    void onStartChanged();
    void onClockTick();
    void onSyncClicked(bool checked);
    void onSetClicked(SetCommand command);
    void SetButtonsEnabled(bool enabled);
    void focusField(const FocusField &focus);
    void refresh();

    SettingsPanel *m_panel;
    SettingsEditor m_editor;
    QTimer m_clockTimer;
    bool m_commandRunning = false;
};
