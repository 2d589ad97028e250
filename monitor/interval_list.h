#pragma once

// The monitor's sampling intervals: the items of the interval box (from
// INIT/MonitorInterval.dat or the built-in list), the length of an item in
// seconds, and which item the box selects when the window opens.

#include "services/ini_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString kIntervalListFileName = QStringLiteral("MonitorInterval.dat");

// The items used when there is no interval list file: "1秒" .. "24時間".
QStringList DefaultMonitorIntervals();

// The items of an interval list file (CP932 text): every non-empty line, in
// order, line ends CR LF or LF. Nothing when the bytes are not CP932 text.
std::optional<QStringList> ParseIntervalList(const QByteArray &bytes);

// The interval of an item in seconds: the number before "秒", "分" × 60 or
// "時間" × 3600, to the nearest integer (ties to even). 0 when the item has no
// unit, the number is not a plain decimal number, or the result is not a
// positive 32-bit number of seconds.
int IntervalSecondsOf(const QString &item);

// The item the box selects: item 6 (the first item when there are fewer than
// 7), unless stored is a number naming an existing item. -1 for an empty list.
int ChooseIntervalIndex(const QString &stored, int itemCount);

struct MonitorIntervalList {
    QStringList items;
    int selected = -1;
    bool fileUnreadable = false; // the file exists but could not be read: the built-in items are used
};

// The list from INIT of the application folder, with the item named by
// INTERVAL_INDEX selected (the first item while there is no settings file).
MonitorIntervalList ReadMonitorIntervalList(const QString &initDir, const IniFile &settings);

// What the monitor window writes to the MONITOR section when it opens:
// INTERVAL_INDEX "0" when the settings file does not exist yet,
// RETRY_ZORO_INTERVAL "30" when it holds no number.
void SettleMonitorSettings(const IniFile &settings);

// Remembers the selected item for the next opening.
void StoreIntervalIndex(const IniFile &settings, int index);
