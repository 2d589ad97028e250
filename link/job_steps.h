#pragma once

// The steps the instrument jobs share, and the explanation of a port that did
// not open, which the verbs give too. A failing step raises AppError with its
// number, which ends the job.

#include "link/link_job.h"

#include <QString>

// One request with the standard retries; a failure ends the job with its number.
void Request(const QString &command, const QString &parameter);

// Checks that the port opens, as every command that communicates does first,
// and closes it again. When it does not, explains why, then fails with 8021;
// every request then opens and closes it again. 540 while another exchange
// holds the link.
void RequirePortOpens();

// Ends the job with 1199 once the operator has pressed Cancel; jobs call it
// between two requests only.
void ThrowIfCancelled();
