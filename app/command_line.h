#pragma once

// The program's command line: the windowed mode with its options, or a
// headless verb followed by the verb's own arguments.

#include "app/instrument_choice.h"

#include <QString>
#include <QStringList>

struct StartOptions {
    enum class Action { Window, Verb, Help, Version, UsageError };

    Action action = Action::Window;
    QString appDir; // --app-dir; empty when not given
    InstrumentChoice instrument; // --demo, --port or --device
    QString verb;
    QStringList verbArguments; // after the verb, with the instrument options given before it
    QString text; // the help or version text, or what is wrong with the line
};

// Parses arguments (the program name first). Needs a QCoreApplication for the help text.
StartOptions ParseStartOptions(const QStringList &arguments);

// True for a verb that draws (prints): it runs under a GUI application on the
// offscreen platform, which gives it fonts without a display.
bool VerbDraws(const QString &verb);

// Runs a headless verb and returns its exit status.
int RunVerb(const QString &verb, const QStringList &arguments);

// Exit statuses of the program.
namespace ExitStatus {
inline constexpr int Success = 0;
inline constexpr int Failure = 1;
inline constexpr int Usage = 2;
} // namespace ExitStatus
