#pragma once

// Runs a command line in the test's own process as the program runs a verb:
// the line parsed, then the verb given the instrument and passphrase it takes.

#include "app/command_line.h"

inline int RunCommandLine(const QStringList &arguments)
{
    const StartOptions options = ParseStartOptions(QStringList { QStringLiteral("tdl6810app") } + arguments);
    switch (options.action) {
    case StartOptions::Action::Verb:
        return RunVerb(options);
    case StartOptions::Action::Help:
    case StartOptions::Action::Version:
        return ExitStatus::Success;
    default:
        return ExitStatus::Usage;
    }
}
