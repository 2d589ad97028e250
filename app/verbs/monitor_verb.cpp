// The monitor verb: one monitoring run as the window's Start does it, without
// a display. Samples go to stderr as the grid shows them, and when samples
// begin to fail, since when and why; the run stops after --samples N or on
// SIGINT, SIGTERM or SIGHUP (with its stop sample), and the data set is saved
// as a monitor data file or CSV. Before it begins, the runs that abandoned
// journals hold are saved to AUTOSAVE.

#include "app/command_line.h"
#include "app/startup.h"
#include "app/verbs/abandoned_journals.h"
#include "app/verbs/stop_signals.h"
#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "link/transact.h"
#include "monitor/interval_list.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_grid_model.h"
#include "monitor/monitor_journal.h"
#include "monitor/monitor_run.h"
#include "services/app_state.h"
#include "services/message_catalog.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTextStream>

#include <optional>
#include <variant>

namespace {

const QString kVerb = QStringLiteral("monitor");

struct MonitorRequest {
    std::optional<QString> interval;
    int samples = 0; // 0: until a signal
    QString name;
    QString comment;
    QString outPath;
    CsvForm csv = CsvForm::Cp932;
};

bool IsMonitorOutput(const QString &path)
{
    return path.endsWith(QStringLiteral(".LX3"), Qt::CaseInsensitive)
        || path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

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
    parser.addOptions({ interval, samples, name, comment, out, tidy });
    if (!parser.parse(QStringList { kVerb } + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
    if (parser.isSet(interval)) {
        request.interval = parser.value(interval);
        if (IntervalSecondsOf(*request.interval) == 0)
            return QStringLiteral("--interval expects a length with its unit, such as 10秒, 5分 or 1時間.");
    }
    if (parser.isSet(samples)) {
        bool ok = false;
        request.samples = parser.value(samples).toInt(&ok);
        if (!ok || request.samples < 1)
            return QStringLiteral("--samples expects a number of 1 or more.");
    }
    request.name = parser.value(name);
    request.comment = parser.value(comment);
    if (!request.name.isEmpty() && !IsMonitorFileName(request.name))
        return QStringLiteral("--name expects a file name of at most 64 bytes (CP932) without a leading dot, "
                              "path separators, double quotes or control characters.");
    if (!IsMonitorComment(request.comment))
        return QStringLiteral(
            "--comment expects at most 64 bytes (CP932) without double quotes or control characters.");
    request.outPath = parser.value(out);
    if (parser.isSet(out) && !IsMonitorOutput(request.outPath))
        return QStringLiteral("--out expects a file ending in .LX3 or .csv.");
    if (parser.isSet(tidy)) {
        if (!IsCsvPath(request.outPath))
            return TidyWithoutCsvProblem(QStringLiteral("--out"));
        request.csv = CsvForm::Tidy;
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

    MonitorRun *run = nullptr;
    QEventLoop loop;
    std::optional<DataFileOutcome> splitFailure;

    void sampleTaken(const MonitorDataRow &row) override
    {
        const MonitorDataSet &data = m_session.data();
        QStringList cells;
        for (int column :
            { MonitorGridModel::No, MonitorGridModel::Time, MonitorGridModel::Ch1, MonitorGridModel::Ch2 })
            cells.append(MonitorGridModel::cellText(data, row, column));
        m_err << cells.join(QLatin1Char('\t')) << Qt::endl;
        if (row.Mark != MonitorMark::RunStop && ++m_taken == m_samples)
            run->requestStop();
    }
    void runEnded() override { loop.quit(); }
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
        if (trouble)
            m_err << AnswerTroubleText(*trouble) << Qt::endl;
    }

private:
    const MonitorSession &m_session;
    int m_samples;
    int m_taken = 0;
    QTextStream m_err { stderr };
};

// The interval text the window would select when none is given.
QString DefaultInterval()
{
    const MonitorIntervalList list = ReadMonitorIntervalList(App().initDir(), App().Settings);
    return list.selected >= 0 ? list.items.at(list.selected) : QString();
}

int Monitor(const MonitorRequest &request)
{
    CreateAutosaveFolder();
    // A run cut short before this one (a service restarted) is kept first.
    const bool journalsSaved = SaveAbandonedJournals(App().autosaveDir());
    const MonitorGraphSettings graph;
    MonitorSession session;
    MonitorJournal journal(App().autosaveDir());
    HeadlessRun observer(session, request.samples);
    MonitorRun run({ session, observer, graph, App().autosaveDir(), &journal });
    observer.run = &run;
    const StopSignals stopSignals([&run] { run.requestStop(); });

    const QString name = MonitorFileNameOr(request.name, CurrentDateTime());
    const QString interval = request.interval.value_or(DefaultInterval());
    try {
        run.start({ name, request.comment, interval });
    } catch (const AppError &error) {
        if (error.number() == MessageNumber::BadMonitorInterval)
            return FailVerb(FailureLine(QStringLiteral("--interval %1").arg(interval), error.number()));
        return FailVerb(InstrumentFailureLine(error.number()));
    }
    if (run.running())
        observer.loop.exec();

    int status = journalsSaved ? ExitStatus::Success : ExitStatus::Failure;
    if (observer.splitFailure)
        status = FailVerb(App().autosaveDir() + QStringLiteral(": ") + OutcomeText(*observer.splitFailure));
    if (run.lastError() != 0)
        status = FailVerb(InstrumentFailureLine(run.lastError()));
    if (session.keptCount() == 0)
        return status;
    // Only a file named with --out is replaced; the default never replaces an earlier run.
    const QString path
        = request.outPath.isEmpty() ? FreeMonitorPath(session.data().Header.FileName) : request.outPath;
    const DataFileOutcome saved
        = SaveMonitorData(session.data(), graph, path, ExistingTarget::Replace, request.csv);
    if (!saved.ok)
        return FailVerb(path + QStringLiteral(": ") + OutcomeText(saved));
    journal.discard();
    QTextStream(stdout) << path << Qt::endl;
    return status;
}

} // namespace

int RunMonitorCommand(const QStringList &arguments)
{
    const auto parsed = ParseRequest(arguments);
    if (const QString *usage = std::get_if<QString>(&parsed))
        return VerbUsageError(kVerb, *usage);
    return Monitor(std::get<MonitorRequest>(parsed));
}
