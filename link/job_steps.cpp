/*
 * Gives blocking jobs their common steps, turning a failed Transact, a busy link or a pressed
 * Cancel into an AppError.
 */
#include "link/job_steps.h"

#include "services/message_catalog.h"
#include "services/prompts.h"
#include "services/ui_hooks.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "link/link_state.h"
#include "link/transact.h"

void Request(const QString &command, const QString &parameter)
{
    const int result = Transact(command, parameter, kStandardRetries, false);
    if (result != 0)
        throw AppError(result);
}

void RequirePortOpens()
{
    LinkState &link = Link();
    // Held until the function returns or throws, so it covers both the opening and the closing.
    const LinkClaim claim(link);
    if (!claim.claimed())
        throw AppError(MessageNumber::LinkBusy);
    CheckPortOpens(link);
}

void ThrowIfCancelled()
{
    if (JobCancelled())
        throw AppError(MessageNumber::Cancelled);
}
