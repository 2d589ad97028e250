/*
 * Forwards progress, menu, cancel and cursor calls to the one installed UiHooks object, which must
 * stay alive while installed.
 */
#include "services/ui_hooks.h"

static UiHooks *g_hooks = nullptr;

void SetUiHooks(UiHooks *hooks)
{
    // Set before installed() runs, so that calls made from there already reach the new hooks.
    g_hooks = hooks;
    if (hooks)
        hooks->installed();
}

UiHooks *CurrentUiHooks() { return g_hooks; }

void SetProgressMax(int n)
{
    if (g_hooks)
        g_hooks->showProgressMax(n);
}

void SetProgressValue(int n)
{
    if (g_hooks)
        g_hooks->showProgressValue(n);
}

void ApplyMenuMode(MenuMode mode)
{
    if (g_hooks)
        g_hooks->setMenuMode(mode);
}

bool JobCancelled()
{
    return g_hooks && g_hooks->cancelPressed();
}

WaitCursorScope::WaitCursorScope()
{
    if (g_hooks)
        g_hooks->setWaitCursor(true);
}

WaitCursorScope::~WaitCursorScope()
{
    if (g_hooks)
        g_hooks->setWaitCursor(false);
}
