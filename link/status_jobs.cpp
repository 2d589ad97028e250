#include "link/status_jobs.h"

#include "services/app_state.h"
#include "services/ui_hooks.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "core/wait.h"
#include "link/downloads.h"
#include "link/commands.h"
#include "link/job_steps.h"

namespace {

// The logging state in which the instrument refuses setting changes.
constexpr int kSettingsLockedMode = 1;
constexpr int kStatusProgressMax = 2;
constexpr int kTakeoverSeconds = 13;
constexpr int kSecondMs = 1000;

bool InRemoteMode()
{
    return App().Status.Settings.OperatingMode == kRemoteOperatingMode;
}

void ReadSettingsStatus(SettingsAccess &access)
{
    SetProgressMax(kStatusProgressMax);
    RequirePortOpens();
    Request(Command::ReadSettings, kNoParameter);
    if (InRemoteMode()) {
        Request(Command::ReadLogging, kNoParameter);
        if (App().Status.Logging.ModeIndex == kSettingsLockedMode)
            throw AppError(MessageNumber::SettingsRefused);
        access = SettingsAccess::Editable;
        return;
    }
    Request(Command::ReadControl, kNoParameter);
    Request(Command::ReadLogging, kNoParameter);
    access = SettingsAccess::ReadOnly;
}

void CheckMonitorStatus()
{
    RequirePortOpens();
    Request(Command::ReadSettings, kNoParameter);
    if (!InRemoteMode())
        throw AppError(MessageNumber::MonitorRefused);
}

} // namespace

ExchangesJob::ExchangesJob(QList<ExchangeRequest> requests, QObject *parent)
    : LinkJob(parent)
    , m_requests(std::move(requests))
{
}

LinkTask<> ExchangesJob::run()
{
    for (const ExchangeRequest &request : std::as_const(m_requests)) {
        if (const int result = co_await exchange(request))
            throw AppError(result);
    }
}

int ReadSettingsAccess(SettingsAccess &access)
{
    return ErrorNumberOf([&access] { ReadSettingsStatus(access); });
}

bool fnc_StatusDataRead(SettingsAccess &access)
{
    return ShowJobOutcome(ReadSettingsAccess(access));
}

int CheckMonitorAccess()
{
    return ErrorNumberOf(CheckMonitorStatus);
}

bool fnc_MonitorCheck()
{
    return ShowJobOutcome(CheckMonitorAccess());
}

void WaitForSettingsTakeover()
{
    SetProgressMax(kTakeoverSeconds);
    for (int second = 1; second <= kTakeoverSeconds; ++second) {
        WaitMilliseconds(kSecondMs);
        SetProgressValue(second);
    }
}
