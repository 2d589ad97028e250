/*
 * Maps port numbers to device paths kept in the settings file and lists the serial devices
 * present. Reading and storing build the same key, so a stored device is found again. Detection
 * passes its sorted paths through the by-id replacement, which matches devices by canonical path.
 */
#include "link/port_devices.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

namespace {
const QString kStableNamesFolder = QStringLiteral("/dev/serial/by-id");

QString PortKey(int portNumber)
{
    return QStringLiteral("COM%1").arg(portNumber);
}

IniFile PortsSectionOf(const IniFile &settings)
{
    // A second IniFile on the same path carries the section, since the caller's object is const.
    IniFile ports(settings.filePath(), SettingsKey::PortsSection);
    return ports;
}
} // namespace

QString DefaultDeviceForPort(int portNumber)
{
    if (portNumber < kFirstPortNumber)
        return {};
    return QStringLiteral("/dev/ttyUSB%1").arg(portNumber - 1);
}

QString DeviceForPort(const IniFile &settings, int portNumber)
{
    // Trimming makes a blank entry count as unset: COM3 then gives /dev/ttyUSB2.
    const QString configured = PortsSectionOf(settings).getIniData(PortKey(portNumber)).trimmed();
    return configured.isEmpty() ? DefaultDeviceForPort(portNumber) : configured;
}

void SetDeviceForPort(const IniFile &settings, int portNumber, const QString &device)
{
    PortsSectionOf(settings).writeIniData(PortKey(portNumber), device);
}

QStringList DetectedSerialDevices()
{
    QStringList devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    devices.sort();
    return PreferStableDeviceNames(devices, kStableNamesFolder);
}

QStringList PreferStableDeviceNames(const QStringList &devices, const QString &byIdFolder)
{
    // Links come in name order, so the first of several to one device wins; dangling links resolve
    // to an empty path and are skipped.
    QHash<QString, QString> stableNameOf;
    const QFileInfoList links = QDir(byIdFolder).entryInfoList(QDir::System | QDir::Files, QDir::Name);
    for (const QFileInfo &link : links) {
        const QString target = link.canonicalFilePath();
        if (link.isSymLink() && !target.isEmpty() && !stableNameOf.contains(target))
            stableNameOf.insert(target, link.absoluteFilePath());
    }
    // Order and count stay as given.
    QStringList preferred;
    for (const QString &device : devices) {
        const QString canonical = QFileInfo(device).canonicalFilePath();
        preferred.append(stableNameOf.value(canonical, device));
    }
    return preferred;
}
