/*
 * Prints a flushed line for a value up to the current maximum; begin resets that to 0, so larger
 * values print nothing until showProgressMax.
 */
#include "app/verbs/stderr_progress.h"

#include <QTextStream>

StderrProgress::StderrProgress()
{
    SetUiHooks(this);
}

StderrProgress::~StderrProgress()
{
    SetUiHooks(nullptr);
}

void StderrProgress::begin(const QString &label)
{
    m_label = label;
    m_maximum = 0;
}

void StderrProgress::showProgressMax(int n)
{
    m_maximum = n;
}

void StderrProgress::showProgressValue(int n)
{
    if (n <= m_maximum)
        QTextStream(stderr) << m_label << ' ' << n << '/' << m_maximum << Qt::endl;
}
