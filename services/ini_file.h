#pragma once

// The settings file in the private-profile (INI) format: sections and keys are
// case-insensitive, a value is at most 255 characters and ends at the first NUL,
// and a write keeps every other section, key and comment of the file.

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

class IniFile
{
public:
    IniFile() = default;
    IniFile(QString filePath, QString section)
        : m_filePath(std::move(filePath))
        , m_section(std::move(section))
    {
    }

    // The settings file, by its full path.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path) { m_filePath = path; }
    // The section the next read or write uses.
    QString section() const { return m_section; }
    void setSection(const QString &section) { m_section = section; }

    // The value of key in the current section; empty when missing.
    QString getIniData(const QString &key) const;
    // Writes the value; a failure is shown to the operator and the program goes on.
    void writeIniData(const QString &key, const QString &value);
    // Writes the value; false when the file could not be written (nothing shown).
    [[nodiscard]] bool tryWriteIniData(const QString &key, const QString &value);

private:
    QString m_filePath;
    QString m_section;
};

// The same rules on the file's bytes in memory. The value of key in section,
// empty when missing; and the bytes with key set to value, nothing when the
// names or the value cannot be written faithfully.
QString ProfileValue(const QByteArray &content, const QString &section, const QString &key);
std::optional<QByteArray> WithProfileValue(
    const QByteArray &content, const QString &section, const QString &key, const QString &value);

// Settings file names and keys.
namespace SettingsKey {
inline const QString FileName = QStringLiteral("LX7000.ini");
inline const QString MainSection = QStringLiteral("MAIN");
inline const QString MonitorSection = QStringLiteral("MONITOR");
inline const QString PortsSection = QStringLiteral("PORTS");
inline const QString CommPort = QStringLiteral("COMM_PORT");
inline const QString IntervalIndex = QStringLiteral("INTERVAL_INDEX");
inline const QString RetryZeroInterval = QStringLiteral("RETRY_ZORO_INTERVAL");
inline const QString DataPassphrase = QStringLiteral("DATA_PASSPHRASE");
inline const QString DataFolder = QStringLiteral("DATA_FOLDER");
} // namespace SettingsKey

// Values used when the settings file lacks a usable one.
namespace SettingsDefault {
inline constexpr int CommPort = 4;
} // namespace SettingsDefault
