#pragma once

// The progress of a verb's running job as lines on stderr ("label value/maximum"),
// where the windows show the progress dialog. Installed as the UI hooks while it lives.

#include "services/ui_hooks.h"

#include <QString>

class StderrProgress : public UiHooks
{
public:
    StderrProgress();
    ~StderrProgress() override;
    StderrProgress(const StderrProgress &) = delete;
    StderrProgress &operator=(const StderrProgress &) = delete;

    // Names the job whose progress follows.
    void begin(const QString &label);
    void showProgressMax(int n) override;
    void showProgressValue(int n) override;
    // Stops the running job at its next check, as the dialog's Cancel does.
    void cancel() { m_cancelled = true; }
    bool cancelPressed() const override { return m_cancelled; }

private:
    QString m_label;
    int m_maximum = 0;
    bool m_cancelled = false;
};
