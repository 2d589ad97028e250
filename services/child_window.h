#pragma once

// The operations the main window calls on its active child window. Data and
// monitor windows implement the ones that apply to them; the main window finds
// them with dynamic_cast on the active sub-window's widget.

class ChildWindow
{
public:
    enum class Kind { Monitor = 1, Manual = 2, Logged = 3 };

    virtual ~ChildWindow() = default;
    virtual Kind windowKind() const = 0;

    // File > Print; throws AppError(1100) when there is nothing to print.
    virtual void printData() = 0;
    // File > Save As; only called while hasSaveButton() and saveEnabled().
    virtual void onSaveClicked() { }
    virtual bool hasSaveButton() const { return false; }
    virtual bool saveEnabled() const { return false; }
};
