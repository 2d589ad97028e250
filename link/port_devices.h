#pragma once

// Which device stands behind port number n ("COMn"): section PORTS, key COMn
// of the settings file, by default /dev/ttyUSB<n-1>. Any path works, including
// the stable /dev/serial/by-id names and pseudo-terminals.

#include "services/ini_file.h"

#include <QString>
#include <QStringList>

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 16;

// The device used when the settings file names none; empty for a number below 1.
QString DefaultDeviceForPort(int portNumber);

// The device for the port, read from the file of settings (its current section is untouched).
QString DeviceForPort(const IniFile &settings, int portNumber);

// Stores the device for the port in the file of settings; a failed write is
// shown to the operator as every settings write is.
void SetDeviceForPort(const IniFile &settings, int portNumber, const QString &device);

// The serial devices present now, by their stable /dev/serial/by-id name
// where there is one. Pseudo-terminals are never listed.
QStringList DetectedSerialDevices();

// Replaces each device by a link of byIdFolder that leads to it, when there is one.
QStringList PreferStableDeviceNames(const QStringList &devices, const QString &byIdFolder);
