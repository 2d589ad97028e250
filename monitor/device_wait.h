#pragma once

// Waiting for the instrument's device during a monitoring run: with it on, a
// port that cannot be opened makes failed samples instead of ending the run,
// which takes up again once the device is back. Off by default.

#include "services/ini_file.h"

#include <QString>

namespace DeviceWaitKey {
// In the MONITOR section of the settings file; "1" turns waiting on.
inline const QString WaitForDevice = QStringLiteral("WAIT_FOR_DEVICE");
} // namespace DeviceWaitKey

bool ReadWaitForDevice(const IniFile &settings);
[[nodiscard]] bool WriteWaitForDevice(const IniFile &settings, bool wait);

// A device path that names the same adapter after it was unplugged and
// plugged in again: the system's by-id names do, /dev/ttyUSB0 and the like may
// come back under another number.
bool SurvivesReplug(const QString &devicePath);
