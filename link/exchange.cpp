#include "link/exchange.h"

#include "core/message_numbers.h"
#include "link/frames.h"
#include "link/link_state.h"
#include "link/status_codec.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <algorithm>

namespace {

// The receiver counts the bytes it needs in one byte, so LEN + 6 must stay within 255.
constexpr int kLargestAnswer = 255;

bool IsDataAnswer(const QByteArray &answer)
{
    return answer.size() > FrameLayout::DataMarkPosition
        && answer[FrameLayout::DataMarkPosition] == FrameLayout::DataMark;
}

} // namespace

int AcknowledgementError(const QByteArray &code)
{
    static const QHash<QByteArray, int> errors = {
        { "A0001", 901 },
        { "A0002", 902 },
        { "A0003", 903 },
        { "A0010", 910 },
        { "A0012", 912 },
        { "A0013", 913 },
        { "A0014", 914 },
        { "A0020", 920 },
        { "A0021", 921 },
        { "A0022", 922 },
        { "A0099", 999 },
    };
    return errors.value(code, ExchangeResult::Success);
}

void CallLater(QObject *guard, std::function<void()> call)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guarded = QPointer<QObject>(guard), call = std::move(call)] {
            if (guarded)
                call();
        },
        Qt::QueuedConnection);
}

std::optional<AnswerArrival> ArrivalOf(const QByteArray &received)
{
    if (received.size() <= FrameLayout::ContentStart)
        return std::nullopt;
    // Complete once the checksum is in; the CR LF after it are not awaited.
    const int need
        = quint8(received[FrameLayout::LenPosition]) + FrameLayout::ContentStart + FrameLayout::AnswerTrailer;
    if (need > kLargestAnswer)
        return AnswerArrival::TooLong;
    if (received.size() >= need)
        return AnswerArrival::Complete;
    return std::nullopt;
}

int CheckCompleteAnswer(const QByteArray &answer, ExchangeMode mode, InstrumentStatus &records)
{
    if (!VerifyAnswerChecksum(answer))
        return MessageNumber::ChecksumMismatch;
    if (const int error = AcknowledgementError(answer.mid(FrameLayout::ContentStart, 5)))
        return error;
    if (IsDataAnswer(answer)) {
        // A data answer that does not decode must not pass for a fresh record.
        if (DecodeDataAnswer(answer, records) == DecodeOutcome::Malformed)
            return MessageNumber::AnswerMalformed;
        return ExchangeResult::Success;
    }
    return mode == ExchangeMode::Probe ? ExchangeResult::ProbeNoAnswer : ExchangeResult::Success;
}

Exchange::Exchange(LinkState &link, ExchangeRequest request, InstrumentStatus &records)
    : m_link(link)
    , m_request(std::move(request))
    , m_records(records)
{
    m_request.retries = std::max(m_request.retries, 0);
    m_retryPause.setSingleShot(true);
    // A coarse timer may fire a few per cent early; the pause may not be shorter.
    m_retryPause.setTimerType(Qt::PreciseTimer);
    connect(&m_retryPause, &QTimer::timeout, this, [this] {
        if (++m_attempt <= m_request.retries)
            attempt();
        else
            end(m_lastResult);
    });
    connect(&link, &LinkState::received, this, &Exchange::onReceived);
    connect(&link.timeoutTimer(), &QTimer::timeout, this, &Exchange::onReceived);
}

Exchange::~Exchange()
{
    if (!m_running)
        return;
    (void)AnswerTimer(m_link, AnswerTimerMode::Stop);
    m_link.ReceiveBuffer.clear();
    (void)SetPortOpen(m_link, false);
}

void Exchange::start(std::function<void()> ended)
{
    m_ended = std::move(ended);
    m_running = true;
    // The rest runs from the event loop, so that ended is never called from
    // inside start().
    CallLater(this, [this] {
        if (SetPortOpen(m_link, true))
            attempt();
        else
            finish(MessageNumber::PortOpenFailed);
    });
}

void Exchange::attempt()
{
    if (!send()) {
        end(MessageNumber::SendFailed);
        return;
    }
    m_link.AnswerTimeoutMs = AnswerTimeoutFor(m_request.command);
    if (!AnswerTimer(m_link, AnswerTimerMode::Start)) {
        m_link.ReceiveBuffer.clear();
        endAttempt(m_request.mode == ExchangeMode::Probe ? ExchangeResult::ProbeNoAnswer
                                                         : MessageNumber::TimerStartFailed);
        return;
    }
    m_awaiting = true;
}

bool Exchange::send()
{
    QByteArray frame;
    if (!BuildFrame(m_request.command + m_request.parameter, m_records, frame)) {
        m_sendFailure = MessageNumber::FrameBuildFailed;
        return false;
    }
    m_link.ReceiveBuffer.clear();
    Transport *port = m_link.port();
    if (port)
        port->discardInput();
    if (!port || !port->write(frame)) {
        m_sendFailure = MessageNumber::SendFailed;
        return false;
    }
    return true;
}

void Exchange::onReceived()
{
    if (!m_awaiting)
        return;
    const std::optional<AnswerArrival> arrival = ArrivalOf(m_link.ReceiveBuffer);
    if (arrival || m_link.TimedOut)
        settle(arrival);
}

void Exchange::settle(std::optional<AnswerArrival> arrival)
{
    m_awaiting = false;
    const bool probing = m_request.mode == ExchangeMode::Probe;
    const bool stopped = AnswerTimer(m_link, AnswerTimerMode::Stop);
    int result = ExchangeResult::Success;
    if (!arrival)
        result = probing ? ExchangeResult::ProbeNoAnswer : MessageNumber::AnswerTimeout;
    else if (*arrival == AnswerArrival::TooLong)
        result = MessageNumber::Overflow;
    else if (!stopped)
        result = MessageNumber::TimerStopFailed;
    else
        result = CheckCompleteAnswer(m_link.ReceiveBuffer, m_request.mode, m_records);
    m_link.ReceiveBuffer.clear();
    endAttempt(result);
}

void Exchange::endAttempt(int result)
{
    if (result == ExchangeResult::Success || result == ExchangeResult::ProbeNoAnswer) {
        end(result);
        return;
    }
    if (m_request.mode == ExchangeMode::Probe) {
        end(ExchangeResult::Success); // any answer at all shows that an instrument is there
        return;
    }
    m_lastResult = result;
    m_retryPause.start(kRetryPauseMs);
}

// The port closes on every way out, so other programs may use it between
// exchanges; the first failure stays the one reported.
void Exchange::end(int result)
{
    if (!SetPortOpen(m_link, false) && result != MessageNumber::SendFailed)
        result = MessageNumber::PortUnavailable;
    finish(result);
}

void Exchange::finish(int result)
{
    m_running = false;
    m_result = result;
    // The call resumes the job, which destroys this exchange: it must not
    // run from a member.
    CallLater(this, [ended = std::move(m_ended)] {
        if (ended)
            ended();
    });
}
