#pragma once

// The program's command line: the windowed mode with its options, or a
// headless verb with its own arguments. The global options (--app-dir, the
// instrument, --passphrase for the verbs that read or write data files) may
// stand anywhere on the line.

#include "app/instrument_choice.h"

#include <QString>
#include <QStringList>

#include <optional>

struct StartOptions {
    enum class Action { Window, Verb, Help, Version, UsageError };

    Action action = Action::Window;
    QString appDir; // --app-dir; empty when not given
    InstrumentChoice instrument; // --demo, --port or --device
    std::optional<QString> passphrase; // --passphrase
    QString verb;
    QStringList verbArguments; // the verb's own arguments, global options taken out
    QString text; // the help or version text, or what is wrong with the line
};

// Parses arguments (the program name first).
StartOptions ParseStartOptions(const QStringList &arguments);

// True for a verb that draws (prints): it runs under a GUI application on the
// offscreen platform, which gives it fonts without a display.
bool VerbDraws(const QString &verb);

// The names of the headless verbs, in the order the help lists them.
QStringList VerbNames();

// The usage line of a verb ("tdl6810app VERB arguments options"); empty for no verb.
QString VerbUsage(const QString &verb);

// Runs the headless verb of options (Action::Verb) with the instrument and the
// passphrase it takes, and returns its exit status.
int RunVerb(const StartOptions &options);

// Exit statuses of the program.
namespace ExitStatus {
inline constexpr int Success = 0;
inline constexpr int Failure = 1;
inline constexpr int Usage = 2;
} // namespace ExitStatus
