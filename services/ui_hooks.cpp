#include "services/ui_hooks.h"

static UiHooks *g_hooks = nullptr;

void SetUiHooks(UiHooks *hooks) { g_hooks = hooks; }

UiHooks *CurrentUiHooks() { return g_hooks; }

void SetProgressMax(int n)
{
    if (g_hooks)
        g_hooks->onProgressMax(n);
}

void SetProgressValue(int n)
{
    if (g_hooks)
        g_hooks->onProgressValue(n);
}

void ApplyMenuMode(int mode)
{
    if (g_hooks)
        g_hooks->onMenuMode(mode);
}

void NotifyNotBuilt(const QString &function)
{
    if (g_hooks)
        g_hooks->onNotBuilt(function);
}

void SetMenuWatchEnabled(bool enabled)
{
    if (g_hooks)
        g_hooks->onMenuWatch(enabled);
}

bool JobCancelled()
{
    return g_hooks && g_hooks->cancelPressed();
}
