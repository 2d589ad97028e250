#pragma once

// Turns the instrument options of a run (--port N, --device PATH, --demo, or
// none: the configured COMM_PORT) into the transport of App().link().

#include "app/instrument_choice.h"

#include <QString>
#include <QStringList>

#include <optional>

// Takes --port N, --device PATH or --demo out of a verb's arguments (the rest
// stay). Nothing, with the reason in error, for a usage error.
std::optional<InstrumentChoice> TakeInstrumentChoice(QStringList &arguments, QString *error);

// The device of the built-in substitute instrument, started on first use and
// kept until the Qt application ends. The scenario is "demo" unless the
// environment variable TDL6810_DEMO_SCENARIO names another (or a JSON file).
// Empty, with the reason in error, when it cannot start.
QString DemoInstrumentDevice(QString *error = nullptr);

// Installs the transport for the choice in App().link(), closed. False, with
// the reason in error, when the substitute instrument cannot start.
[[nodiscard]] bool InstallInstrument(const InstrumentChoice &choice, QString *error = nullptr);
