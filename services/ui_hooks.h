#pragma once

// What the logic layer asks of the windows without depending on them: the
// progress bar and the Cancel button of the running job, the menu mode while
// a job communicates, the menu watch and the wait cursor. The windows install
// a UiHooks implementation; headless runs install one that writes to stderr,
// and with none installed the calls do nothing.

// The columns of the main window's menu-mode table.
namespace MenuMode {
inline constexpr int NoChild = 1;
inline constexpr int LoggedActive = 2;
inline constexpr int OtherActive = 3;
// A job talks to the instrument: the same column as another child active.
inline constexpr int Communicating = 3;
inline constexpr int MonitorIdle = 4; // a monitor window holds data and is not sampling
inline constexpr int MonitorRunning = 5; // the monitor samples: everything disabled
inline constexpr int Count = 5;
} // namespace MenuMode

class UiHooks
{
public:
    virtual ~UiHooks() = default;
    virtual void showProgressMax(int) { }
    virtual void showProgressValue(int) { }
    virtual void setMenuMode(int) { }
    virtual void setMenuWatchRunning(bool) { }
    // True once the operator has asked the running job to stop.
    virtual bool cancelPressed() const { return false; }
    virtual void setWaitCursor(bool) { }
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
// Stops (false) or restarts (true) the main window's menu watch while a modal
// job or window sets the menus itself.
void SetMenuWatchEnabled(bool enabled);
// True once the operator has pressed Cancel of the running job; jobs look at
// it only between two requests.
bool JobCancelled();

// Shows the wait cursor while it lives: around work the operator waits for,
// never around a question.
class WaitCursorScope
{
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope &) = delete;
    WaitCursorScope &operator=(const WaitCursorScope &) = delete;
};
