/*
 * Reads and writes the switch for waiting on the device in the monitor section, and judges by its
 * prefix whether a device path outlasts a replug.
 */
#include "monitor/device_wait.h"

namespace {

IniFile MonitorSection(const IniFile &settings)
{
    IniFile section = settings;
    section.setSection(SettingsKey::MonitorSection);
    return section;
}

} // namespace

bool ReadWaitForDevice(const IniFile &settings)
{
    // Only "1", with or without blanks around it, means on; an empty value or "true" means off.
    return MonitorSection(settings).getIniData(DeviceWaitKey::WaitForDevice).trimmed() == QLatin1String("1");
}

bool WriteWaitForDevice(const IniFile &settings, bool wait)
{
    return MonitorSection(settings).tryWriteIniData(
        DeviceWaitKey::WaitForDevice, wait ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SurvivesReplug(const QString &devicePath)
{
    return devicePath.startsWith(QLatin1String("/dev/serial/by-id/"));
}
