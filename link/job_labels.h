#pragma once

// What the progress dialog says while each job runs.

#include <QString>

namespace JobLabel {
inline const QString Communicating = QStringLiteral("通信中・・・");
inline const QString ManualDownload = QStringLiteral("手動収録データ読み込み中・・・");
inline const QString LoggedDownload = QStringLiteral("自動収録データ読み込み中・・・");
inline const QString StatusRead = QStringLiteral("ステータス情報読み込み中・・・");
inline const QString SettingsWrite = QStringLiteral("ステータス情報書き込み中・・・");
} // namespace JobLabel
