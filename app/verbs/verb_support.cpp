/*
 * Turns failures into stderr lines and exit statuses for the verbs, checks their files and
 * arguments, and runs a link job to its end. InputFileProblem only returns a message number and
 * leaves the printing to its caller, while FailOutputIsInput and PositionalArguments have already
 * printed their line when they fail. An empty result means no problem from the first two, but
 * failure from PositionalArguments.
 */
#include "app/verbs/verb_support.h"

#include "app/command_line.h"
#include "core/file_write.h"
#include "link/link_job.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "services/message_catalog.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>

QString TidyWithoutCsvProblem(const QString &outputs)
{
    return QStringLiteral("--tidy writes CSV: %1 must end in .csv.").arg(outputs);
}

int FailVerb(const QString &line)
{
    QTextStream(stderr) << line << Qt::endl;
    return ExitStatus::Failure;
}

QString FailureLine(const QString &subject, int number)
{
    return subject + QStringLiteral(": ") + MessageTextWithNumber(number);
}

int VerbUsageError(const QString &verb, const QString &problem)
{
    QTextStream(stderr) << verb << ": " << problem << "\nusage: " << VerbUsage(verb) << Qt::endl;
    return ExitStatus::Usage;
}

QString InstrumentFailureLine(int number)
{
    // The cast gives null when there is no port or it is another kind of transport; the line then
    // says "instrument".
    const auto *serial = qobject_cast<const SerialTransport *>(Link().port());
    const QString device = serial ? serial->devicePath() : QStringLiteral("instrument");
    return FailureLine(device, number);
}

std::optional<int> InputFileProblem(const QString &path)
{
    const QFileInfo file(path);
    // Tested first because isFile() is false for a missing path too, which would then be reported
    // as not a file.
    if (!file.exists())
        return MessageNumber::FileNotFound;
    if (!file.isFile())
        return MessageNumber::NotAFile;
    if (!file.isReadable())
        return MessageNumber::FileUnreadable;
    return std::nullopt;
}

std::optional<int> FailOutputIsInput(const QString &in, const QString &out)
{
    if (!IsSameFile(in, out))
        return std::nullopt;
    return FailVerb(FailureLine(out, MessageNumber::SameInputAndOutput));
}

std::optional<QStringList> PositionalArguments(
    const QString &verb, const QStringList &arguments, int count, const QString &names)
{
    QCommandLineParser parser;
    return PositionalArguments(parser, verb, arguments, count, names);
}

std::optional<QStringList> PositionalArguments(QCommandLineParser &parser, const QString &verb,
    const QStringList &arguments, int count, const QString &names)
{
    // parse() skips its first element as the program name, so the verb stands there.
    if (!parser.parse(QStringList { verb } + arguments)) {
        VerbUsageError(verb, parser.errorText());
        return std::nullopt;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != count || std::any_of(positional.begin(), positional.end(), [](const QString &a) {
            return a.trimmed().isEmpty();
        })) {
        VerbUsageError(verb, QStringLiteral("%1 expects %2.").arg(verb, names));
        return std::nullopt;
    }
    return positional;
}

int RunLinkJob(LinkJob &job)
{
    QEventLoop loop;
    QObject::connect(&job, &LinkJob::finished, &loop, &QEventLoop::quit);
    ReportThroughUiHooks(job);
    job.start();
    // If the job ended inside start(), its quit() came before exec() and had no effect, so exec()
    // would wait for good.
    if (!job.isFinished())
        loop.exec();
    return job.result();
}
