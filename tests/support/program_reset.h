#pragma once

// Puts the program-wide state and the link back to a fresh start between cases.

#include "link/link_state.h"
#include "services/app_state.h"

inline void ResetProgramForTesting()
{
    App().resetForTesting();
    ResetLinkForTesting();
}
