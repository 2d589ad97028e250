#pragma once

// The modal progress dialog inside which the downloads and the timed wait after
// a settings write run. It runs the job chosen by WaitJob once it is on the
// screen, leaves the outcome in JobAborted and closes itself. While it is open
// it owns the progress calls and the main window's menu watch is stopped.

#include "services/ui_hooks.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class frmWait : public QDialog, private UiHooks
{
    Q_OBJECT
public:
    explicit frmWait(QWidget *parent = nullptr);
    ~frmWait() override;

    // Sets WaitJob, shows the dialog modally and returns true when the job
    // succeeded (JobAborted clear).
    [[nodiscard]] static bool RunJob(int job, QWidget *parent);

    QLabel *lblMsg;
    QProgressBar *prgBar;
    QPushButton *cmdCancel;

    void cmdCancel_Click();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Activate();
    [[nodiscard]] bool runSelectedJob();
    void waitAfterSettingsWrite();
    void finish();

    void setProgressMax(int n) override;
    void setProgressValue(int n) override;
    void applyMenuMode(int mode) override;
    void notifyNotBuilt(const QString &function) override;
    void setMenuWatchEnabled(bool enabled) override;

    QTimer m_blink;
    UiHooks *m_outerHooks;
    bool m_started = false;
    bool m_running = false;
};
