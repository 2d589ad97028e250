#pragma once

// The download jobs: reading the instrument's manual and logged memories.
// Each job keeps the data set it read, complete on success, and the entries
// read so far when it failed or was cancelled.

#include "core/records.h"
#include "link/link_job.h"

// The manual memory, one entry per request.
class ManualDownloadJob : public LinkJob
{
    Q_OBJECT
public:
    using LinkJob::LinkJob;
    const ManualDataSet &dataSet() const { return m_set; }

protected:
    LinkTask<> run() override;

private:
    ManualDataSet m_set;
};

// The logged memory, one page of up to 20 samples per request. A battery
// alarm the instrument recorded is told before the pages are read.
class LoggedDownloadJob : public LinkJob
{
    Q_OBJECT
public:
    using LinkJob::LinkJob;
    const LoggedDataSet &dataSet() const { return m_set; }

protected:
    LinkTask<> run() override;

private:
    LoggedDataSet m_set;
};
