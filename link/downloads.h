#pragma once

// The download jobs the progress dialog runs: reading the instrument's manual
// and logged memories into the shared data sets. Each job shows its own
// failure through the message catalog and returns false; whatever was read
// stays in the shared data set.

// The manual memory, one entry per request.
[[nodiscard]] bool fnc_ManualDataRead();
// The logged memory, one page of up to 20 samples per request.
[[nodiscard]] bool fnc_LoggerDataRead();

// The downloads without their message: 0 on success, else the number the job
// ended with. The headless verb reports the number itself.
[[nodiscard]] int DownloadManualData();
[[nodiscard]] int DownloadLoggedData();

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
