/*
 * Runs a job's coroutine on the event loop. start() claims the link and starts drive(), which
 * awaits run(), turns an exception into a result number, gives up the claim and queues finished().
 * The awaiters suspend run() until an Exchange or a timer calls back, and a failed request is
 * thrown into run() as it resumes. All exchanges of a job share its m_records.
 */
#include "link/link_job.h"

#include "core/error.h"
#include "core/message_numbers.h"
#include "link/link_state.h"
#include "services/message_catalog.h"
#include "services/prompts.h"
#include "services/ui_hooks.h"

#include <exception>

namespace {

// Failures the operator can fix with what the explanation says.
bool NeedsExplanation(Transport::OpenFailure failure)
{
    using Failure = Transport::OpenFailure;
    return failure == Failure::DeviceMissing || failure == Failure::PermissionDenied
        || failure == Failure::DeviceBusy;
}

} // namespace

LinkJob::LinkJob(QObject *parent)
    : QObject(parent)
{
}

LinkJob::~LinkJob() = default;

void LinkJob::start()
{
    Q_ASSERT(!m_started);
    m_started = true;
    auto claim = std::make_unique<LinkClaim>(Link());
    if (!claim->claimed()) {
        finishLater(MessageNumber::LinkBusy);
        return;
    }
    m_claim = std::move(claim);
    m_task = drive();
    m_task.start();
}

LinkTask<> LinkJob::drive()
{
    int result = JobResult::Success;
    try {
        co_await run();
    } catch (const AppError &error) {
        result = error.number();
    } catch (const std::exception &) {
        result = JobResult::Unexpected;
    }
    // Given up before the end is announced, so a receiver of finished() can start another job on
    // the link.
    m_claim.reset();
    finishLater(result);
}

// The end is told from a later pass of the event loop, so a receiver may
// delete the job at once.
void LinkJob::finishLater(int result)
{
    m_result = result;
    // m_finished is set before the signal so that receivers see isFinished() true, and nothing
    // touches the job after the signal because a receiver may have deleted it.
    CallLater(this, [this, result] {
        m_finished = true;
        Q_EMIT finished(result);
    });
}

LinkJob::ExchangeAwaiter LinkJob::exchange(const ExchangeRequest &request)
{
    return ExchangeAwaiter(std::make_unique<Exchange>(Link(), request, m_records), false);
}

LinkJob::ExchangeAwaiter LinkJob::request(const QString &command, const QString &parameter)
{
    // The members left out keep their defaults, normal mode and the standard retries; true makes a
    // failure raise.
    return ExchangeAwaiter(std::make_unique<Exchange>(Link(), ExchangeRequest{ command, parameter }, m_records), true);
}

LinkJob::PauseAwaiter LinkJob::pause(int ms)
{
    return PauseAwaiter(ms);
}

void LinkJob::requirePortOpens()
{
    CheckPortOpens(Link());
}

void LinkJob::throwIfCancelled() const
{
    if (m_cancelRequested)
        throw AppError(MessageNumber::Cancelled);
}

LinkJob::ExchangeAwaiter::ExchangeAwaiter(std::unique_ptr<Exchange> exchange, bool raising)
    : m_exchange(std::move(exchange))
    , m_raising(raising)
{
}

void LinkJob::ExchangeAwaiter::await_suspend(std::coroutine_handle<> awaiting)
{
    // The exchange calls back from a pass of its own, outside the link's signals.
    m_exchange->start([awaiting] { awaiting.resume(); });
}

int LinkJob::ExchangeAwaiter::await_resume() const
{
    // The number shown can differ from the result: a request that could not be built shows 520,
    // while the exchange itself ends with 516.
    if (const int failure = m_exchange->sendFailure())
        ShowMessage(failure, !Link().quiet());
    const int result = m_exchange->result();
    if (m_raising && result != ExchangeResult::Success)
        throw AppError(result);
    return result;
}

LinkJob::PauseAwaiter::PauseAwaiter(int ms)
    : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    // A coarse timer may fire a few per cent early; a pause may not be shorter.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(ms);
}

void LinkJob::PauseAwaiter::await_suspend(std::coroutine_handle<> awaiting)
{
    QTimer *timer = m_timer.get();
    // The timer is both context and guard, so a pause destroyed with its job never resumes the
    // coroutine. The second pass through CallLater leaves the timeout signal first, because
    // resuming destroys the awaiter and its timer.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, awaiting] { CallLater(timer, [awaiting] { awaiting.resume(); }); });
    m_timer->start();
}

void CheckPortOpens(LinkState &link)
{
    // The outcome is kept so that the port is closed again before the error is raised. A link
    // without a port counts as not opened and raises without an explanation.
    const bool opened = SetPortOpen(link, true);
    if (!opened)
        ExplainOpenFailure();
    (void)SetPortOpen(link, false);
    if (!opened)
        throw AppError(MessageNumber::PortUnavailable);
}

void ExplainOpenFailure()
{
    const Transport *port = Link().port();
    if (port && NeedsExplanation(port->openFailure()))
        CurrentPrompts().message(
            port->errorText(), MessageStyle::Ok | MessageStyle::Exclamation, kApplicationTitle);
}

void ReportThroughUiHooks(LinkJob &job)
{
    QObject::connect(&job, &LinkJob::progressMaximumChanged, &job, [](int maximum) { SetProgressMax(maximum); });
    // cancel() only sets a flag here; the job ends at its next throwIfCancelled().
    QObject::connect(&job, &LinkJob::progressValueChanged, &job, [&job](int value) {
        SetProgressValue(value);
        if (JobCancelled())
            job.cancel();
    });
}
