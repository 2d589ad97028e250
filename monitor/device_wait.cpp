#include "monitor/device_wait.h"

namespace {

clsINIFile MonitorSection(const clsINIFile &settings)
{
    clsINIFile section = settings;
    section.pIniSectionName = SettingsKey::MonitorSection;
    return section;
}

} // namespace

bool ReadWaitForDevice(const clsINIFile &settings)
{
    return MonitorSection(settings).getIniData(DeviceWaitKey::WaitForDevice).trimmed() == QLatin1String("1");
}

bool WriteWaitForDevice(const clsINIFile &settings, bool wait)
{
    return MonitorSection(settings).tryWriteIniData(
        DeviceWaitKey::WaitForDevice, wait ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SurvivesReplug(const QString &devicePath)
{
    return devicePath.startsWith(QLatin1String("/dev/serial/by-id/"));
}
