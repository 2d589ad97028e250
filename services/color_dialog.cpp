/*
 * Turns the prompts' optional colour into a plain integer, with -1 for none.
 */
#include "services/color_dialog.h"

#include "services/prompts.h"

namespace {
constexpr int32_t kCancelled = -1;
} // namespace

int32_t ShowColorDialog(int32_t initial)
{
    return CurrentPrompts().chooseColor(initial).value_or(kCancelled);
}
