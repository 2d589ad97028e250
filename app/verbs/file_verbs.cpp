// The headless file verbs: convert, encrypt and decrypt. They run the same
// procedures as the windows; a failure prints the message on stderr.

#include "services/app_state.h"
#include "app/verbs/verbs.h"
#include "app/command_line.h"
#include "documents/data_file.h"
#include "documents/file_crypt.h"
#include "documents/manual_data_logic.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

struct FileVerbArguments {
    QString in;
    QString out;
};

int fail(const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    return ExitStatus::Failure;
}

int usageError(const QString &verb, const QString &problem)
{
    QTextStream(stderr) << problem << "\nusage: tdl6810app " << verb << " IN OUT [--passphrase P]"
                        << Qt::endl;
    return ExitStatus::Usage;
}

// IN and OUT; --passphrase overrides the data-file passphrase for this run.
std::optional<FileVerbArguments> parseArguments(
    const QString &verb, const QStringList &arguments, QString &problem)
{
    QCommandLineParser parser;
    const QCommandLineOption passphrase(
        QStringLiteral("passphrase"), QStringLiteral("Data-file passphrase."), QStringLiteral("P"));
    parser.addOption(passphrase);
    if (!parser.parse(QStringList { verb } + arguments)) {
        problem = parser.errorText();
        return std::nullopt;
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.size() != 2 || paths[0].trimmed().isEmpty() || paths[1].trimmed().isEmpty()) {
        problem = QStringLiteral("%1 expects an input and an output file.").arg(verb);
        return std::nullopt;
    }
    if (parser.isSet(passphrase))
        SetDataFilePassphraseOverride(parser.value(passphrase));
    return FileVerbArguments { paths[0], paths[1] };
}

QString cryptFailureText(const QString &text, int code)
{
    return QStringLiteral("%1(%2)").arg(text).arg(code);
}

} // namespace

int RunConvertCommand(const QStringList &arguments)
{
    const QString verb = QStringLiteral("convert");
    QString problem;
    const std::optional<FileVerbArguments> files = parseArguments(verb, arguments, problem);
    if (!files)
        return usageError(verb, problem);
    if (!DataKindOfPath(files->in))
        return usageError(verb, QStringLiteral("IN must be a data file ending in LX1, LX2 or LX3."));

    std::optional<DataKind> kind;
    const DataFileOutcome opened = OpenDataSet(files->in, kind);
    if (!opened.ok)
        return fail(OutcomeText(opened));
    // The manual window keeps room for 100 rows; its CSV export lists them all.
    if (kind == DataKind::Manual) {
        ManualDataSet &manual = App().Data.Manual;
        manual.Rows.resize(std::max(kManualRowCapacity, manual.Header.DataCount));
    }
    const DataFileOutcome saved = SaveDataSet(*kind, files->out, ExistingTarget::Replace);
    return saved.ok ? ExitStatus::Success : fail(OutcomeText(saved));
}

int RunEncryptCommand(const QStringList &arguments)
{
    const QString verb = QStringLiteral("encrypt");
    QString problem;
    const std::optional<FileVerbArguments> files = parseArguments(verb, arguments, problem);
    if (!files)
        return usageError(verb, problem);
    if (const int code = EncryptFile(DataFilePassphrase(), files->in, files->out, false))
        return fail(cryptFailureText(DataFileText::EncipherFailed, code));
    return ExitStatus::Success;
}

int RunDecryptCommand(const QStringList &arguments)
{
    const QString verb = QStringLiteral("decrypt");
    QString problem;
    const std::optional<FileVerbArguments> files = parseArguments(verb, arguments, problem);
    if (!files)
        return usageError(verb, problem);
    if (const int code = DecryptFile(DataFilePassphrase(), files->in, files->out, false)) {
        const bool wrongPassphrase = code == CryptCode::WrongPassphrase;
        return fail(cryptFailureText(
            wrongPassphrase ? DataFileText::WrongPassphrase : DataFileText::DecipherFailed, code));
    }
    return ExitStatus::Success;
}
