/*
 * Carries the MQTT settings between the INI section and a struct, checks them, and derives the
 * instrument name and the password. Reading reports no errors: bad text falls back to a default or
 * is kept as it stands, so the settings need MqttSettingsProblem before use. The checks return the
 * first problem found as a sentence for the operator, or nothing. The password is looked up
 * separately, as the struct holds only the path of its file.
 */
#include "monitor/mqtt_settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <sys/stat.h>

namespace {

// Only the exact texts 1 and 0 count; "true" or an empty text gives the fallback.
bool Flag(const QString &text, bool fallback)
{
    if (text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("0"))
        return false;
    return fallback;
}

int Number(const QString &text, int fallback)
{
    bool ok = false;
    // A number too large for int also fails here and gives the fallback, while one such as -5
    // passes and is left to the range checks.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QString FlagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool HasControlOrSpace(const QString &text)
{
    for (const QChar c : text)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

MqttSettings MqttSettingsFrom(const std::function<QString(const QString &key)> &value)
{
    MqttSettings s;
    s.enabled = Flag(value(MqttKey::Enabled), s.enabled);
    s.host = value(MqttKey::Host).trimmed();
    // TLS is read before the port because it picks the port's default: with TLS on and no PORT the
    // port is 8883, with TLS off 1883.
    s.tls = Flag(value(MqttKey::Tls), s.tls);
    s.port = Number(value(MqttKey::Port), s.tls ? kMqttPortTls : s.port);
    const QString prefix = value(MqttKey::Prefix).trimmed();
    // An empty prefix would fail the prefix check, so a missing key keeps the default.
    if (!prefix.isEmpty())
        s.prefix = prefix;
    s.instrument = value(MqttKey::Instrument).trimmed();
    s.clientId = value(MqttKey::ClientId).trimmed();
    s.caFile = value(MqttKey::CaFile).trimmed();
    // Not trimmed here, unlike the other texts: the user name is kept just as value gives it.
    s.user = value(MqttKey::User);
    s.passwordFile = value(MqttKey::PasswordFile).trimmed();
    s.queueLimit = Number(value(MqttKey::QueueLimit), s.queueLimit);
    return s;
}

MqttSettings ReadMqttSettings(const IniFile &settings)
{
    // Works on a copy, so the caller's object keeps its current section.
    IniFile section = settings;
    section.setSection(MqttKey::Section);
    return MqttSettingsFrom([&section](const QString &key) { return section.getIniData(key); });
}

bool WriteMqttSettings(const IniFile &settings, const MqttSettings &mqtt)
{
    IniFile section = settings;
    section.setSection(MqttKey::Section);
    const std::pair<QString, QString> values[] = {
        { MqttKey::Enabled, FlagText(mqtt.enabled) },
        { MqttKey::Host, mqtt.host },
        { MqttKey::Port, QString::number(mqtt.port) },
        { MqttKey::Prefix, mqtt.prefix },
        { MqttKey::Instrument, mqtt.instrument },
        { MqttKey::ClientId, mqtt.clientId },
        { MqttKey::Tls, FlagText(mqtt.tls) },
        { MqttKey::CaFile, mqtt.caFile },
        { MqttKey::User, mqtt.user },
        { MqttKey::PasswordFile, mqtt.passwordFile },
        { MqttKey::QueueLimit, QString::number(mqtt.queueLimit) },
    };
    // Each write replaces the whole file, so a failure midway leaves the earlier keys already
    // changed.
    for (const auto &[key, value] : values)
        if (!section.tryWriteIniData(key, value))
            return false;
    return true;
}

std::optional<QString> MqttHostProblem(const QString &host)
{
    if (host.isEmpty())
        return QStringLiteral("MQTTブローカーのホスト名がありません。");
    if (HasControlOrSpace(host) || host.startsWith(QLatin1Char('-')))
        return QStringLiteral("MQTTブローカーのホスト名「%1」は使えません。").arg(host);
    return std::nullopt;
}

std::optional<QString> MqttPrefixProblem(const QString &prefix)
{
    // Wildcards and empty levels would publish where no dashboard subscribes.
    static const QRegularExpression levels(QStringLiteral("^[^/+#]+(/[^/+#]+)*$"));
    if (!levels.match(prefix).hasMatch() || HasControlOrSpace(prefix))
        return QStringLiteral("MQTTのトピックの接頭辞「%1」は使えません"
                              "（空の階層、+、#、空白は使えません）。")
            .arg(prefix);
    return std::nullopt;
}

std::optional<QString> MqttSettingsProblem(const MqttSettings &mqtt)
{
    if (const auto problem = MqttHostProblem(mqtt.host))
        return problem;
    if (mqtt.port < 1 || mqtt.port > 65535)
        return QStringLiteral("MQTTのポート番号は 1～65535 です。");
    if (const auto problem = MqttPrefixProblem(mqtt.prefix))
        return problem;
    // The name must already be in its safe form: "COM4" would become "com4", so it is refused
    // rather than silently changed. Empty passes, as it asks for the default name.
    if (!mqtt.instrument.isEmpty() && MqttSafeName(mqtt.instrument) != mqtt.instrument)
        return QStringLiteral("MQTTの測定器名は英小文字、数字、-、_ だけで書いてください。");
    if (HasControlOrSpace(mqtt.clientId))
        return QStringLiteral("MQTTのクライアントIDに空白は使えません。");
    if (mqtt.queueLimit < 1 || mqtt.queueLimit > kMqttQueueLimitMax)
        return QStringLiteral("MQTTの送信待ちの上限は 1～%1 件です。").arg(kMqttQueueLimitMax);
    if (!mqtt.passwordFile.isEmpty() && mqtt.user.isEmpty())
        return QStringLiteral("MQTTのパスワードファイルにはユーザー名が要ります。");
    return std::nullopt;
}

// Replaces character by character, so "Lab PC.4" gives "lab-pc-4"; different texts can end up with
// the same name.
QString MqttSafeName(const QString &text)
{
    QString name = text.toLower();
    for (QChar &c : name) {
        const bool safe = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
            || c == QLatin1Char('_');
        if (!safe)
            c = QLatin1Char('-');
    }
    return name;
}

QString DefaultMqttInstrument(const QString &hostName, const QString &portName)
{
    // Only the part of the host name before the first dot is used: "LabPC.local" and "com4" give
    // "labpc-com4".
    return MqttSafeName(hostName.section(QLatin1Char('.'), 0, 0) + QLatin1Char('-') + portName);
}

QString LocalMqttInstrument(int portNumber)
{
    return DefaultMqttInstrument(QSysInfo::machineHostName(), QStringLiteral("com%1").arg(portNumber));
}

MqttPasswordLookup MqttPasswordFor(const MqttSettings &mqtt)
{
    if (mqtt.passwordFile.isEmpty()) {
        // A variable that is set but empty still counts as a password, the empty one; an unset one
        // gives neither password nor problem.
        if (qEnvironmentVariableIsSet(kMqttPasswordVariable))
            return { qEnvironmentVariable(kMqttPasswordVariable), {} };
        return {};
    }
    const QString &path = mqtt.passwordFile;
    struct stat info {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return { std::nullopt, QStringLiteral("MQTTのパスワードファイル %1 が読めません。").arg(path) };
    // Any permission bit for group or others refuses the file, not just reading: 0640 leaves 0040
    // and is refused, 0600 leaves 0 and passes.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return { std::nullopt,
            QStringLiteral("MQTTのパスワードファイル %1 は所有者以外も読めるので使いません"
                           "（chmod 600 %1 としてください）。")
                .arg(path) };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, QStringLiteral("MQTTのパスワードファイル %1 が読めません。").arg(path) };
    // Only the line end is taken off, so blanks in the password count; an empty file gives an
    // empty password.
    const QByteArray line = file.readLine();
    return { QString::fromUtf8(line).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')), {} };
}
