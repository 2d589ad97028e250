#include "app/command_line.h"

#include "app/verbs/verbs.h"
#include "link/port_devices.h"

#include <QCommandLineParser>

#include <optional>
#include <utility>

namespace {

using VerbFunction = int (*)(const QStringList &);

const std::pair<QString, VerbFunction> kVerbs[] = {
    { QStringLiteral("status"), RunStatusCommand },
    { QStringLiteral("convert"), RunConvertCommand },
    { QStringLiteral("encrypt"), RunEncryptCommand },
    { QStringLiteral("decrypt"), RunDecryptCommand },
    { QStringLiteral("download"), RunDownloadCommand },
    { QStringLiteral("monitor"), RunMonitorCommand },
    { QStringLiteral("print"), RunPrintCommand },
    { QStringLiteral("graph"), RunGraphCommand },
};

// Verbs that draw need fonts, so a GUI application (without a display).
const QStringList kDrawingVerbs = { QStringLiteral("print"), QStringLiteral("graph") };

VerbFunction verbFunction(const QString &verb)
{
    for (const auto &[name, function] : kVerbs) {
        if (name == verb)
            return function;
    }
    return nullptr;
}

StartOptions usageError(const QString &text)
{
    StartOptions options;
    options.action = StartOptions::Action::UsageError;
    options.text = text;
    return options;
}

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption appDir { QStringLiteral("app-dir"),
        QStringLiteral("Folder holding INIT and AUTOSAVE."), QStringLiteral("DIR") };
    QCommandLineOption demo { QStringLiteral("demo"),
        QStringLiteral("Use the built-in simulated instrument.") };
    QCommandLineOption port { QStringLiteral("port"),
        QStringLiteral("Use port N (1..16, device from section PORTS) for this run."), QStringLiteral("N") };
    QCommandLineOption device { QStringLiteral("device"),
        QStringLiteral("Use this serial device for this run."), QStringLiteral("PATH") };
    QCommandLineOption help { { QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Show this help.") };
    QCommandLineOption version { { QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Show the version.") };

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral(
            "Data logger application for the TDL6810 thermometer.\n"
            "Without a verb the windows start. Verbs run without a display:\n"
            "  status [--port N | --device PATH | --demo]\n"
            "  download [--port N | --device PATH | --demo] [--manual OUT.LX2] [--logged OUT.LX1]\n"
            "  monitor [--port N | --device PATH | --demo] [--interval TEXT] [--samples N]\n"
            "          [--name NAME] [--comment TEXT] [--out FILE.LX3|FILE.csv]\n"
            "  convert IN OUT [--passphrase P]\n"
            "  encrypt IN OUT [--passphrase P]\n"
            "  decrypt IN OUT [--passphrase P]\n"
            "  print IN.LX1|IN.LX2|IN.LX3 OUT.pdf [--graph] [--passphrase P]\n"
            "  graph IN.LX1 OUT.png|OUT.svg [--size WxH] [--passphrase P]"));
        parser.addOptions({ appDir, demo, port, device, help, version });
        parser.addPositionalArgument(QStringLiteral("verb"), QStringLiteral("A headless verb (see above)."),
            QStringLiteral("[verb [arguments]]"));
        // Everything after the verb belongs to the verb.
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    }
};

// The instrument options, or a usage error text.
std::optional<QString> readInstrument(const Parser &p, InstrumentChoice &choice)
{
    const int given
        = int(p.parser.isSet(p.demo)) + int(p.parser.isSet(p.port)) + int(p.parser.isSet(p.device));
    if (given > 1)
        return QStringLiteral("--demo, --port and --device exclude each other.");
    if (p.parser.isSet(p.demo)) {
        choice.kind = InstrumentChoice::Kind::Demo;
    } else if (p.parser.isSet(p.port)) {
        bool ok = false;
        choice.portNumber = p.parser.value(p.port).toInt(&ok);
        if (!ok || choice.portNumber < kFirstPortNumber || choice.portNumber > kLastPortNumber)
            return QStringLiteral("--port expects a number from %1 to %2.")
                .arg(kFirstPortNumber)
                .arg(kLastPortNumber);
        choice.kind = InstrumentChoice::Kind::Port;
    } else if (p.parser.isSet(p.device)) {
        choice.devicePath = p.parser.value(p.device);
        if (choice.devicePath.isEmpty())
            return QStringLiteral("--device expects a device path.");
        choice.kind = InstrumentChoice::Kind::Device;
    }
    return std::nullopt;
}

// The instrument options as a verb takes them.
QStringList instrumentArguments(const InstrumentChoice &choice)
{
    switch (choice.kind) {
    case InstrumentChoice::Kind::Demo:
        return { QStringLiteral("--demo") };
    case InstrumentChoice::Kind::Port:
        return { QStringLiteral("--port"), QString::number(choice.portNumber) };
    case InstrumentChoice::Kind::Device:
        return { QStringLiteral("--device"), choice.devicePath };
    case InstrumentChoice::Kind::Configured:
        break;
    }
    return {};
}

} // namespace

StartOptions ParseStartOptions(const QStringList &arguments)
{
    Parser p;
    if (!p.parser.parse(arguments))
        return usageError(p.parser.errorText());

    StartOptions options;
    if (p.parser.isSet(p.help)) {
        options.action = StartOptions::Action::Help;
        options.text = p.parser.helpText();
        return options;
    }
    if (p.parser.isSet(p.version)) {
        options.action = StartOptions::Action::Version;
        options.text = QStringLiteral("tdl6810app " TDL_VERSION);
        return options;
    }
    if (const std::optional<QString> error = readInstrument(p, options.instrument))
        return usageError(*error);
    options.appDir = p.parser.value(p.appDir);

    const QStringList positional = p.parser.positionalArguments();
    if (positional.isEmpty())
        return options;
    if (!verbFunction(positional.first()))
        return usageError(QStringLiteral("Unknown verb \"%1\"; see --help.").arg(positional.first()));
    options.action = StartOptions::Action::Verb;
    options.verb = positional.first();
    options.verbArguments = instrumentArguments(options.instrument) + positional.mid(1);
    return options;
}

bool VerbDraws(const QString &verb)
{
    return kDrawingVerbs.contains(verb);
}

int RunVerb(const QString &verb, const QStringList &arguments)
{
    const VerbFunction function = verbFunction(verb);
    return function ? function(arguments) : ExitStatus::Usage;
}
