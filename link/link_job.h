#pragma once

// A job on the instrument link: a coroutine (link/link_task.h) that runs its
// requests and pauses one after the other while the event loop goes on, so
// nothing runs nested inside an exchange. The job reports its progress and
// its end through signals; what it read is kept in the job (its records, and
// whatever value a derived job offers).
//
// One job holds the link at a time: a job started while another holds it
// ends at once with 540 without touching the port. The windows never get
// there, since they run a job modally (app/wait_dialog.h) and the verbs run
// one after another.
//
// Use (a derived job):
//     LinkTask<> run() override
//     {
//         requirePortOpens();
//         co_await request(Command::ReadSettings, kNoParameter);
//         co_await pause(300);
//         ...records().Settings...
//     }

#include "core/records.h"
#include "link/exchange.h"
#include "link/link_task.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <optional>

class LinkClaim;

// What a job ends with besides the message numbers.
namespace JobResult {
inline constexpr int Success = 0;
// An exception other than AppError ended the job: nothing it did can be trusted.
inline constexpr int Unexpected = -2;
} // namespace JobResult

class LinkJob : public QObject
{
    Q_OBJECT
public:
    explicit LinkJob(QObject *parent = nullptr);
    // A job destroyed while it runs stops where it is and closes the port.
    ~LinkJob() override;

    // Starts the job; its end comes through finished() from a later pass of
    // the event loop. A job starts once.
    void start();
    // Asks the job to end with 1199 at its next check between two requests.
    void cancel() { m_cancelRequested = true; }

    bool isRunning() const { return m_started && !m_finished; }
    bool isFinished() const { return m_finished; }
    // 0, or the number the job ended with (valid once finished).
    int result() const { return m_result; }
    // The records the job's exchanges read, and which its writes send.
    InstrumentStatus &records() { return m_records; }
    const InstrumentStatus &records() const { return m_records; }

Q_SIGNALS:
    void progressMaximumChanged(int maximum);
    void progressValueChanged(int value);
    void finished(int result);

protected:
    virtual LinkTask<> run() = 0;

    // Awaits one exchange on the link with records(); gives 0, −1 while
    // probing, or the failure's number. A failed send shows its message at
    // once (unless a QuietLink holds the link).
    //
    // These are plain functions returning awaiters, not coroutines: g++ 12
    // mishandles a coroutine's reference parameters and the temporaries of a
    // co_await expression (a string is destroyed twice), so nothing awaited
    // here takes parameters or leaves temporaries behind but the awaiter.
    class ExchangeAwaiter;
    [[nodiscard]] ExchangeAwaiter exchange(const ExchangeRequest &request);
    // One request with the standard retries; a failure raises AppError.
    [[nodiscard]] ExchangeAwaiter request(const QString &command, const QString &parameter);
    // Awaits ms milliseconds at least.
    class PauseAwaiter;
    [[nodiscard]] static PauseAwaiter pause(int ms);

    // Checks that the port opens, as every command that communicates does
    // first, and closes it again. When it does not, explains why (see
    // ExplainOpenFailure), then raises 8021.
    void requirePortOpens();
    // Raises 1199 once cancel() was called; jobs check between two requests.
    void throwIfCancelled() const;
    void setProgressMaximum(int maximum) { Q_EMIT progressMaximumChanged(maximum); }
    void setProgressValue(int value) { Q_EMIT progressValueChanged(value); }

private:
    LinkTask<> drive();
    void finishLater(int result);

    InstrumentStatus m_records;
    LinkTask<> m_task;
    std::unique_ptr<LinkClaim> m_claim;
    int m_result = JobResult::Success;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancelRequested = false;
};

class LinkJob::ExchangeAwaiter
{
public:
    // raising: a failure raises AppError instead of being given back.
    ExchangeAwaiter(std::unique_ptr<Exchange> exchange, bool raising);

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting);
    int await_resume() const;

private:
    std::unique_ptr<Exchange> m_exchange;
    bool m_raising;
};

class LinkJob::PauseAwaiter
{
public:
    explicit PauseAwaiter(int ms);

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting);
    void await_resume() const noexcept { }

private:
    std::unique_ptr<QTimer> m_timer;
};

// Shows why the link's port did not open where the operator can fix it: a
// device that is missing, that the user may not open or that another program
// holds. The message number alone does not say how.
void ExplainOpenFailure();

// Opens the link's port and closes it again, as every command that
// communicates does first; when it does not open, explains why, then raises 8021.
void CheckPortOpens(LinkState &link);

// Forwards the job's progress to the installed UI hooks (services/ui_hooks.h),
// and cancels it once their Cancel was pressed, checked as each progress
// value is shown: for the stderr progress of the verbs.
void ReportThroughUiHooks(LinkJob &job);
