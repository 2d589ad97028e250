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

private:
    QString m_label;
    int m_maximum = 0;
};
