#pragma once

// One exchange with the instrument (a transaction, `Transact`), driven by the
// transport's signals and timers instead of a wait: open the port, discard stale input, send the
// request, await the complete answer or the answer time-out, check it and
// decode a data answer, pause 300 ms after a failed attempt and try again,
// close the port. Nothing here waits or runs the event loop.

#include "core/records.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class LinkState;

// What an exchange ends with besides the message numbers of
// core/message_numbers.h (513..540, 901..999, 8021, and 6 for an overlong answer).
namespace ExchangeResult {
inline constexpr int Success = 0;
inline constexpr int ProbeNoAnswer = -1; // port probing: no answer, or a bare acknowledgement
} // namespace ExchangeResult

// Retries every caller in the program uses (7 attempts); port probing uses 0.
inline constexpr int kStandardRetries = 6;
// Pause after a failed attempt.
inline constexpr int kRetryPauseMs = 300;

// The error number of an acknowledgement code ("A0012" → 912); 0 for "A0000"
// and for any five characters that are not an error code.
int AcknowledgementError(const QByteArray &code);

// How an exchange takes silence and failed answers.
enum class ExchangeMode {
    Normal,
    // Port probing: no answer, or a bare acknowledgement, gives −1 after one
    // attempt; any other answer, even a faulty one, shows an instrument (0).
    Probe,
};

struct ExchangeRequest {
    QString command;
    QString parameter;
    int retries = kStandardRetries;
    ExchangeMode mode = ExchangeMode::Normal;
};

// Calls call from a later pass of the event loop unless guard is gone by
// then. guard may be destroyed inside call: the call is not delivered to it.
void CallLater(QObject *guard, std::function<void()> call);

// How far the bytes received so far go: nothing yet when empty.
enum class AnswerArrival { Complete, TooLong };
std::optional<AnswerArrival> ArrivalOf(const QByteArray &received);

// Checks a complete answer to a request and decodes a data answer into
// records: 0, −1 while probing, or an error number.
int CheckCompleteAnswer(const QByteArray &answer, ExchangeMode mode, InstrumentStatus &records);

class Exchange : public QObject
{
    Q_OBJECT
public:
    // records are what a write command encodes and where a data answer is
    // decoded; they must outlive the exchange.
    Exchange(LinkState &link, ExchangeRequest request, InstrumentStatus &records);
    // An exchange destroyed while it runs closes the port.
    ~Exchange() override;

    // Runs the exchange; ended is called from a later pass of the event loop,
    // never from inside start() or a signal of the link.
    void start(std::function<void()> ended);

    // 0 on success, −1 only while probing, else the number of the last failure.
    int result() const { return m_result; }
    // The message a failed send gives at once (520 for a request that could
    // not be built, 516 for a write that failed); 0 when none.
    int sendFailure() const { return m_sendFailure; }

private:
    void attempt();
    bool send();
    void awaitAnswer();
    void onReceived();
    void settle(std::optional<AnswerArrival> arrival);
    void endAttempt(int result);
    void end(int result);
    void finish(int result);

    LinkState &m_link;
    ExchangeRequest m_request;
    InstrumentStatus &m_records;
    QTimer m_retryPause;
    std::function<void()> m_ended;
    int m_attempt = 0;
    int m_lastResult = ExchangeResult::Success;
    int m_result = ExchangeResult::Success;
    int m_sendFailure = 0;
    bool m_running = false;
    bool m_awaiting = false;
};
