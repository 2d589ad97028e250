#pragma once

// The instrument's commands as the request frames carry them, and the
// parameter text that means "no parameter".

#include <QString>

namespace Command {
inline const QString ReadIdentity = QStringLiteral("RY1");
inline const QString ReadSettings = QStringLiteral("RS1");
inline const QString ReadControl = QStringLiteral("RS2");
inline const QString ReadLogging = QStringLiteral("RS3");
inline const QString ReadLive = QStringLiteral("RS4");
inline const QString ReadManualEntry = QStringLiteral("RS5"); // entry "000" is the count
inline const QString ReadLoggedPage = QStringLiteral("RS6");
inline const QString WriteSettings = QStringLiteral("WS1");
inline const QString WriteControl = QStringLiteral("WS2");
inline const QString WriteLogging = QStringLiteral("WS3");
} // namespace Command

// The parameter text meaning "no parameter"; it travels as the ASCII digits "000".
inline const QString kNoParameter = QStringLiteral("---");
