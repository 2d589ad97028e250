#pragma once

#include <cstdint>

// Shows the colour chooser open at initial (0x00BBGGRR, black unless given);
// the chosen colour in the same form, or -1 when the operator cancels. Goes
// through the program's prompts, so tests answer it.
int32_t ShowColorDialog(int32_t initial = 0x000000);
