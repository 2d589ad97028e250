/*
 * Turns the interval list and the stored index into what the interval box shows, and an item's
 * text into seconds. ReadMonitorIntervalList joins the steps: it takes the file's items or the
 * built-in ones, then lets ChooseIntervalIndex fit the stored number to the length of that list.
 * PlainNumber decides in each place what counts as a number, so items and settings follow the same
 * rule.
 */
#include "monitor/interval_list.h"

#include "core/cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Selected when the settings name no usable item.
constexpr int kDefaultIndex = 6;
const QString kDefaultRetryZeroInterval = QStringLiteral("30");
// A new settings file starts on the first item.
const QString kFirstIndex = QStringLiteral("0");

struct Unit {
    const char16_t *text;
    int seconds;
};
// Checked in this order: an item with "秒" is in seconds whatever else it holds.
constexpr Unit kUnits[] = { { u"秒", 1 }, { u"分", 60 }, { u"時間", 3600 } };

// A plain decimal number with optional sign and blanks around it.
std::optional<double> PlainNumber(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The nearest whole number, ties to even.
double NearestWhole(double value)
{
    return std::nearbyint(value);
}

IniFile MonitorSection(const IniFile &settings)
{
    // setSection changes the object, so a copy is switched to the section and the caller's
    // settings are left alone.
    IniFile monitor = settings;
    monitor.setSection(SettingsKey::MonitorSection);
    return monitor;
}

} // namespace

QStringList DefaultMonitorIntervals()
{
    return { QStringLiteral("1秒"), QStringLiteral("2秒"), QStringLiteral("5秒"), QStringLiteral("10秒"),
        QStringLiteral("20秒"), QStringLiteral("30秒"), QStringLiteral("1分"), QStringLiteral("3分"),
        QStringLiteral("5分"), QStringLiteral("10分"), QStringLiteral("20分"), QStringLiteral("30分"),
        QStringLiteral("1時間"), QStringLiteral("2時間"), QStringLiteral("6時間"), QStringLiteral("12時間"),
        QStringLiteral("24時間") };
}

std::optional<QStringList> ParseIntervalList(const QByteArray &bytes)
{
    const std::optional<QString> text = Cp932::decode(bytes);
    if (!text)
        return std::nullopt;
    QStringList items;
    // Taken by value because chop shortens the line. The empty piece after a final line end is
    // dropped below, so "1秒\r\n\r\n2秒\n" gives two items.
    for (QString line : text->split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            items.append(line);
    }
    return items;
}

int IntervalSecondsOf(const QString &item)
{
    for (const Unit &unit : kUnits) {
        // The first unit found decides. "1時間30分" is caught by "分", and as "1時間30" is no plain
        // number the result is 0.
        const qsizetype at = item.indexOf(QString::fromUtf16(unit.text));
        if (at < 0)
            continue;
        const std::optional<double> number = PlainNumber(item.left(at));
        if (!number)
            return 0;
        // The number is rounded before it is multiplied: "1.5分" becomes 2 × 60 = 120, and "0.5分"
        // becomes 0 and is refused.
        const double seconds = NearestWhole(*number) * unit.seconds;
        // Compared as a double, since converting a value beyond the range of int is undefined.
        return seconds > 0 && seconds <= std::numeric_limits<int>::max() ? int(seconds) : 0;
    }
    return 0;
}

int ChooseIntervalIndex(const QString &stored, int itemCount)
{
    if (itemCount <= 0)
        return -1;
    // With the 17 built-in items this is index 6, "1分"; a list of three items falls back to index
    // 0.
    int index = itemCount > kDefaultIndex ? kDefaultIndex : 0;
    if (const std::optional<double> number = PlainNumber(stored)) {
        const double whole = NearestWhole(*number);
        // With 17 items "16.4" selects index 16, while "17" or "-1" keeps the default.
        if (whole >= 0 && whole <= itemCount - 1)
            index = int(whole);
    }
    return index;
}

MonitorIntervalList ReadMonitorIntervalList(const QString &initDir, const IniFile &settings)
{
    MonitorIntervalList list;
    list.items = DefaultMonitorIntervals();
    QFile file(initDir + QLatin1Char('/') + kIntervalListFileName);
    if (file.exists()) {
        std::optional<QStringList> items;
        if (file.open(QIODevice::ReadOnly))
            items = ParseIntervalList(file.readAll());
        if (items)
            list.items = *items;
        // A missing file is not an unreadable one. A readable file without items gives an empty
        // list, and the selection is then -1.
        list.fileUnreadable = !items;
    }
    const IniFile monitor = MonitorSection(settings);
    const QString stored = QFileInfo::exists(monitor.filePath())
        ? monitor.getIniData(SettingsKey::IntervalIndex)
        : kFirstIndex;
    list.selected = ChooseIntervalIndex(stored, int(list.items.size()));
    return list;
}

void SettleMonitorSettings(const IniFile &settings)
{
    IniFile monitor = MonitorSection(settings);
    // Tested before the other write, because a file created by that one would hide that there was
    // none.
    if (!QFileInfo::exists(monitor.filePath()))
        monitor.writeIniData(SettingsKey::IntervalIndex, kFirstIndex);
    // Kept for the settings file's sake; no monitoring step depends on it.
    if (!PlainNumber(monitor.getIniData(SettingsKey::RetryZeroInterval)))
        monitor.writeIniData(SettingsKey::RetryZeroInterval, kDefaultRetryZeroInterval);
}

void StoreIntervalIndex(const IniFile &settings, int index)
{
    MonitorSection(settings).writeIniData(SettingsKey::IntervalIndex, QString::number(index));
}
