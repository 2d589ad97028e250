#pragma once

// What the logic layer asks of the windows without depending on them: the
// progress bar and the Cancel button of the running job, the menu mode while
// a job communicates and the wait cursor. The windows install a UiHooks
// implementation; headless runs install one that writes to stderr, and with
// none installed the calls do nothing. A window that runs a job installs its
// own hooks meanwhile: the job's menu modes then hold until it gives the
// previous hooks back.

// The columns of the main window's menu-mode table.
enum class MenuMode {
    NoChild = 1,
    LoggedActive = 2,
    OtherActive = 3,
    // A job talks to the instrument: the same column as another child active.
    Communicating = OtherActive,
    MonitorIdle = 4, // a monitor window holds data and is not sampling
    MonitorRunning = 5, // the monitor samples: everything disabled
};

class UiHooks
{
public:
    virtual ~UiHooks() = default;
    virtual void showProgressMax(int) { }
    virtual void showProgressValue(int) { }
    virtual void setMenuMode(MenuMode) { }
    // These hooks have just been installed, or given back by a window that
    // had installed its own.
    virtual void installed() { }
    // True once the operator has asked the running job to stop.
    virtual bool cancelPressed() const { return false; }
    virtual void setWaitCursor(bool) { }
};

// Installs hooks (not owned) and tells them; nullptr removes them.
void SetUiHooks(UiHooks *hooks);
// The hooks installed now (nullptr when none), so that a dialog can install
// its own for a while and forward what it does not handle.
UiHooks *CurrentUiHooks();

void SetProgressMax(int n);
void SetProgressValue(int n);
// enableMenus of the main window, when there is one.
void ApplyMenuMode(MenuMode mode);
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
