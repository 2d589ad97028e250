// The download verb: the manual and logged download jobs without windows, each
// data set saved as its window's Save would write it right after opening.

#include "services/app_state.h"
#include "app/verbs/verbs.h"
#include "app/command_line.h"
#include "app/instrument_choice.h"
#include "services/message_catalog.h"
#include "services/ui_hooks.h"
#include "core/date_time.h"
#include "documents/data_file.h"
#include "documents/logged_data_logic.h"
#include "documents/manual_data_logic.h"
#include "link/downloads.h"
#include "link/job_labels.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <optional>
#include <variant>

namespace {

struct DownloadRequest {
    InstrumentChoice instrument;
    QString manualPath;
    QString loggedPath;
};

// Progress of the running job as lines on stderr ("label value/maximum").
class StderrProgress : public UiHooks
{
public:
    void begin(const QString &label)
    {
        m_label = label;
        m_maximum = 0;
    }
    void showProgressMax(int n) override { m_maximum = n; }
    void showProgressValue(int n) override
    {
        if (n <= m_maximum)
            QTextStream(stderr) << m_label << ' ' << n << '/' << m_maximum << Qt::endl;
    }

private:
    QString m_label;
    int m_maximum = 0;
};

// The request, or the text of what is wrong with the arguments.
std::variant<DownloadRequest, QString> ParseRequest(QStringList arguments)
{
    DownloadRequest request;
    QString problem;
    const std::optional<InstrumentChoice> instrument = TakeInstrumentChoice(arguments, &problem);
    if (!instrument)
        return problem;
    request.instrument = *instrument;

    QCommandLineParser parser;
    const QCommandLineOption manual(QStringLiteral("manual"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption logged(QStringLiteral("logged"), QString(), QStringLiteral("FILE"));
    parser.addOptions({manual, logged});
    if (!parser.parse(QStringList{QStringLiteral("download")} + arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
    request.manualPath = parser.value(manual);
    request.loggedPath = parser.value(logged);
    if (request.manualPath.isEmpty() && request.loggedPath.isEmpty())
        return QStringLiteral("nothing to download: give --manual FILE and/or --logged FILE.");
    return request;
}

int Fail(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
    return ExitStatus::Failure;
}

int FailWithNumber(int number)
{
    return Fail(MessageTextWithNumber(number));
}

int DownloadAndSave(StderrProgress &progress, const QString &label, int (*download)(),
    void (*prepare)(DateTime now), DataKind kind, const QString &path)
{
    progress.begin(label);
    if (const int number = download())
        return FailWithNumber(number);
    prepare(CurrentDateTime());
    // Named on the command line, the file is replaced like the other verbs do:
    // only once the new one is complete.
    const DataFileOutcome saved = SaveDataSet(kind, path, ExistingTarget::Replace);
    if (!saved.ok)
        return Fail(OutcomeText(saved));
    return ExitStatus::Success;
}

void PrepareDownloadedManual(DateTime now) { PrepareManualDataSet(App().Data.Manual, false, now); }

void PrepareDownloadedLogged(DateTime now) { PrepareLoggedDataSet(App().Data.Logged, false, now); }

int RunDownloads(const DownloadRequest &request)
{
    StderrProgress progress;
    SetUiHooks(&progress);
    int status = ExitStatus::Success;
    if (!request.manualPath.isEmpty())
        status = DownloadAndSave(progress, JobLabel::ManualDownload, DownloadManualData,
            PrepareDownloadedManual, DataKind::Manual, request.manualPath);
    if (status == ExitStatus::Success && !request.loggedPath.isEmpty())
        status = DownloadAndSave(progress, JobLabel::LoggedDownload, DownloadLoggedData,
            PrepareDownloadedLogged, DataKind::Logged, request.loggedPath);
    SetUiHooks(nullptr);
    return status;
}

} // namespace

int RunDownloadCommand(const QStringList &arguments)
{
    const auto parsed = ParseRequest(arguments);
    if (const QString *usage = std::get_if<QString>(&parsed)) {
        QTextStream(stderr) << "download: " << *usage << Qt::endl;
        return ExitStatus::Usage;
    }
    const DownloadRequest &request = std::get<DownloadRequest>(parsed);
    QString problem;
    if (!InstallInstrument(request.instrument, &problem))
        return Fail(problem);
    return RunDownloads(request);
}
