#pragma once

// The download jobs the progress dialog runs: reading the instrument's manual
// and logged memories into the data sets given. Each job shows its own
// failure through the message catalog and returns false; whatever was read
// stays in the data set.

#include "core/records.h"

// The manual memory, one entry per request.
[[nodiscard]] bool fnc_ManualDataRead(ManualDataSet &set);
// The logged memory, one page of up to 20 samples per request.
[[nodiscard]] bool fnc_LoggerDataRead(LoggedDataSet &set);

// The downloads without their message: 0 on success, else the number the job
// ended with. The headless verb reports the number itself.
[[nodiscard]] int DownloadManualData(ManualDataSet &set);
[[nodiscard]] int DownloadLoggedData(LoggedDataSet &set);
