#pragma once

// Scenarios of the substitute instrument as small JSON files: the state it
// starts with and the faults it shows. Built-in scenarios are compiled in and
// named by their file's base name ("normal", "wrapped_manual", ...).

#include "instrument/instrument_state.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Parses a scenario; nothing (and the reason in error) when it is malformed.
std::optional<Scenario> ParseScenario(const QByteArray &json, QString *error = nullptr);
// A built-in scenario name or the path of a JSON file.
std::optional<Scenario> LoadScenario(const QString &nameOrPath, QString *error = nullptr);
QStringList BuiltInScenarioNames();
