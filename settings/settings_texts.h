/*
 * Holds the Japanese captions as inline constants, so the files that include them share one object
 * for each text and a change here reaches them all. Choices that belong together form an array,
 * and code that picks a caption by index depends on the order of its entries.
 */
#pragma once

// The captions of the settings window and the read-only view, shared by both
// windows and by the lines the settings verb prints.

#include <QString>

#include <array>

namespace SettingsText {
inline const QString EditorCaption = QStringLiteral("設定画面");
inline const QString ViewCaption = QStringLiteral("設定");

inline const QString General = QStringLiteral("各種設定");
inline const QString Clock = QStringLiteral("時計設定");
inline const QString Sync = QStringLiteral("パソコンの時計に合わせる");
inline const QString Resolution = QStringLiteral("本体の表示分解能");
// The digits and the point are full-width characters, so these texts do not compare equal to "0.1"
// or "1" typed in ASCII.
inline const std::array<QString, 2> ResolutionOptions = { QStringLiteral("０．１"), QStringLiteral("１") };
inline const QString Clear = QStringLiteral("手動収録データクリア");
inline const std::array<QString, 2> MemoryOptions
    = { QStringLiteral("手動収録データクリアする"), QStringLiteral("手動収録データクリアしない") };
inline const QString Thermocouple = QStringLiteral("熱電対設定");
inline const std::array<QString, 2> Channels = { QStringLiteral("1CH"), QStringLiteral("2CH") };
inline const std::array<QString, 3> SensorOptions
    = { QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("T") };
inline const QString Warn = QStringLiteral("警報");
inline const QString Upper = QStringLiteral("上限");
inline const QString Lower = QStringLiteral("下限");
inline const QString Resistance = QStringLiteral("測温抵抗体設定");
inline const QString Pt100 = QStringLiteral("(Pt100)");

inline const QString Logging = QStringLiteral("自動データ収録設定");
inline const QString Interval = QStringLiteral("収録間隔");
inline const std::array<QString, 2> StartOptions
    = { QStringLiteral("すぐに収録開始"), QStringLiteral("予約収録") };
inline const QString Start = QStringLiteral("開始時刻");
inline const QString End = QStringLiteral("終了時刻");
inline const QString Hour = QStringLiteral("時");
inline const QString Minute = QStringLiteral("分");
inline const QString Kaishi = QStringLiteral("スタート");
inline const QString Until = QStringLiteral("まで");
// SettingsWindow hands this note to its panel. The two notes differ in what they name as the end
// of a log without an end time.
inline const QString EditorEndNote = QStringLiteral("（指定のない場合はメモリフルまで）");
inline const QString ViewEndNote = QStringLiteral("（指定のない場合は収録限界まで）");

// In the editor the first two write buttons carry Set and the third carries SetAll.
inline const QString Set = QStringLiteral("設定");
inline const QString SetAll = QStringLiteral("全て設定");
inline const QString Close = QStringLiteral("閉じる");
} // namespace SettingsText
