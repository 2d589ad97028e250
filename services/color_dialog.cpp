#include "services/color_dialog.h"

#include "services/prompts.h"

namespace {
constexpr int32_t kCancelled = -1;
// The chooser opens on its own default selection, not on the caller's colour.
constexpr int32_t kInitialSelection = 0x000000;
} // namespace

int32_t ShowColorDialog()
{
    return CurrentPrompts().chooseColor(kInitialSelection).value_or(kCancelled);
}
