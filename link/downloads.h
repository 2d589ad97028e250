#pragma once

// The jobs the progress dialog runs: reading the instrument's manual and logged
// memories into the shared data sets, and reading the status before the
// settings window opens. Each job shows its own failure through the message
// catalog and returns false; whatever was read stays in the shared data set.

#include <functional>

// Job 0: the manual memory, one entry per request.
[[nodiscard]] bool fnc_ManualDataRead();
// Job 1: the logged memory, one page of up to 20 samples per request.
[[nodiscard]] bool fnc_LoggerDataRead();
// Job 2: the logging state, then the settings window (modal) when the
// instrument accepts setting changes.
[[nodiscard]] bool fnc_StatusDataRead();

// The downloads without their message: 0 on success, else the number the job
// ended with. The headless verb reports the number itself.
[[nodiscard]] int DownloadManualData();
[[nodiscard]] int DownloadLoggedData();

// Shows why the link's port did not open where the operator can fix it: a
// device that is missing, that the user may not open or that another program
// holds. The message number alone does not say how.
void ExplainOpenFailure();

// Checks that the port opens, as every command that communicates does first,
// and closes it again. When it does not, explains why, then fails with 8021.
void RequirePortOpens();

// Shows the settings window modally and returns when it has closed. The
// windows install it; without one the status job says the window is not built.
using SettingsWindowHook = std::function<void()>;
void SetSettingsWindowHook(SettingsWindowHook hook);

// Message numbers the jobs end with.
namespace DownloadError {
inline constexpr int PortUnavailable = 8021;
inline constexpr int ManualMemoryEmpty = 1300;
inline constexpr int LoggedMemoryEmpty = 1105;
inline constexpr int SettingsRefused = 1103;
inline constexpr int Cancelled = 1199;
// A page that would run past the last row of a data set: a runtime error,
// below the shown range, like an index out of range.
inline constexpr int RowOutOfRange = 9;
} // namespace DownloadError
