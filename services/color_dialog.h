#pragma once

#include <cstdint>

// Shows the colour chooser; the chosen colour as 0x00BBGGRR, or -1 when the
// operator cancels. Goes through the program's prompts, so tests answer it.
int32_t ShowColorDialog();
