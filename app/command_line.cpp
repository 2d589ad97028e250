/*
 * Turns the argument list into a StartOptions value and later runs the verb it names. Two tables,
 * kVerbs and kOptions, drive the parsing, the usage and help texts and the check of which option
 * suits which verb. ParseStartOptions() first takes the global options out of the line, then reads
 * the first remaining word as the verb and checks the option values; a mistake comes back as a
 * UsageError action with its text, and nothing is printed here. RunVerb() looks the verb up again
 * by name and applies the instrument and passphrase before calling its function.
 */
#include "app/command_line.h"

#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "core/cp932.h"
#include "documents/file_crypt.h"
#include "link/port_devices.h"
#include "services/message_catalog.h"

#include <QMap>

namespace {

// The global options a verb takes besides its own arguments, and whether it
// draws (a verb that prints needs fonts, so a GUI application without a display).
enum Takes { TakesNothing = 0, TakesInstrument = 1, TakesPassphrase = 2, Draws = 4 };

// A headless verb: its name, its own arguments as its usage shows them, what it
// does, the function that runs it (its own arguments in, exit status out) and
// the global options it takes (with Draws). A new verb is one more line here.
struct Verb {
    const char *name;
    const char *arguments;
    const char *summary;
    int (*run)(const QStringList &arguments);
    // Takes flags combined with |, for example 1 | 2 = 3 for download and 2 | 4 = 6 for print.
    int takes;
};

// The order here is also the order of the verbs in the program help and in VerbNames().
const Verb kVerbs[] = {
    { "status", "", "Prints the instrument's status records, one Record.Field=value per line.",
        RunStatusCommand, TakesInstrument },
    { "download", "[--manual OUT.LX2] [--logged OUT.LX1] [--tidy]",
        "Downloads the manual and the logged memory and saves each as its data window would.",
        RunDownloadCommand, TakesInstrument | TakesPassphrase },
    { "monitor",
        "[--interval TEXT] [--samples N] [--name NAME] [--comment TEXT] [--out FILE.LX3|FILE.csv] [--tidy] [--wait-for-device] "
        "[--mqtt HOST[:PORT]] [--mqtt-prefix P]",
        "Runs the monitor as the monitor window's Start does, until N samples or SIGINT/SIGTERM/SIGHUP, and saves "
        "the data set; publishes each sample to an MQTT broker when the settings or --mqtt say so.",
        RunMonitorCommand, TakesInstrument | TakesPassphrase },
    { "settings", "", "Prints what the read-only settings view shows, one label=value line per field.",
        RunSettingsCommand, TakesInstrument },
    { "configure",
        "general|logging|all [--yes] [--clock now|\"YYYY/MM/DD HH:MM\"] [--resolution 0.1|1] "
        "[--clear-manual] "
        "[--sensor1 R|K|T] [--sensor2 R|K|T] [--ch1-tc UPPER,LOWER] [--ch2-tc UPPER,LOWER] "
        "[--ch1-pt UPPER,LOWER] [--ch2-pt UPPER,LOWER] [--interval TEXT] [--start now|\"YYYY/MM/DD HH:MM\"] "
        "[--end \"YYYY/MM/DD HH:MM\"]",
        "Writes the general settings, the logging plan or both as the settings window does; only with --yes.",
        RunConfigureCommand, TakesInstrument },
    { "convert", "IN OUT [--tidy]",
        "Opens data file IN (its kind from the extension) and saves it to OUT: as CSV when OUT ends in CSV "
        "(with --tidy the UTF-8 export with ISO 8601 times), else as a data file.",
        RunConvertCommand, TakesPassphrase },
    { "encrypt", "IN OUT", "Enciphers any file into the data-file container.", RunEncryptCommand,
        TakesPassphrase },
    { "decrypt", "IN OUT", "Deciphers a data-file container.", RunDecryptCommand, TakesPassphrase },
    { "print", "IN.LX1|IN.LX2|IN.LX3 OUT.pdf [--graph]",
        "Writes the list report of a data file (with --graph the graph print) as PDF.", RunPrintCommand,
        TakesPassphrase | Draws },
    { "graph", "IN.LX1 OUT.png|OUT.svg [--size WxH]",
        "Draws the graph of a logged data file as the graph window opens it, as a PNG or SVG image.",
        RunGraphCommand, TakesPassphrase | Draws },
};

enum class Option { AppDir, Demo, Port, Device, Passphrase, Help, Version };

struct OptionSpec {
    Option option;
    const char *name; // after "--"
    char shortName; // after "-", or 0
    // Must not be null: the code tests its first character to tell a switch from an option with a
    // value.
    const char *valueName; // empty for a switch
    const char *help;
    // An option marked exactly TakesInstrument also joins the group of which a line may hold only
    // one, and the bracketed choice in the usage lines.
    int appliesTo; // the verbs that take it (Takes flags); TakesNothing: every verb and the windows
};

const OptionSpec kOptions[] = {
    { Option::AppDir, "app-dir", 0, "DIR", "Folder holding INIT and AUTOSAVE.", TakesNothing },
    { Option::Demo, "demo", 0, "", "Use the built-in simulated instrument.", TakesInstrument },
    { Option::Port, "port", 0, "N", "Use port N (1..16, device from section PORTS) for this run.",
        TakesInstrument },
    { Option::Device, "device", 0, "PATH", "Use this serial device for this run.", TakesInstrument },
    { Option::Passphrase, "passphrase", 0, "P",
        "Data-file passphrase for this run (the data files read and written).", TakesPassphrase },
    { Option::Help, "help", 'h', "", "Show this help; VERB --help shows the verb's.", TakesNothing },
    { Option::Version, "version", 'v', "", "Show the version.", TakesNothing },
};

const QString kProgram = QStringLiteral("tdl6810app");

// Matches the whole name, case included. The result points into the static table, so it stays
// valid for the whole run; an empty or unknown name gives nullptr.
const Verb *findVerb(const QString &name)
{
    for (const Verb &verb : kVerbs) {
        if (name == QLatin1String(verb.name))
            return &verb;
    }
    return nullptr;
}

// Expects the option without any "=VALUE" part, which scanLine() cuts off first. A bare "--"
// matches nothing, as no name in the table is empty.
const OptionSpec *findOption(const QString &argument)
{
    for (const OptionSpec &spec : kOptions) {
        const bool longForm
            = argument.startsWith(QLatin1String("--")) && argument.sliced(2) == QLatin1String(spec.name);
        // Testing shortName first keeps options without a short form, whose shortName is 0, out of
        // the comparison.
        const bool shortForm = spec.shortName && argument.size() == 2 && argument[0] == u'-'
            && argument[1] == QLatin1Char(spec.shortName);
        if (longForm || shortForm)
            return &spec;
    }
    return nullptr;
}

// Gives "--port N" for an option with a value and "--demo" for a switch; the error messages use
// this form too.
QString optionUsage(const OptionSpec &spec)
{
    const QString name = QStringLiteral("--") + QLatin1String(spec.name);
    return *spec.valueName ? name + QLatin1Char(' ') + QLatin1String(spec.valueName) : name;
}

// With the present table this gives "[--demo | --port N | --device PATH]".
QString instrumentUsage()
{
    QStringList choices;
    for (const OptionSpec &spec : kOptions) {
        if (spec.appliesTo == TakesInstrument)
            choices << optionUsage(spec);
    }
    return QLatin1Char('[') + choices.join(QStringLiteral(" | ")) + QLatin1Char(']');
}

// The global options of a verb (or of the windows for TakesInstrument) in its usage line.
QString globalUsage(int takes)
{
    QStringList parts;
    if (takes & TakesInstrument)
        parts << instrumentUsage();
    for (const OptionSpec &spec : kOptions) {
        if (spec.option == Option::AppDir || (spec.option == Option::Passphrase && (takes & TakesPassphrase)))
            parts << QLatin1Char('[') + optionUsage(spec) + QLatin1Char(']');
    }
    return parts.join(QLatin1Char(' '));
}

// Lists the options that apply everywhere plus those sharing a flag with takes, so the help of
// convert shows --passphrase but not --port.
QString optionsHelp(int takes)
{
    QString text = QStringLiteral("Options (anywhere on the line):\n");
    for (const OptionSpec &spec : kOptions) {
        if (spec.appliesTo != TakesNothing && !(spec.appliesTo & takes))
            continue;
        const QString names
            = (spec.shortName ? QStringLiteral("-%1, ").arg(QLatin1Char(spec.shortName)) : QString())
            + optionUsage(spec);
        // A negative field width pads on the right: names shorter than 18 characters are filled up
        // so that the help texts line up, and longer ones are not cut.
        text += QStringLiteral("  %1%2\n").arg(names, -18).arg(QLatin1String(spec.help));
    }
    return text;
}

// For encrypt this gives "tdl6810app encrypt IN OUT [--app-dir DIR] [--passphrase P]". Empty
// arguments, as for status, are left out so that no double space appears.
QString verbUsage(const Verb &verb)
{
    QStringList parts { kProgram, QLatin1String(verb.name) };
    if (*verb.arguments)
        parts << QLatin1String(verb.arguments);
    parts << globalUsage(verb.takes);
    return parts.join(QLatin1Char(' '));
}

QString verbHelp(const Verb &verb)
{
    // One arg() call with all three texts replaces the markers in a single pass, so a percent sign
    // in an inserted text is not taken for a marker.
    return QStringLiteral("Usage: %1\n%2\n\n%3")
        .arg(verbUsage(verb), QLatin1String(verb.summary), optionsHelp(verb.takes));
}

// The usage line shows the options of the windowed start, while the option list below it also
// covers --passphrase, which only verbs take.
QString programHelp()
{
    QString verbs;
    for (const Verb &verb : kVerbs)
        verbs
            += QStringLiteral("  %1%2\n").arg(QLatin1String(verb.name), -10).arg(QLatin1String(verb.summary));
    return QStringLiteral(
        "Usage: %1 %2\n"
        "       %1 VERB [arguments] [options]   (%1 VERB --help for its own)\n"
        "Data logger application for the TDL6810 thermometer. Without a verb the windows start;\n"
        "the verbs run without a display.\n\n"
        "%3\nVerbs:\n%4")
        .arg(kProgram, globalUsage(TakesInstrument), optionsHelp(TakesInstrument | TakesPassphrase), verbs);
}

// The other fields keep their defaults, so a choice that was only half read before the error does
// not reach the caller.
StartOptions usageError(const QString &text)
{
    StartOptions options;
    options.action = StartOptions::Action::UsageError;
    options.text = text;
    return options;
}

// The global options found on the line, the rest in its order.
struct ScannedLine {
    QMap<Option, QString> values; // the last value of each option given (empty for a switch)
    // Counts different instrument options, not occurrences: "--port 3 --port 4" counts as one and
    // port 4 wins, while "--demo --port 3" counts as two and is refused later.
    int instrumentOptions = 0;
    // The verb, if there is one, comes first, followed by its own arguments.
    QStringList rest;
};

// Takes the global options out of the line, wherever they stand; "--" ends them.
std::optional<QString> scanLine(const QStringList &arguments, ScannedLine &line)
{
    // Starts at 1 because the first entry is the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // The "--" itself stays in the list: "convert -- a --demo" leaves all four words in
            // rest, and --demo is not read as a global option.
            line.rest += arguments.mid(i);
            break;
        }
        // Only the long form can carry its value after "=". The split is at the first one, so a
        // value may itself contain "=".
        const qsizetype equals
            = argument.startsWith(QLatin1String("--")) ? argument.indexOf(QLatin1Char('=')) : -1;
        const OptionSpec *spec = findOption(equals < 0 ? argument : argument.left(equals));
        // An unmatched word is no error yet: it may be the verb, or one of the verb's own options
        // such as --tidy.
        if (!spec) {
            line.rest << argument;
            continue;
        }
        QString value;
        if (!*spec->valueName) {
            // Even "--demo=" with nothing after the sign is refused.
            if (equals >= 0)
                return QStringLiteral("%1 takes no value.").arg(optionUsage(*spec));
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next word is taken as the value whatever it looks like, and the loop skips it.
            // "--port --demo" thus gives --port the value "--demo", which readInstrument() then
            // rejects as a number.
            value = arguments[++i];
        } else {
            return QStringLiteral("%1 expects a value.").arg(optionUsage(*spec));
        }
        // This check has to come before the insert below, or no option would ever be counted.
        if (spec->appliesTo == TakesInstrument && !line.values.contains(spec->option))
            ++line.instrumentOptions;
        line.values.insert(spec->option, value);
    }
    return std::nullopt;
}

// The instrument chosen on the line, or what is wrong with the choice.
std::optional<QString> readInstrument(const ScannedLine &line, InstrumentChoice &choice)
{
    // With more than one choice ruled out here, the order of the branches below does not matter.
    // Without any choice the kind keeps its default, Configured.
    if (line.instrumentOptions > 1)
        return QStringLiteral("--demo, --port and --device exclude each other.");
    if (line.values.contains(Option::Demo)) {
        choice.kind = InstrumentChoice::Kind::Demo;
    } else if (line.values.contains(Option::Port)) {
        bool ok = false;
        choice.portNumber = line.values.value(Option::Port).toInt(&ok);
        // The ok flag catches text that is no number, such as "abc"; the range check catches
        // numbers such as 0 or 17.
        if (!ok || choice.portNumber < kFirstPortNumber || choice.portNumber > kLastPortNumber)
            return QStringLiteral("--port expects a number from %1 to %2.")
                .arg(kFirstPortNumber)
                .arg(kLastPortNumber);
        choice.kind = InstrumentChoice::Kind::Port;
    } else if (line.values.contains(Option::Device)) {
        choice.devicePath = line.values.value(Option::Device);
        // Reached by "--device=" or by an empty quoted argument.
        if (choice.devicePath.isEmpty())
            return QStringLiteral("--device expects a device path.");
        choice.kind = InstrumentChoice::Kind::Device;
    }
    return std::nullopt;
}

// What is wrong with global options the verb (nullptr: the windows) does not take.
std::optional<QString> inapplicableOption(const ScannedLine &line, const Verb *verb)
{
    // The windows count as taking an instrument, so --demo is accepted without a verb while
    // --passphrase is refused.
    const int takes = verb ? verb->takes : TakesInstrument;
    for (const OptionSpec &spec : kOptions) {
        if (spec.appliesTo != TakesNothing && !(spec.appliesTo & takes) && line.values.contains(spec.option))
            return verb
                ? QStringLiteral("%1 does not apply to %2.").arg(optionUsage(spec), QLatin1String(verb->name))
                : QStringLiteral("%1 applies to verbs only.").arg(optionUsage(spec));
    }
    return std::nullopt;
}

} // namespace

// The order of the checks decides which message wins: a malformed global option comes first, then
// an unknown verb, then help and version, and only then the option values.
StartOptions ParseStartOptions(const QStringList &arguments)
{
    ScannedLine line;
    if (const std::optional<QString> error = scanLine(arguments, line))
        return usageError(*error);

    // value(0) gives an empty string when nothing is left on the line, which means that the
    // windows are to start.
    const QString first = line.rest.value(0);
    const Verb *verb = findVerb(first);
    if (!first.isEmpty() && !verb) {
        return usageError(first.startsWith(QLatin1Char('-'))
                ? QStringLiteral("Unknown option \"%1\"; see --help.").arg(first)
                : QStringLiteral("Unknown verb \"%1\"; see --help.").arg(first));
    }

    StartOptions options;
    // Answered before the values are checked, so "--help --port 99" still shows the help. With a
    // verb on the line its own help is shown.
    if (line.values.contains(Option::Help)) {
        options.action = StartOptions::Action::Help;
        options.text = verb ? verbHelp(*verb) : programHelp();
        return options;
    }
    if (line.values.contains(Option::Version)) {
        options.action = StartOptions::Action::Version;
        options.text = kProgram + QStringLiteral(" " TDL_VERSION);
        return options;
    }
    if (const std::optional<QString> error = readInstrument(line, options.instrument))
        return usageError(*error);
    if (const std::optional<QString> error = inapplicableOption(line, verb))
        return usageError(*error);
    // The passphrase is set only when the option was given, so RunVerb() can tell a missing one
    // from an empty one.
    if (line.values.contains(Option::Passphrase)) {
        options.passphrase = line.values.value(Option::Passphrase);
        if (!Cp932::canEncode(*options.passphrase))
            return usageError(QStringLiteral("--passphrase has a character without a CP932 code."));
    }
    options.appDir = line.values.value(Option::AppDir);
    if (verb) {
        options.action = StartOptions::Action::Verb;
        options.verb = first;
        // Drops the verb's own name; its function gets just what follows.
        options.verbArguments = line.rest.mid(1);
    }
    return options;
}

QStringList VerbNames()
{
    QStringList names;
    for (const Verb &verb : kVerbs)
        names << QLatin1String(verb.name);
    return names;
}

// An unknown name gives an empty string.
QString VerbUsage(const QString &name)
{
    const Verb *verb = findVerb(name);
    return verb ? verbUsage(*verb) : QString();
}

bool VerbDraws(const QString &name)
{
    const Verb *verb = findVerb(name);
    return verb && (verb->takes & Draws);
}

// Expects options from ParseStartOptions() with the verb filled in; an unknown name ends with the
// usage status, and nothing is installed.
int RunVerb(const StartOptions &options)
{
    const Verb *verb = findVerb(options.verb);
    if (!verb)
        return ExitStatus::Usage;
    // Done for each verb that takes an instrument, even with no option on the line: the default
    // choice then installs the configured port. A failure ends the run before the verb starts.
    if (verb->takes & TakesInstrument) {
        QString problem;
        if (!InstallInstrument(options.instrument, &problem))
            return FailVerb(FailureLine(QStringLiteral("--demo"), MessageNumber::DemoInstrumentFailed)
                + QLatin1Char(' ') + problem);
    }
    // Has to precede the call below, because the verb reads or writes its data files during that
    // call.
    if (options.passphrase)
        SetDataFilePassphraseOverride(options.passphrase);
    return verb->run(options.verbArguments);
}
