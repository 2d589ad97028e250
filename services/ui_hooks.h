#pragma once

// What the logic layer asks of the windows without depending on them: the
// progress bar of the running job, the menu mode while a job communicates, and
// a notice for functions that are not built yet. The windows install a
// UiHooks implementation; headless runs install one that writes to stderr,
// and with none installed the calls do nothing.

#include <QString>

class UiHooks
{
public:
    virtual ~UiHooks() = default;
    virtual void setProgressMax(int) {}
    virtual void setProgressValue(int) {}
    virtual void applyMenuMode(int) {}
    virtual void notifyNotBuilt(const QString &) {}
    virtual void setMenuWatchEnabled(bool) {}
};

// Installs hooks (not owned); nullptr removes them.
void SetUiHooks(UiHooks *hooks);
// The hooks installed now (nullptr when none), so that a dialog can install
// its own for a while and forward what it does not handle.
UiHooks *CurrentUiHooks();

void SetProgressMax(int n);
void SetProgressValue(int n);
// fnc_MenuEnable of the main window, when there is one.
void ApplyMenuMode(int mode);
// Tells the operator plainly that a command's function is not built yet.
void NotifyNotBuilt(const QString &function);
// The text of that notice.
QString NotBuiltNotice(const QString &function);
// Stops (false) or restarts (true) the main window's menu watch while a modal
// job or window sets the menus itself.
void SetMenuWatchEnabled(bool enabled);
