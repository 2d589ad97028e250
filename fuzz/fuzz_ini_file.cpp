// Fuzzes the settings file: arbitrary bytes read as LX7000.ini for the keys the
// program reads, and a write into them. A value written must read back, and
// the write must leave the other keys as they were.

#include "services/ini_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Key {
    QString section;
    QString key;
};

const Key kKeys[] = {
    { SettingsKey::MainSection, SettingsKey::CommPort },
    { SettingsKey::MainSection, SettingsKey::DataPassphrase },
    { SettingsKey::MonitorSection, SettingsKey::IntervalIndex },
    { SettingsKey::MonitorSection, SettingsKey::RetryZeroInterval },
    { SettingsKey::PortsSection, QStringLiteral("COM4") },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    QString before[std::size(kKeys)];
    for (size_t i = 0; i < std::size(kKeys); ++i)
        before[i] = ProfileValue(content, kKeys[i].section, kKeys[i].key);

    const Key &written = kKeys[size % std::size(kKeys)];
    const QString value = QStringLiteral("%1").arg(size);
    const std::optional<QByteArray> changed = WithProfileValue(content, written.section, written.key, value);
    if (!changed)
        std::abort(); // plain names and a plain value are always writable
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const QString expected = &kKeys[i] == &written ? value : before[i];
        if (ProfileValue(*changed, kKeys[i].section, kKeys[i].key) != expected)
            std::abort();
    }
    return 0;
}
