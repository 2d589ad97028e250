// The download verb: the manual and logged download jobs without windows, each
// data set saved as its window's Save would write it right after opening.
// SIGINT, SIGTERM and SIGHUP cancel the download between two requests, as the
// progress dialog's Cancel does; nothing is saved then.

#include "app/command_line.h"
#include "app/verbs/stderr_progress.h"
#include "app/verbs/stop_signals.h"
#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "core/date_time.h"
#include "documents/data_file.h"
#include "documents/logged_data_logic.h"
#include "documents/manual_data_logic.h"
#include "link/downloads.h"
#include "link/job_labels.h"

#include <QCommandLineParser>

#include <optional>
#include <tuple>
#include <utility>
#include <variant>

namespace {

const QString kVerb = QStringLiteral("download");

struct DownloadRequest {
    QString manualPath;
    QString loggedPath;
    CsvForm csv = CsvForm::Cp932;
};

// The request, or the text of what is wrong with the arguments.
std::variant<DownloadRequest, QString> ParseRequest(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption manual(QStringLiteral("manual"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption logged(QStringLiteral("logged"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption tidy(kTidyOption);
    parser.addOptions({ manual, logged, tidy });
    if (!parser.parse(QStringList { kVerb } + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
    DownloadRequest request;
    request.manualPath = parser.value(manual);
    request.loggedPath = parser.value(logged);
    if (request.manualPath.isEmpty() && request.loggedPath.isEmpty())
        return QStringLiteral("nothing to download: give --manual FILE and/or --logged FILE.");
    // Found now, not after a download of minutes.
    for (const auto &[option, path, kind] : { std::tuple { "manual", request.manualPath, DataKind::Manual },
             std::tuple { "logged", request.loggedPath, DataKind::Logged } }) {
        const std::optional<DataKind> named = DataKindOfPath(path);
        if (named && *named != kind)
            return QStringLiteral("--%1 expects a .%2 or .csv file, not %3.")
                .arg(QLatin1String(option), DataKindName(kind), path);
    }
    if (parser.isSet(tidy)) {
        if (!IsCsvPath(request.manualPath) && !IsCsvPath(request.loggedPath))
            return TidyWithoutCsvProblem(QStringLiteral("--manual or --logged"));
        request.csv = CsvForm::Tidy;
    }
    return request;
}

// Job is the download job, prepare the window's opening of downloaded data.
template <typename Job, typename DataSet>
int DownloadAndSave(StderrProgress &progress, const QString &label,
    void (*prepare)(DataSet &, bool fromFile, DateTime now), const QString &path, CsvForm csv)
{
    progress.begin(label);
    Job job;
    if (const int number = RunLinkJob(job))
        return FailVerb(InstrumentFailureLine(number));
    DataSet set = job.dataSet();
    prepare(set, false, CurrentDateTime());
    // Named on the command line, the file is replaced like the other verbs do:
    // only once the new one is complete.
    const DataFileOutcome saved = SaveDataSet(std::move(set), path, ExistingTarget::Replace, csv);
    if (!saved.ok)
        return FailVerb(path + QStringLiteral(": ") + OutcomeText(saved));
    return ExitStatus::Success;
}

int RunDownloads(const DownloadRequest &request)
{
    // The second save would replace the first set's file.
    if (const std::optional<int> failed = FailOutputIsInput(request.manualPath, request.loggedPath))
        return *failed;
    StderrProgress progress;
    const StopSignals stopSignals([&progress] { progress.cancel(); });
    int status = ExitStatus::Success;
    if (!request.manualPath.isEmpty())
        status = DownloadAndSave<ManualDownloadJob>(
            progress, JobLabel::ManualDownload, PrepareManualDataSet, request.manualPath, request.csv);
    if (status == ExitStatus::Success && !request.loggedPath.isEmpty())
        status = DownloadAndSave<LoggedDownloadJob>(
            progress, JobLabel::LoggedDownload, PrepareLoggedDataSet, request.loggedPath, request.csv);
    return status;
}

} // namespace

int RunDownloadCommand(const QStringList &arguments)
{
    const auto parsed = ParseRequest(arguments);
    if (const QString *usage = std::get_if<QString>(&parsed))
        return VerbUsageError(kVerb, *usage);
    return RunDownloads(std::get<DownloadRequest>(parsed));
}
