#pragma once

// Runs a link job to its end in an event loop of the test's own, as a verb does.

#include "link/link_job.h"

#include <QEventLoop>

inline int RunJobToEnd(LinkJob &job)
{
    QEventLoop loop;
    QObject::connect(&job, &LinkJob::finished, &loop, &QEventLoop::quit);
    job.start();
    if (!job.isFinished())
        loop.exec();
    return job.result();
}
