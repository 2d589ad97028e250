/*
 * Runs each command in a fresh job seeded with the latest records, and copies the job's records
 * back before the caller hears the result, so readings carry over from one exchange to the next.
 */
#include "monitor/monitor_link.h"

#include "core/error.h"
#include "core/message_numbers.h"
#include "link/commands.h"
#include "link/link_state.h"

MonitorExchangeJob::MonitorExchangeJob(
    const QString &command, const InstrumentStatus &records, QObject *parent)
    : LinkJob(parent)
    , m_request { command, kNoParameter }
{
    this->records() = records;
}

LinkTask<> MonitorExchangeJob::run()
{
    const QuietLink quiet(Link());
    if (const int result = co_await exchange(m_request))
        throw AppError(result);
    if (quiet.lineErrors() > 0)
        throw AppError(MessageNumber::MonitorLineError);
}

InstrumentMonitorLink::~InstrumentMonitorLink() = default;

void InstrumentMonitorLink::exchange(const QString &command, std::function<void(int result)> answered)
{
    m_job = std::make_unique<MonitorExchangeJob>(command, m_records);
    MonitorExchangeJob *job = m_job.get();
    // With job as the connection's context, destroying it also drops this callback, which uses the
    // link through this.
    QObject::connect(job, &LinkJob::finished, job, [this, answered = std::move(answered)](int result) {
        // Copied on failure too, and before m_job is emptied.
        m_records = m_job->records();
        // The answer may start the next exchange, which replaces this job.
        const std::unique_ptr<MonitorExchangeJob> ended = std::move(m_job);
        answered(result);
    });
    job->start();
}
