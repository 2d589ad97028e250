#pragma once

// The steps the instrument jobs share. A failing step raises AppError with its
// number, which ends the job.

#include <QString>

// One request with the standard retries; a failure ends the job with its number.
void Request(const QString &command, const QString &parameter);

// Fails early with 8021 when the port cannot be opened at all; every request
// then opens and closes it again. A device the user may not open is explained
// first: the number alone does not say how to fix it. 540 while another
// exchange holds the link.
void RequirePortOpens();

// Ends the job with 1199 once the operator has pressed Cancel; jobs call it
// between two requests only.
void ThrowIfCancelled();

// Shows the message of the number a job ended with; true for 0.
bool ShowJobOutcome(int number);
