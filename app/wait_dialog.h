#pragma once

// The modal progress dialog inside which every job that talks to the
// instrument runs, so that the menus are not live meanwhile. Once on the
// screen it runs the function it was given, then closes itself. While it is
// open it owns the progress calls and the Cancel button of services/ui_hooks.h,
// and the menus keep the modes its job applies.
//
// Use:
//     SettingsAccessJob job;
//     if (WaitDialog::Run(this, JobLabel::StatusRead, false, job))
//         ...open the window for job.access()...
//
// A link job (link/link_job.h) runs while the dialog's own event loop goes
// on; the dialog shows its progress, its Cancel cancels it, and its end shows
// the message of its number and closes the dialog. A plain function job
// reports its own failures (ShowMessage) and returns false for them; it reads
// the Cancel button through JobCancelled() between two steps.

#include "services/ui_hooks.h"

#include "link/link_job.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class WaitDialog : public QDialog, private UiHooks
{
    Q_OBJECT
public:
    using Job = std::function<bool()>;

    // Shows the dialog modally over parent saying label, with the Cancel button
    // when cancellable, runs job once the dialog is on the screen and returns
    // what job returned (false too when it raised an error; the message of an
    // AppError it raised is shown).
    [[nodiscard]] static bool Run(QWidget *parent, const QString &label, bool cancellable, Job job);
    // The same for a link job, started once the dialog is on the screen; true
    // when it ended with 0, else its message was shown.
    [[nodiscard]] static bool Run(QWidget *parent, const QString &label, bool cancellable, LinkJob &job);

    // The dialog without running anything yet; Run shows it.
    WaitDialog(QWidget *parent, const QString &label, bool cancellable, Job job);
    WaitDialog(QWidget *parent, const QString &label, bool cancellable, LinkJob &job);
    ~WaitDialog() override;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void onCancelClicked();
    void runJob();
    void onLinkJobFinished(int result);
    void finish();

    void showProgressMax(int n) override;
    void showProgressValue(int n) override;
    void setMenuMode(MenuMode mode) override;
    bool cancelPressed() const override { return m_cancelPressed; }

    QLabel *m_message;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QString m_label;
    Job m_job;
    LinkJob *m_linkJob = nullptr;
    QTimer m_blink;
    UiHooks *m_outerHooks;
    bool m_started = false;
    bool m_running = false;
    bool m_cancelPressed = false;
    bool m_succeeded = false;
};
