#pragma once

// One exchange with the instrument: open the port, send the request, wait for
// the answer while events run, check it, decode it into the status records,
// retry on failure, close the port. Every exchange in the program goes through
// Transact.

#include <QByteArray>
#include <QString>

// What an exchange ends with besides the message numbers of
// core/message_numbers.h (513..540, 901..999, 8021, and 6 for an overlong answer).
namespace TransactResult {
inline constexpr int Success = 0;
inline constexpr int ProbeNoAnswer = -1; // port probing: no answer, or a bare acknowledgement
} // namespace TransactResult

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

// Runs retries + 1 attempts of command with parameter on Link(). Returns
// 0 on success (the decoded record is in App().Status), −1 only while probing,
// else the number of the last failure, which is also shown when showErrors.
// While another exchange runs it returns 540 at once, without touching the port.
[[nodiscard]] int Transact(const QString &command, const QString &parameter, int retries,
    bool showErrors = false, ExchangeMode mode = ExchangeMode::Normal);

// Builds the request into frame, empties the receive buffer, discards the
// driver's input and writes the frame. A failure is shown at once (520 for the
// frame, 516 for the write; nothing while a QuietLink holds the link) and gives false.
[[nodiscard]] bool SendCommand(QByteArray &frame, const QString &command, const QString &parameter);

// Waits for the answer to command and handles it: 0, −1 while probing, or an
// error number. Shows nothing.
[[nodiscard]] int ReceiveAnswer(const QString &command, ExchangeMode mode = ExchangeMode::Normal);
