/*
 * Runs sequences of instrument exchanges, and one timed wait, as coroutines that can suspend at
 * each co_await. The reading jobs first require that the port opens; their requests then update
 * the shared records(), which later steps test. A refusal or failed exchange leaves run() as an
 * AppError.
 */
#include "link/status_jobs.h"

#include "core/error.h"
#include "core/message_numbers.h"
#include "link/commands.h"

namespace {

// The logging state in which the instrument refuses setting changes.
constexpr int kSettingsLockedMode = 1;
constexpr int kStatusProgressMax = 2;
constexpr int kTakeoverSeconds = 13;

// Meaningful only after ReadSettings has filled the records.
bool InRemoteMode(const InstrumentStatus &status)
{
    return status.Settings.OperatingMode == kRemoteOperatingMode;
}

} // namespace

ExchangesJob::ExchangesJob(QList<ExchangeRequest> requests, QObject *parent)
    : LinkJob(parent)
    , m_requests(std::move(requests))
{
}

LinkTask<> ExchangesJob::run()
{
    // as_const keeps the loop from detaching the shared list.
    for (const ExchangeRequest &request : std::as_const(m_requests)) {
        if (const int result = co_await exchange(request))
            throw AppError(result);
    }
}

LinkTask<> SettingsAccessJob::run()
{
    setProgressMaximum(kStatusProgressMax);
    requirePortOpens();
    co_await request(Command::ReadSettings, kNoParameter);
    if (InRemoteMode(records())) {
        co_await request(Command::ReadLogging, kNoParameter);
        // Must follow ReadLogging, which supplies ModeIndex.
        if (records().Logging.ModeIndex == kSettingsLockedMode)
            throw AppError(MessageNumber::SettingsRefused);
        m_access = SettingsAccess::Editable;
        co_return;
    }
    co_await request(Command::ReadControl, kNoParameter);
    co_await request(Command::ReadLogging, kNoParameter);
    // Set after both reads, so the records for the view are complete by then.
    m_access = SettingsAccess::ReadOnly;
}

LinkTask<> SettingsReadJob::run()
{
    requirePortOpens();
    co_await request(Command::ReadSettings, kNoParameter);
    co_await request(Command::ReadControl, kNoParameter);
    co_await request(Command::ReadLogging, kNoParameter);
}

LinkTask<> MonitorCheckJob::run()
{
    requirePortOpens();
    co_await request(Command::ReadSettings, kNoParameter);
    if (!InRemoteMode(records()))
        throw AppError(MessageNumber::MonitorRefused);
}

SettingsTakeoverJob::SettingsTakeoverJob(int secondMs, QObject *parent)
    : LinkJob(parent)
    , m_secondMs(secondMs)
{
}

LinkTask<> SettingsTakeoverJob::run()
{
    setProgressMaximum(kTakeoverSeconds);
    for (int second = 1; second <= kTakeoverSeconds; ++second) {
        co_await pause(m_secondMs);
        // Set after the pause, so the progress shows seconds already elapsed and reaches 13 only
        // at the end.
        setProgressValue(second);
    }
}
