#pragma once

// One exchange with the instrument that waits for its answer in a nested
// event loop: open the port, send the request, wait, check, decode it into
// App().Status, retry on failure, close the port. Only the monitor run still
// exchanges this way; everything else runs link jobs (link/link_job.h), which
// never wait inside an exchange.

#include "link/exchange.h"

namespace TransactResult = ExchangeResult;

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
