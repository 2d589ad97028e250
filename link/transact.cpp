/*
 * Runs one exchange with the instrument from claim to close. Transact claims the link, RunExchange
 * opens the port, and each attempt pairs SendCommand with ReceiveAnswer. The two halves meet only
 * in the shared LinkState: the send empties ReceiveBuffer, and the wait watches that buffer and
 * TimedOut until one of them settles. Results travel up as plain numbers, with 0 for success, a
 * negative value for a silent probe and a positive message number for a failure.
 */
#include "link/transact.h"

#include "services/app_state.h"
#include "services/message_catalog.h"
#include "core/message_numbers.h"
#include "core/wait.h"
#include "link/frames.h"
#include "link/link_state.h"
#include "link/status_codec.h"

#include <algorithm>
#include <optional>

namespace {

// The answer timer ends the wait; this bound only keeps a lost timer event from
// hanging the program.
constexpr int kTimerGraceMs = 1000;

enum class Arrival { Complete, TimedOut, TooLong };

Arrival AwaitAnswer(LinkState &link)
{
    // Lives outside the lambda so that the last reading survives the wait. The buffer is read
    // before TimedOut is tested, so an answer that is complete when the timer fires still counts
    // as an answer.
    std::optional<AnswerArrival> arrival;
    const auto settled = [&] {
        arrival = ArrivalOf(link.ReceiveBuffer);
        return arrival.has_value() || link.TimedOut;
    };
    WaitUntil(settled, link.AnswerTimeoutMs + kTimerGraceMs);
    if (!arrival)
        return Arrival::TimedOut;
    return *arrival == AnswerArrival::TooLong ? Arrival::TooLong : Arrival::Complete;
}

int CheckAnswer(LinkState &link, const QString &command, ExchangeMode mode)
{
    const bool probing = mode == ExchangeMode::Probe;
    // Set before the wait because AwaitAnswer adds its grace to this value: a timeout of 3000 ms
    // gives a bound of 4000 ms.
    link.AnswerTimeoutMs = AnswerTimeoutFor(command);
    if (!AnswerTimer(link, AnswerTimerMode::Start))
        return probing ? TransactResult::ProbeNoAnswer : MessageNumber::TimerStartFailed;
    const Arrival arrival = AwaitAnswer(link);
    // Stopped before the arrival is judged, so every outcome of the wait passes through here. A
    // failed stop is reported only when the wait itself brought no error.
    const bool stopped = AnswerTimer(link, AnswerTimerMode::Stop);
    if (arrival == Arrival::TimedOut)
        return probing ? TransactResult::ProbeNoAnswer : MessageNumber::AnswerTimeout;
    if (arrival == Arrival::TooLong)
        return MessageNumber::Overflow;
    if (!stopped)
        return MessageNumber::TimerStopFailed;

    return CheckCompleteAnswer(link.ReceiveBuffer, mode, App().Status);
}

int RunAttempts(const QString &command, const QString &parameter, int retries, ExchangeMode mode)
{
    int result = TransactResult::Success;
    // The first attempt is not a retry: retries = 2 sends up to three times. A failed send ends
    // the loop at once, only a bad answer is tried again.
    for (int attempt = 0; attempt <= retries; ++attempt) {
        QByteArray frame;
        if (!SendCommand(frame, command, parameter))
            return MessageNumber::SendFailed;
        result = ReceiveAnswer(command, mode);
        if (result == TransactResult::Success || result == TransactResult::ProbeNoAnswer)
            return result;
        if (mode == ExchangeMode::Probe)
            return TransactResult::Success; // any answer at all shows that an instrument is there
        WaitMilliseconds(kRetryPauseMs);
    }
    return result;
}

// Opens the port, runs the attempts and closes the port on every way out, so
// other programs may use it between exchanges; the first failure stays the
// one reported.
int RunExchange(
    LinkState &link, const QString &command, const QString &parameter, int retries, ExchangeMode mode)
{
    if (!SetPortOpen(link, true))
        return MessageNumber::PortOpenFailed;
    // A negative retry count is raised to 0, so the command is still sent once.
    int result = RunAttempts(command, parameter, std::max(retries, 0), mode);
    // A failed close turns a success into PortUnavailable, while SendFailed is kept.
    if (!SetPortOpen(link, false) && result != MessageNumber::SendFailed)
        result = MessageNumber::PortUnavailable;
    return result;
}

} // namespace

bool SendCommand(QByteArray &frame, const QString &command, const QString &parameter)
{
    LinkState &link = Link();
    if (!BuildFrame(command + parameter, App().Status, frame)) {
        ShowMessage(MessageNumber::FrameBuildFailed, !link.quiet());
        return false;
    }
    // Emptied before the write, so that bytes left from an earlier exchange cannot be taken for
    // the answer to this one.
    link.ReceiveBuffer.clear();
    Transport *port = link.port();
    if (port)
        port->discardInput();
    // A missing port is reported the same way as a failed write.
    if (!port || !port->write(frame)) {
        ShowMessage(MessageNumber::SendFailed, !link.quiet());
        return false;
    }
    return true;
}

int ReceiveAnswer(const QString &command, ExchangeMode mode)
{
    LinkState &link = Link();
    const int result = CheckAnswer(link, command, mode);
    // CheckAnswer has finished with the bytes by now, whatever its result.
    link.ReceiveBuffer.clear();
    return result;
}

int Transact(
    const QString &command, const QString &parameter, int retries, bool showErrors, ExchangeMode mode)
{
    LinkState &link = Link();
    const LinkClaim claim(link);
    const int result
        = claim.claimed() ? RunExchange(link, command, parameter, retries, mode) : MessageNumber::LinkBusy;
    // 0 and the negative probe result are no message numbers and are passed on silently.
    if (result > 0)
        ShowMessage(result, showErrors);
    return result;
}
