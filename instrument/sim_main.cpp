// tdl6810-sim: the substitute instrument on a pseudo-terminal, for trying the
// application by hand without the instrument.

#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to end 1 and the event loop watches end 0. Both are global because a signal
// handler receives no context of its own.
int g_signalPipe[2] = { -1, -1 };

void OnTerminationSignal(int)
{
    // A signal can interrupt the program anywhere, so the handler sticks to write, which is
    // allowed there, and leaves the Qt calls to the event loop. The byte's value does not matter;
    // its arrival does.
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
}

// Quits the event loop on SIGINT or SIGTERM, so the symlink is removed.
void QuitOnTerminationSignals(QCoreApplication &app)
{
    // Without the socket pair the handlers are not installed, and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // Installed last, when the descriptors exist and the notifier is listening.
    std::signal(SIGINT, OnTerminationSignal);
    std::signal(SIGTERM, OnTerminationSignal);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tdl6810-sim"));
    QTextStream out(stdout), err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Substitute TDL6810 instrument on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption link(QStringLiteral("link"),
        QStringLiteral("Symlink naming the instrument's port."), QStringLiteral("PATH"));
    const QCommandLineOption scenario(QStringLiteral("scenario"),
        QStringLiteral("Built-in scenario (%1) or a JSON file; default normal.")
            .arg(BuiltInScenarioNames().join(QStringLiteral(", "))),
        QStringLiteral("FILE"), QStringLiteral("normal"));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Print every request."));
    parser.addOptions({ link, scenario, verbose });
    // Prints the help or a usage error and ends the process itself, so the code below sees only
    // valid options.
    parser.process(app);

    QString error;
    const std::optional<Scenario> loaded = LoadScenario(parser.value(scenario), &error);
    if (!loaded) {
        // A scenario that cannot be loaded exits with 2, an instrument that cannot start with 1.
        err << "tdl6810-sim: " << error << Qt::endl;
        return 2;
    }
    // Lives on the stack of main, so it is destroyed after exec returns; this is why the signals
    // end the loop instead of the process.
    DemoInstrument instrument(*loaded);
    if (!instrument.start(parser.value(link))) {
        err << "tdl6810-sim: " << instrument.errorText() << Qt::endl;
        return 1;
    }
    out << "tdl6810-sim: serving " << instrument.devicePath() << Qt::endl;

    QuitOnTerminationSignals(app);
    if (parser.isSet(verbose)) {
        // Reports the requests served since the last look, twice a second.
        auto *timer = new QTimer(&app);
        // The lambda keeps seen between ticks and prints only what was added. If the log holds 3
        // entries at the first tick and 5 at the second, it prints entries 0 to 2, then 3 and 4.
        QObject::connect(timer, &QTimer::timeout, &app, [&instrument, &out, seen = qsizetype(0)]() mutable {
            instrument.withModel([&](InstrumentModel &model) {
                for (; seen < model.requestLog().size(); ++seen)
                    out << model.requestLog().at(seen) << Qt::endl;
            });
        });
        timer->start(500);
    }
    return app.exec();
}
