// The headless file verbs: convert, encrypt and decrypt. They run the same
// procedures as the windows; a failure line names the file concerned.

#include "app/command_line.h"
#include "app/verbs/verb_support.h"
#include "app/verbs/verbs.h"
#include "documents/data_file.h"
#include "documents/file_crypt.h"
#include "documents/manual_data_logic.h"

#include <QCommandLineParser>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kPathNames = QStringLiteral("an input and an output file");

struct FileVerbArguments {
    QString in;
    QString out;
};

// IN and OUT; nothing after the usage error.
std::optional<FileVerbArguments> parsePaths(const QString &verb, const QStringList &arguments)
{
    const std::optional<QStringList> paths = PositionalArguments(verb, arguments, 2, kPathNames);
    if (!paths)
        return std::nullopt;
    return FileVerbArguments { paths->at(0), paths->at(1) };
}

// The failure status after naming what is wrong with reading path; nothing when it reads.
std::optional<int> failUnreadable(const QString &path)
{
    if (const std::optional<int> problem = InputFileProblem(path))
        return FailVerb(FailureLine(path, *problem));
    return std::nullopt;
}

int failOutcome(const QString &path, const DataFileOutcome &outcome)
{
    return FailVerb(path + QStringLiteral(": ") + OutcomeText(outcome));
}

// The failure line of an EncryptFile or DecryptFile that failed with code.
int failCrypt(const FileVerbArguments &files, int code, int cipherFailure)
{
    switch (code) {
    case CryptCode::Damaged:
        return FailVerb(FailureLine(files.in, MessageNumber::FileDamaged));
    case CryptCode::WrongPassphrase:
        return FailVerb(FailureLine(files.in, MessageNumber::WrongPassphrase));
    case CryptCode::SourceEmpty:
        return FailVerb(FailureLine(files.in, MessageNumber::FileEmpty));
    case CryptCode::TargetIsSource:
        return FailVerb(FailureLine(files.out, MessageNumber::SameInputAndOutput));
    case CryptCode::Unexpected:
        return FailVerb(FailureLine(files.out, MessageNumber::FileUnwritable));
    default:
        return FailVerb(FailureLine(files.in, cipherFailure));
    }
}

} // namespace

int RunConvertCommand(const QStringList &arguments)
{
    const QString verb = QStringLiteral("convert");
    QCommandLineParser parser;
    const QCommandLineOption tidy(kTidyOption);
    parser.addOption(tidy);
    const std::optional<QStringList> paths = PositionalArguments(parser, verb, arguments, 2, kPathNames);
    if (!paths)
        return ExitStatus::Usage;
    const FileVerbArguments files { paths->at(0), paths->at(1) };
    if (!DataKindOfPath(files.in))
        return VerbUsageError(verb, QStringLiteral("IN must be a data file ending in LX1, LX2 or LX3."));
    if (parser.isSet(tidy) && !IsCsvPath(files.out))
        return VerbUsageError(verb, TidyWithoutCsvProblem(QStringLiteral("OUT")));
    const CsvForm csv = parser.isSet(tidy) ? CsvForm::Tidy : CsvForm::Cp932;
    if (const std::optional<int> failed = failUnreadable(files.in))
        return *failed;
    if (const std::optional<int> failed = FailOutputIsInput(files.in, files.out))
        return *failed;

    std::optional<AnyDataSet> set;
    const DataFileOutcome opened = OpenDataSet(files.in, set);
    if (!opened.ok)
        return failOutcome(files.in, opened);
    // The manual window keeps room for 100 rows; its CSV export lists them all.
    if (auto *manual = std::get_if<ManualDataSet>(&*set))
        manual->Rows.resize(std::max(kManualRowCapacity, manual->Header.DataCount));
    const DataFileOutcome saved = SaveDataSet(std::move(*set), files.out, ExistingTarget::Replace, csv);
    if (saved.ok)
        return ExitStatus::Success;
    // A data set the layouts cannot write (a text with a line break) came from IN.
    const bool inputAtFault = saved.messageNumber == MessageNumber::DataTextFailed;
    return failOutcome(inputAtFault ? files.in : files.out, saved);
}

int RunEncryptCommand(const QStringList &arguments)
{
    const std::optional<FileVerbArguments> files = parsePaths(QStringLiteral("encrypt"), arguments);
    if (!files)
        return ExitStatus::Usage;
    if (const std::optional<int> failed = failUnreadable(files->in))
        return *failed;
    if (const int code = EncryptFile(DataFilePassphrase(), files->in, files->out, false))
        return failCrypt(*files, code, MessageNumber::EncipherFailed);
    return ExitStatus::Success;
}

int RunDecryptCommand(const QStringList &arguments)
{
    const std::optional<FileVerbArguments> files = parsePaths(QStringLiteral("decrypt"), arguments);
    if (!files)
        return ExitStatus::Usage;
    if (const std::optional<int> failed = failUnreadable(files->in))
        return *failed;
    if (const int code = DecryptFile(DataFilePassphrase(), files->in, files->out, false))
        return failCrypt(*files, code, MessageNumber::DecipherFailed);
    return ExitStatus::Success;
}
