#pragma once

// Which instrument a windowed run talks to, as chosen on the command line. Only
// Configured follows the settings file; the others hold for this run alone.

#include <QString>

struct InstrumentChoice {
    enum class Kind { Configured, Port, Device, Demo };

    Kind kind = Kind::Configured;
    int portNumber = 0; // Port: 1..16
    QString devicePath; // Device: any serial device or pseudo-terminal
};
