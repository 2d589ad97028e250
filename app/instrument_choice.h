#pragma once

// Which instrument a run talks to, as chosen on the command line (--port N,
// --device PATH, --demo, or none: the configured COMM_PORT), and the transport
// of the link that the choice installs. Only Configured follows the settings
// file; the others hold for this run alone.

#include <QString>

struct InstrumentChoice {
    enum class Kind { Configured, Port, Device, Demo };

    Kind kind = Kind::Configured;
    int portNumber = 0; // Port: 1..16
    QString devicePath; // Device: any serial device or pseudo-terminal
};

// The device of the built-in substitute instrument, started on first use and
// kept until the Qt application ends. The scenario is "demo" unless the
// environment variable TDL6810_DEMO_SCENARIO names another (or a JSON file).
// Empty, with the reason in error, when it cannot start.
QString DemoInstrumentDevice(QString *error = nullptr);

// Installs the transport for the choice in Link(), closed. False, with
// the reason in error, when the substitute instrument cannot start.
[[nodiscard]] bool InstallInstrument(const InstrumentChoice &choice, QString *error = nullptr);
