/*
 * Saves and opens data sets, turning each result or thrown error into a DataFileOutcome that
 * callers either inspect or have shown. A save settles its target, renames its own copy of the set
 * after that target, asks about an existing file, composes the whole content in memory and writes
 * it last. The last three characters of the path decide between a CSV export and an enciphered
 * container. An open deciphers first, then takes the layout to parse from the path, and finally
 * names the set after the file.
 */
#include "documents/data_file.h"

#include "services/message_catalog.h"
#include "services/prompts.h"
#include "services/ui_hooks.h"
#include "core/error.h"
#include "core/file_write.h"
#include "core/message_numbers.h"
#include "documents/csv_export.h"
#include "documents/file_crypt.h"
#include "documents/tidy_csv_export.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace {

const QString kCsvKind = QStringLiteral("CSV");

void showText(const QString &text)
{
    CurrentPrompts().message(text, MessageStyle::Ok, kApplicationTitle);
}

// The last three characters of a path, upper-cased: the kind it names.
QString kindTextOfPath(const QString &path)
{
    // The dot is not looked at, so "run.lx2" and "runlx2" both give "LX2"; a path shorter than
    // three characters comes back whole.
    return path.right(3).toUpper();
}

// The data set as the file's plain text: the data-file layout (no csv), or a
// CSV export.
std::optional<QByteArray> composedText(const AnyDataSet &set, std::optional<CsvForm> csv)
{
    try {
        // An empty csv compares unequal to Tidy and falls through to ComposeDataText, where
        // has_value() is false and selects the data-file layout; Cp932 gives true there.
        if (csv == CsvForm::Tidy)
            return TidyCsvText(set);
        return ComposeDataText(set, csv.has_value());
    } catch (const DataTextError &) {
        // Just the layout error is absorbed here; other exceptions travel on to guarded, which
        // wraps the whole operation.
        return std::nullopt;
    }
}

DataFileOutcome unwritable(const QString &path)
{
    DataFileOutcome outcome = DataFileOutcome::failure(MessageNumber::FileUnwritable);
    // The subject is shown to the operator, hence the platform's own separators.
    outcome.subject = QDir::toNativeSeparators(path);
    return outcome;
}

// The text is complete before the file is touched, so a set that cannot be composed leaves an
// existing target as it was.
DataFileOutcome writeCsv(const AnyDataSet &set, const QString &path, CsvForm csv)
{
    const std::optional<QByteArray> text = composedText(set, csv);
    if (!text)
        return DataFileOutcome::failure(MessageNumber::DataTextFailed);
    if (!WriteWholeFile(path, *text))
        return unwritable(path);
    return DataFileOutcome::success();
}

// The plain text is enciphered in memory; only the container reaches the disk.
DataFileOutcome writeEnciphered(const AnyDataSet &set, const QString &path)
{
    const std::optional<QByteArray> text = composedText(set, std::nullopt);
    if (!text)
        return DataFileOutcome::failure(MessageNumber::DataTextFailed);
    QByteArray container;
    // Composing, enciphering and writing fail with different numbers, so the operator learns which
    // step stopped the save.
    if (EncipherBytes(DataFilePassphrase(), *text, container) != CryptCode::Success)
        return DataFileOutcome::failure(DataFileText::EncipherFailed, MessageNumber::EncipherFailed);
    if (!WriteWholeFile(path, container))
        return unwritable(path);
    return DataFileOutcome::success();
}

// The last step of a save, reached with a non-empty path of an acceptable kind and a set that
// already has its new name.
DataFileOutcome writeTarget(const AnyDataSet &set, const QString &path, ExistingTarget existing, CsvForm csv)
{
    // A declined overwrite is the operator's own choice, so it fails without a message.
    if (existing == ExistingTarget::Ask && !MayReplaceExisting(path))
        return DataFileOutcome::silentFailure();
    // Created after the overwrite question, so that its scope covers the composing and writing but
    // not the wait for an answer.
    const WaitCursorScope busy;
    DataFileOutcome outcome = IsCsvPath(path) ? writeCsv(set, path, csv) : writeEnciphered(set, path);
    // The path is recorded on success alone; SaveDataFile returns this field, and its callers read
    // an empty one as nothing saved.
    if (outcome.ok)
        outcome.written = path;
    return outcome;
}

// CSV and unknown endings name no data kind and so are not foreign: for a Logged set "a.LX2" is
// refused, while "a.csv" and "a.txt" pass.
bool hasForeignDataExtension(DataKind kind, const QString &path)
{
    const std::optional<DataKind> named = DataKindOfPath(path);
    return named && *named != kind;
}

// Changes the name inside set, so the caller must pass a set it can give up; SaveDataSet passes
// its by-value copy.
DataFileOutcome writeDataSet(AnyDataSet &set, SaveTarget target, ExistingTarget existing)
{
    // The dialog's answer replaces the whole target, including the CSV form, so the csv argument
    // of the caller counts only when it also gave a path.
    if (target.path.isEmpty())
        target = ChooseSaveTarget(KindOf(set), DataSetName(set));
    const QString &path = target.path;
    if (path.isEmpty())
        return DataFileOutcome::silentFailure();
    if (hasForeignDataExtension(KindOf(set), path))
        return DataFileOutcome::failure(MessageNumber::ForeignExtension);
    // The file carries the name of the set.
    SetDataSetName(set, DataSetNameOfPath(path));
    return writeTarget(set, path, existing, target.csv);
}

// The file is deciphered in memory; its plain text never reaches the disk.
DataFileOutcome readDataSet(const QString &path, std::optional<AnyDataSet> &set)
{
    const WaitCursorScope busy;
    QByteArray text;
    // The code is tested for its two specific failures first; what remains other than Success is
    // reported as a general decipher failure.
    const int code = DecipherFile(DataFilePassphrase(), path, text);
    if (code == CryptCode::Damaged)
        return DataFileOutcome::failure(MessageNumber::FileDamaged);
    if (code == CryptCode::WrongPassphrase)
        return DataFileOutcome::failure(DataFileText::WrongPassphrase, MessageNumber::WrongPassphrase);
    if (code != CryptCode::Success)
        return DataFileOutcome::failure(DataFileText::DecipherFailed, MessageNumber::DecipherFailed);
    // The kind comes from the path and not from the content, so a file whose extension was changed
    // to another kind is parsed with that other layout.
    const std::optional<DataKind> fileKind = DataKindOfPath(path);
    if (!fileKind) {
        // Drops a set the caller may still hold from before, since success with an old set would
        // look like the content of this file.
        set.reset();
        return DataFileOutcome::success();
    }
    try {
        // The assignment happens after parsing has returned, so a text that fails to parse leaves
        // the caller's set untouched.
        set = ParseDataText(*fileKind, text);
    } catch (const DataTextError &) {
        // A sound container whose text is not its layout: damaged inside.
        return DataFileOutcome::failure(MessageNumber::FileDamaged);
    }
    // Overrides the name stored in the text: a file renamed from "a.LX1" to "b.LX1" opens as "b".
    SetDataSetName(*set, DataSetNameOfPath(path));
    return DataFileOutcome::success();
}

// Runs an operation; an error raised inside it becomes its outcome.
template <typename Operation> DataFileOutcome guarded(Operation operation)
{
    // An AppError keeps its own number; other standard exceptions are all reported as
    // DataTextFailed. Neither kind leaves SaveDataSet or OpenDataSet.
    try {
        return operation();
    } catch (const AppError &error) {
        return DataFileOutcome::failure(error.number());
    } catch (const std::exception &) {
        return DataFileOutcome::failure(MessageNumber::DataTextFailed);
    }
}

} // namespace

std::optional<DataKind> DataKindOfPath(const QString &path)
{
    const QString text = kindTextOfPath(path);
    for (DataKind kind : kDataKinds) {
        if (text == DataKindName(kind))
            return kind;
    }
    return std::nullopt;
}

bool IsCsvPath(const QString &path)
{
    return kindTextOfPath(path) == kCsvKind;
}

QString DataSetNameOfPath(const QString &path)
{
    // Cuts the last extension alone: "C:/data/run.1.LX1" gives "run.1".
    return QFileInfo(path).completeBaseName();
}

// Each kind keeps its name in its own header field. With two of the three alternatives ruled out,
// the final std::get can meet just the monitor content.
QString DataSetName(const AnyDataSet &set)
{
    if (const auto *logged = std::get_if<LoggedDataSet>(&set))
        return logged->Header.LogName;
    if (const auto *manual = std::get_if<ManualDataSet>(&set))
        return manual->Header.FileName;
    return std::get<MonitorFileContent>(set).data.Header.FileName;
}

void SetDataSetName(AnyDataSet &set, const QString &name)
{
    if (auto *logged = std::get_if<LoggedDataSet>(&set))
        logged->Header.LogName = name;
    else if (auto *manual = std::get_if<ManualDataSet>(&set))
        manual->Header.FileName = name;
    else
        std::get<MonitorFileContent>(set).data.Header.FileName = name;
}

bool ShowOutcome(const DataFileOutcome &outcome)
{
    // A fixed text takes precedence and is shown without its number; an outcome with neither text
    // nor number shows nothing.
    if (!outcome.text.isEmpty())
        showText(outcome.text);
    else if (outcome.messageNumber != 0)
        ShowMessageAbout(outcome.messageNumber, outcome.subject);
    return outcome.ok;
}

QString OutcomeText(const DataFileOutcome &outcome)
{
    if (outcome.text.isEmpty())
        return outcome.messageNumber != 0 ? MessageTextWithNumber(outcome.messageNumber) : QString();
    // A text "X" with number 12 becomes "X(12)"; success and silent failures took the branch above
    // and give an empty string.
    return outcome.text + QStringLiteral("(%1)").arg(outcome.messageNumber);
}

// The set is taken by value, so the renaming in writeDataSet never reaches the caller's own set.
DataFileOutcome SaveDataSet(AnyDataSet set, const QString &path, ExistingTarget existing, CsvForm csv)
{
    // Capturing by reference works because guarded runs the lambda before this function returns.
    return guarded([&] { return writeDataSet(set, { path, csv }, existing); });
}

DataFileOutcome OpenDataSet(const QString &path, std::optional<AnyDataSet> &set)
{
    return guarded([&] { return readDataSet(path, set); });
}

// The set is moved on, and the result is the written path, which stays empty after any failure.
QString SaveDataFile(AnyDataSet set, const QString &path, ExistingTarget existing, CsvForm csv)
{
    const DataFileOutcome outcome = SaveDataSet(std::move(set), path, existing, csv);
    ShowOutcome(outcome);
    return outcome.written;
}

// The target is chosen here and not left to writeDataSet, because it has to be compared with
// dataFile before anything is written.
QString SaveDataFileAs(AnyDataSet set, const QString &proposal, const QString &dataFile)
{
    const SaveTarget target = ChooseSaveTarget(KindOf(set), proposal);
    if (target.path.isEmpty())
        return QString();
    if (IsCsvPath(target.path) && IsSameFile(target.path, dataFile)) {
        ShowMessageAbout(MessageNumber::SameInputAndOutput, QDir::toNativeSeparators(target.path));
        return QString();
    }
    // The path is not empty at this point, so writeDataSet opens no second dialog; the overwrite
    // question is still to come, as the dialog did not ask it.
    return SaveDataFile(std::move(set), target.path, ExistingTarget::Ask, target.csv);
}

bool OpenDataFile(const QString &path, std::optional<AnyDataSet> &set)
{
    return ShowOutcome(OpenDataSet(path, set));
}

// The graph settings of a monitor set go into its data file but not into its CSV export.
QByteArray ComposeDataText(const AnyDataSet &set, bool csv)
{
    if (const auto *logged = std::get_if<LoggedDataSet>(&set))
        return csv ? LoggedCsvText(*logged) : LoggedDataText(*logged);
    if (const auto *manual = std::get_if<ManualDataSet>(&set))
        return csv ? ManualCsvText(*manual) : ManualDataText(*manual);
    const MonitorFileContent &monitor = std::get<MonitorFileContent>(set);
    return csv ? MonitorCsvText(monitor.data) : MonitorDataText(monitor.data, monitor.graph);
}

AnyDataSet ParseDataText(DataKind kind, const QByteArray &text)
{
    switch (kind) {
    case DataKind::Logged:
        return ReadLoggedDataText(text);
    case DataKind::Manual:
        return ReadManualDataText(text);
    case DataKind::Monitor:
        return ReadMonitorDataText(text);
    }
    // Reached only by a value outside the three enumerators, as each case returns.
    throw DataTextError("not a data-file kind");
}
