// The monitor verb: one monitoring run as the window's Start does it, without
// a display. Samples go to stderr as the grid shows them, and when samples
// begin to fail, since when and why; the run stops after --samples N or on
// SIGINT, SIGTERM or SIGHUP (with its stop sample), and the data set is saved
// as a monitor data file or CSV. Before it begins, the runs that abandoned
// journals hold are saved to AUTOSAVE. With publishing on (the settings, or
// --mqtt), each sample also goes to the MQTT broker, and stderr tells how many
// wait while the broker cannot be reached.

#include "app/command_line.h"
#include "app/startup.h"
#include "app/verbs/abandoned_journals.h"
#include "app/verbs/stop_signals.h"
#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "link/link_state.h"
#include "monitor/device_wait.h"
#include "monitor/interval_list.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_grid_model.h"
#include "monitor/monitor_journal.h"
#include "monitor/monitor_run.h"
#include "monitor/mqtt_publisher.h"
#include "monitor/mqtt_run_observer.h"
#include "services/app_state.h"
#include "services/message_catalog.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTextStream>

#include <memory>
#include <optional>
#include <variant>

namespace {

const QString kVerb = QStringLiteral("monitor");

struct MonitorRequest {
    // Unset means that --interval was not given, and Monitor then takes DefaultInterval().
    std::optional<QString> interval;
    int samples = 0; // 0: until a signal
    QString name;
    QString comment;
    QString outPath;
    CsvForm csv = CsvForm::Cp932;
    bool waitForDevice = false;
    // The three MQTT choices stay unset when not given, so PublishingSettings can tell which of
    // the stored settings to override.
    std::optional<QString> mqttHost;
    std::optional<int> mqttPort;
    std::optional<QString> mqttPrefix;
};

// How long the end of a run waits for the broker to take the last samples.
constexpr int kMqttDrainMs = 5000;

bool IsMonitorOutput(const QString &path)
{
    return path.endsWith(QStringLiteral(".LX3"), Qt::CaseInsensitive)
        || path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

// "HOST" or "HOST:PORT" into the request; the problem in a sentence when it is not one.
std::optional<QString> ParseBroker(const QString &text, MonitorRequest &request)
{
    // The last colon divides the text: "broker:1884" gives the host "broker" and port 1884.
    // Without a colon the port stays unset and is chosen in PublishingSettings. "broker:" is
    // refused, because an empty port is not a number.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    const QString host = colon < 0 ? text : text.left(colon);
    if (colon >= 0) {
        bool ok = false;
        request.mqttPort = text.mid(colon + 1).toInt(&ok);
        if (!ok || *request.mqttPort < 1 || *request.mqttPort > 65535)
            return QStringLiteral("--mqtt expects HOST or HOST:PORT with a port of 1 to 65535.");
    }
    if (MqttHostProblem(host))
        return QStringLiteral("--mqtt expects HOST or HOST:PORT.");
    request.mqttHost = host;
    return std::nullopt;
}

// The request, or the text for the first problem found. Everything is checked before the run
// begins, so a mistyped option costs no samples.
std::variant<MonitorRequest, QString> ParseRequest(const QStringList &arguments)
{
    MonitorRequest request;
    QCommandLineParser parser;
    const QCommandLineOption interval(QStringLiteral("interval"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption samples(QStringLiteral("samples"), QString(), QStringLiteral("N"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption comment(QStringLiteral("comment"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption tidy(kTidyOption);
    const QCommandLineOption waitForDevice(QStringLiteral("wait-for-device"));
    const QCommandLineOption mqtt(QStringLiteral("mqtt"), QString(), QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption mqttPrefix(QStringLiteral("mqtt-prefix"), QString(), QStringLiteral("P"));
    parser.addOptions({ interval, samples, name, comment, out, tidy, waitForDevice, mqtt, mqttPrefix });
    if (!parser.parse(QStringList { kVerb } + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
    if (parser.isSet(interval)) {
        request.interval = parser.value(interval);
        // A length of 0 seconds is how an unreadable interval text shows itself.
        if (IntervalSecondsOf(*request.interval) == 0)
            return QStringLiteral("--interval expects a length with its unit, such as 10秒, 5分 or 1時間.");
    }
    if (parser.isSet(samples)) {
        bool ok = false;
        // 0 is refused because the request uses it for a run without a sample limit; leaving the
        // option out is the way to ask for that.
        request.samples = parser.value(samples).toInt(&ok);
        if (!ok || request.samples < 1)
            return QStringLiteral("--samples expects a number of 1 or more.");
    }
    request.name = parser.value(name);
    request.comment = parser.value(comment);
    // An empty name is let through: Monitor passes it to MonitorFileNameOr together with the
    // current time.
    if (!request.name.isEmpty() && !IsMonitorFileName(request.name))
        return QStringLiteral("--name expects a file name of at most 64 bytes (CP932) without a leading dot, "
                              "path separators, double quotes or control characters.");
    if (!IsMonitorComment(request.comment))
        return QStringLiteral(
            "--comment expects at most 64 bytes (CP932) without double quotes or control characters.");
    request.outPath = parser.value(out);
    // Tests isSet, not the text, so that an empty --out value is refused as well. Monitor can then
    // read an empty outPath as "not given".
    if (parser.isSet(out) && !IsMonitorOutput(request.outPath))
        return QStringLiteral("--out expects a file ending in .LX3 or .csv.");
    if (parser.isSet(tidy)) {
        if (!IsCsvPath(request.outPath))
            return TidyWithoutCsvProblem(QStringLiteral("--out"));
        request.csv = CsvForm::Tidy;
    }
    request.waitForDevice = parser.isSet(waitForDevice);
    if (parser.isSet(mqtt))
        if (const auto problem = ParseBroker(parser.value(mqtt), request))
            return *problem;
    if (parser.isSet(mqttPrefix)) {
        request.mqttPrefix = parser.value(mqttPrefix);
        if (MqttPrefixProblem(*request.mqttPrefix))
            return QStringLiteral("--mqtt-prefix expects topic levels separated by '/', "
                                  "without empty levels, spaces, '+' or '#'.");
    }
    return request;
}

// Reports the run on stderr and ends the event loop with it.
class HeadlessRun : public MonitorRunObserver
{
public:
    HeadlessRun(const MonitorSession &session, int samples)
        : m_session(session)
        , m_samples(samples)
    {
    }

    // Set by Monitor after construction, because MonitorRun takes its observers in its
    // constructor. It must be set before the run starts, since sampleTaken uses it without a test.
    MonitorRun *run = nullptr;
    QEventLoop loop;
    // Kept until the loop has ended, when Monitor turns it into the exit status; a later failure
    // replaces an earlier one.
    std::optional<DataFileOutcome> splitFailure;

    void sampleTaken(const MonitorDataRow &row) override
    {
        const MonitorDataSet &data = m_session.data();
        QStringList cells;
        for (int column :
            { MonitorGridModel::No, MonitorGridModel::Time, MonitorGridModel::Ch1, MonitorGridModel::Ch2 })
            cells.append(MonitorGridModel::cellText(data, row, column));
        m_err << cells.join(QLatin1Char('\t')) << Qt::endl;
        // The stop sample is printed but not counted. With --samples 3 the third counted sample
        // asks for the stop, and the stop sample that follows leaves m_taken at 3, so the stop is
        // not asked for twice. With 0 the count is already 1 at the first comparison, so no sample
        // ends the run.
        if (row.Mark != MonitorMark::RunStop && ++m_taken == m_samples)
            run->requestStop();
    }
    void runEnded() override { loop.quit(); }
    void startFailed(int) override { loop.quit(); }
    void dataSetSplit(const QString &path, const QString &) override
    {
        m_err << QStringLiteral("saved %1").arg(path) << Qt::endl;
    }
    void splitSaveFailed(const DataFileOutcome &outcome) override { splitFailure = outcome; }
    void journalFailed() override
    {
        m_err << FailureLine(App().autosaveDir(), MessageNumber::MonitorJournalFailed) << Qt::endl;
    }
    void answerTroubleChanged(const std::optional<AnswerTrouble> &trouble) override
    {
        // Only the beginning of trouble, or a change of it, is printed; when the trouble clears,
        // the optional is empty and nothing is written.
        if (trouble)
            m_err << AnswerTroubleText(*trouble) << Qt::endl;
    }

private:
    const MonitorSession &m_session;
    int m_samples;
    int m_taken = 0;
    QTextStream m_err { stderr };
};

// The settings' MQTT section with the command line's choices over it; nothing when publishing is off.
std::optional<MqttSettings> PublishingSettings(const MonitorRequest &request)
{
    MqttSettings settings = ReadMqttSettings(App().Settings);
    // Naming a broker turns publishing on even when the settings have it off. A prefix alone does
    // not: with publishing off in the settings, the result is still nothing.
    if (request.mqttHost) {
        settings.enabled = true;
        settings.host = *request.mqttHost;
        // A port from the command line wins. Otherwise the port is the standard one for TLS or
        // plain connections, not the stored one, which belongs to the host being replaced.
        settings.port = request.mqttPort.value_or(settings.tls ? kMqttPortTls : MqttSettings().port);
    }
    if (request.mqttPrefix)
        settings.prefix = *request.mqttPrefix;
    return settings.enabled ? std::optional(settings) : std::nullopt;
}

// Reports the publisher on stderr: its problems, and how many samples wait while the broker is away.
class PublishingReport : public MonitorRunObserver
{
public:
    explicit PublishingReport(MqttPublisher &publisher)
        : m_publisher(publisher)
    {
        QObject::connect(&publisher, &MqttPublisher::problem, &publisher,
            [this](const QString &text) { m_err << QStringLiteral("MQTT: ") << text << Qt::endl; });
        QObject::connect(&publisher, &MqttPublisher::stateChanged, &publisher, [this] { noteConnection(); });
    }

    void sampleTaken(const MonitorDataRow &) override
    {
        // One line for each sample taken while the broker is away; nothing while it is connected.
        if (!m_publisher.connected())
            m_err << m_publisher.statusText() << Qt::endl;
    }
    void runEnded() override { }
    void dataSetSplit(const QString &, const QString &) override { }
    void splitSaveFailed(const DataFileOutcome &) override { }

private:
    void noteConnection()
    {
        // The signal may come without a change in the connection, so only a switch between
        // connected and not connected is printed. As m_wasConnected starts false, a first
        // connection is reported, but a broker that was never reached is left to sampleTaken.
        if (m_publisher.connected() == m_wasConnected)
            return;
        m_wasConnected = m_publisher.connected();
        m_err << m_publisher.statusText() << Qt::endl;
    }

    MqttPublisher &m_publisher;
    bool m_wasConnected = false;
    QTextStream m_err { stderr };
};

// The interval text the window would select when none is given.
QString DefaultInterval()
{
    const MonitorIntervalList list = ReadMonitorIntervalList(App().initDir(), App().Settings);
    // A negative selection means that no item is selected; the empty text then goes to start() as
    // the interval.
    return list.selected >= 0 ? list.items.at(list.selected) : QString();
}

// Runs one monitoring from the recovery of old journals to the saved file. The locals' order
// matters: the session, journal and observers are declared before the run that refers to them, so
// they are destroyed after it.
int Monitor(const MonitorRequest &request, std::unique_ptr<MqttPublisher> publisher)
{
    // First, because the recovered runs, this run's journal and its split files all go into this
    // folder.
    CreateAutosaveFolder();
    // A run cut short before this one (a service restarted) is kept first.
    const bool journalsSaved = SaveAbandonedJournals(App().autosaveDir());
    const MonitorGraphSettings graph;
    MonitorSession session;
    MonitorJournal journal(App().autosaveDir());
    HeadlessRun observer(session, request.samples);
    MonitorRunFanOut observers;
    observers.add(&observer);
    std::optional<MqttRunObserver> publishing;
    std::optional<PublishingReport> publishingReport;
    if (publisher) {
        publishing.emplace(session, *publisher);
        publishingReport.emplace(*publisher);
        observers.add(&*publishing);
        observers.add(&*publishingReport);
        // Started only after the report has connected to its signals, so that problems from the
        // first connection attempt are printed too.
        publisher->start();
    }
    MonitorRun run({ session, observers, graph, App().autosaveDir(), &journal });
    observer.run = &run;
    // Either the option or the setting is enough; the command line cannot turn the setting off.
    run.setWaitForDevice(request.waitForDevice || ReadWaitForDevice(App().Settings));
    // Declared after the run and so destroyed before it: the callback holds a reference to the
    // run.
    const StopSignals stopSignals([&run] { run.requestStop(); });

    const QString name = MonitorFileNameOr(request.name, CurrentDateTime());
    const QString interval = request.interval.value_or(DefaultInterval());
    try {
        // An interval that start() rejects comes back as an AppError. The failure line names
        // --interval even when the text came from DefaultInterval().
        run.start({ name, request.comment, interval });
    } catch (const AppError &error) {
        return FailVerb(FailureLine(QStringLiteral("--interval %1").arg(interval), error.number()));
    }
    // A run that already ended inside start() has called quit() before the loop ran, which has no
    // effect; entering exec() then would wait forever.
    if (run.running())
        observer.loop.exec();
    // A broker that does not take the remaining samples in time is only reported; the exit status
    // stays as it is.
    if (publisher && !publisher->drain(kMqttDrainMs))
        QTextStream(stderr) << publisher->statusText() << Qt::endl;

    // A failure noted here or in the next two tests does not end the function: samples that were
    // taken are still saved below, and the status is returned after that.
    int status = journalsSaved ? ExitStatus::Success : ExitStatus::Failure;
    if (observer.splitFailure)
        status = FailVerb(App().autosaveDir() + QStringLiteral(": ") + OutcomeText(*observer.splitFailure));
    if (run.lastError() != 0)
        status = FailVerb(InstrumentFailureLine(run.lastError()));
    // With no samples kept there is no file to write, so no path is printed on stdout.
    if (session.keptCount() == 0)
        return status;
    // Only a file named with --out is replaced; the default never replaces an earlier run.
    const QString path
        = request.outPath.isEmpty() ? FreeMonitorPath(session.data().Header.FileName) : request.outPath;
    const DataFileOutcome saved
        = SaveMonitorData(session.data(), graph, path, ExistingTarget::Replace, request.csv);
    if (!saved.ok)
        return FailVerb(path + QStringLiteral(": ") + OutcomeText(saved));
    // Only after the save has succeeded. When it fails, the function has returned above and the
    // journal has not been discarded, so the samples are not lost with the failed file.
    journal.discard();
    // The path is the only thing this function writes to stdout; samples and reports go to stderr,
    // so a script can capture the file's name.
    QTextStream(stdout) << path << Qt::endl;
    return status;
}

} // namespace

int RunMonitorCommand(const QStringList &arguments)
{
    const auto parsed = ParseRequest(arguments);
    if (const QString *usage = std::get_if<QString>(&parsed))
        return VerbUsageError(kVerb, *usage);
    const MonitorRequest &request = std::get<MonitorRequest>(parsed);
    std::unique_ptr<MqttPublisher> publisher;
    if (const std::optional<MqttSettings> settings = PublishingSettings(request)) {
        // Checked before Monitor is called, so settings that cannot be used end the verb before
        // any journal is recovered or sample taken.
        MqttSetupResult setup = MakeMqttSetup(*settings, Link().portNumber(), App().autosaveDir());
        if (!setup.setup)
            return VerbUsageError(kVerb, setup.problem);
        publisher = std::make_unique<MqttPublisher>(std::move(*setup.setup));
    }
    // The publisher is null when publishing is off, which Monitor tests for; otherwise Monitor
    // owns it until the run is over.
    return Monitor(request, std::move(publisher));
}
