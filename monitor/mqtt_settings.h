#pragma once

// Where the monitor publishes its samples: the MQTT section of the settings
// file, checked, and the names and password it leads to. Publishing is off
// until the operator turns it on. The password never stands in the settings
// file: the settings name an owner-only file holding it, or the verb takes it
// from the environment.

#include "services/ini_file.h"

#include <QString>

#include <functional>
#include <optional>

namespace MqttKey {
inline const QString Section = QStringLiteral("MQTT");
inline const QString Enabled = QStringLiteral("ENABLED");
inline const QString Host = QStringLiteral("HOST");
inline const QString Port = QStringLiteral("PORT");
inline const QString Prefix = QStringLiteral("PREFIX");
inline const QString Instrument = QStringLiteral("INSTRUMENT");
inline const QString ClientId = QStringLiteral("CLIENT_ID");
inline const QString Tls = QStringLiteral("TLS");
inline const QString CaFile = QStringLiteral("CA_FILE");
inline const QString User = QStringLiteral("USER");
inline const QString PasswordFile = QStringLiteral("PASSWORD_FILE");
inline const QString QueueLimit = QStringLiteral("QUEUE_LIMIT");
} // namespace MqttKey

// The environment variable the verb reads a password from.
inline constexpr char kMqttPasswordVariable[] = "TDL6810_MQTT_PASSWORD";

struct MqttSettings {
    bool enabled = false;
    QString host;
    int port = 1883;
    QString prefix = QStringLiteral("tdl6810");
    QString instrument; // empty: the host's and the port's names
    QString clientId; // empty: made from the instrument name
    bool tls = false;
    QString caFile;
    QString user;
    QString passwordFile;
    int queueLimit = 100000;
    bool operator==(const MqttSettings &) const = default;
};

inline constexpr int kMqttPortTls = 8883;
inline constexpr int kMqttQueueLimitMax = 10000000;

// The settings as the file holds them; a missing or unreadable number keeps
// its default. value gives a key's text in the MQTT section.
MqttSettings MqttSettingsFrom(const std::function<QString(const QString &key)> &value);
MqttSettings ReadMqttSettings(const IniFile &settings);
// Writes every key; false when the file could not be written.
[[nodiscard]] bool WriteMqttSettings(const IniFile &settings, const MqttSettings &mqtt);

// What is wrong with settings that are to be used, in a sentence; nothing when they are usable.
std::optional<QString> MqttSettingsProblem(const MqttSettings &mqtt);
std::optional<QString> MqttHostProblem(const QString &host);
std::optional<QString> MqttPrefixProblem(const QString &prefix);

// text in lower case with every character outside a-z, 0-9, '-' and '_'
// made '-': safe as one level of a topic and as a client id.
QString MqttSafeName(const QString &text);
// The instrument's name when the settings give none: "host-port", e.g. "labpc-com4".
QString DefaultMqttInstrument(const QString &hostName, const QString &portName);
// The same on this computer for port number n ("COMn").
QString LocalMqttInstrument(int portNumber);

// The password for settings: the first line of their password file, which
// must be readable by its owner only; without a file, the environment
// variable; else none. problem says why the file cannot be used.
struct MqttPasswordLookup {
    std::optional<QString> password;
    QString problem;
};
MqttPasswordLookup MqttPasswordFor(const MqttSettings &mqtt);
