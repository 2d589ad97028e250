#include "documents/data_file.h"

#include "services/app_state.h"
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

namespace {

const QString kCsvKind = QStringLiteral("CSV");

void showText(const QString &text)
{
    CurrentPrompts().message(text, MessageStyle::Ok, kApplicationTitle);
}

// The last three characters of a path, upper-cased: the kind it names.
QString kindTextOfPath(const QString &path)
{
    return path.right(3).toUpper();
}

// The shared data set of kind as the file's plain text: the data-file layout
// (no csv), or a CSV export.
std::optional<QByteArray> composedText(DataKind kind, std::optional<CsvForm> csv)
{
    try {
        if (csv == CsvForm::Tidy)
            return TidyCsvText(kind, App().Data);
        return ComposeDataText(kind, csv.has_value(), App().Data, App().MonitorGraph);
    } catch (const DataTextError &) {
        return std::nullopt;
    }
}

DataFileOutcome unwritable(const QString &path)
{
    DataFileOutcome outcome = DataFileOutcome::failure(MessageNumber::FileUnwritable);
    outcome.subject = QDir::toNativeSeparators(path);
    return outcome;
}

DataFileOutcome writeCsv(DataKind kind, const QString &path, CsvForm csv)
{
    const std::optional<QByteArray> text = composedText(kind, csv);
    if (!text)
        return DataFileOutcome::failure(MessageNumber::DataTextFailed);
    if (!WriteWholeFile(path, *text))
        return unwritable(path);
    return DataFileOutcome::success();
}

// The plain text is enciphered in memory; only the container reaches the disk.
DataFileOutcome writeEnciphered(DataKind kind, const QString &path)
{
    const std::optional<QByteArray> text = composedText(kind, std::nullopt);
    if (!text)
        return DataFileOutcome::failure(MessageNumber::DataTextFailed);
    QByteArray container;
    if (EncipherBytes(DataFilePassphrase(), *text, container) != CryptCode::Success)
        return DataFileOutcome::failure(DataFileText::EncipherFailed, MessageNumber::EncipherFailed);
    if (!WriteWholeFile(path, container))
        return unwritable(path);
    return DataFileOutcome::success();
}

DataFileOutcome writeTarget(DataKind kind, const QString &path, ExistingTarget existing, CsvForm csv)
{
    if (existing == ExistingTarget::Ask && !MayReplaceExisting(path))
        return DataFileOutcome::silentFailure();
    const WaitCursorScope busy;
    return IsCsvPath(path) ? writeCsv(kind, path, csv) : writeEnciphered(kind, path);
}

bool hasForeignDataExtension(DataKind kind, const QString &path)
{
    const std::optional<DataKind> named = DataKindOfPath(path);
    return named && *named != kind;
}

DataFileOutcome writeDataSet(DataKind kind, SaveTarget target, ExistingTarget existing)
{
    if (target.path.isEmpty())
        target = ChooseSaveTarget(kind, DataSetName(kind, App().Data));
    const QString &path = target.path;
    if (path.isEmpty())
        return DataFileOutcome::silentFailure();
    if (hasForeignDataExtension(kind, path))
        return DataFileOutcome::failure(MessageNumber::ForeignExtension);
    // The file carries the name of the set; a failed save leaves the old one.
    const QString previousName = DataSetName(kind, App().Data);
    SetDataSetName(kind, DataSetNameOfPath(path), App().Data);
    const DataFileOutcome outcome = writeTarget(kind, path, existing, target.csv);
    if (!outcome.ok)
        SetDataSetName(kind, previousName, App().Data);
    return outcome;
}

// The file is deciphered in memory; its plain text never reaches the disk.
DataFileOutcome readDataSet(const QString &path, std::optional<DataKind> &kind)
{
    const WaitCursorScope busy;
    QByteArray text;
    const int code = DecipherFile(DataFilePassphrase(), path, text);
    if (code == CryptCode::Damaged)
        return DataFileOutcome::failure(MessageNumber::FileDamaged);
    if (code == CryptCode::WrongPassphrase)
        return DataFileOutcome::failure(DataFileText::WrongPassphrase, MessageNumber::WrongPassphrase);
    if (code != CryptCode::Success)
        return DataFileOutcome::failure(DataFileText::DecipherFailed, MessageNumber::DecipherFailed);
    const std::optional<DataKind> fileKind = DataKindOfPath(path);
    if (fileKind) {
        try {
            ParseDataText(*fileKind, text, App().Data, App().MonitorGraph);
        } catch (const DataTextError &) {
            // A sound container whose text is not its layout: damaged inside.
            return DataFileOutcome::failure(MessageNumber::FileDamaged);
        }
        SetDataSetName(*fileKind, DataSetNameOfPath(path), App().Data);
    }
    kind = fileKind;
    return DataFileOutcome::success();
}

// Runs an operation; an error raised inside it becomes its outcome.
template <typename Operation> DataFileOutcome guarded(Operation operation)
{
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
    return QFileInfo(path).completeBaseName();
}

QString DataSetName(DataKind kind, const SharedDataSets &data)
{
    switch (kind) {
    case DataKind::Logged:
        return data.Logged.Header.LogName;
    case DataKind::Manual:
        return data.Manual.Header.FileName;
    case DataKind::Monitor:
        return data.Monitor.Header.FileName;
    }
    return QString();
}

void SetDataSetName(DataKind kind, const QString &name, SharedDataSets &data)
{
    switch (kind) {
    case DataKind::Logged:
        data.Logged.Header.LogName = name;
        break;
    case DataKind::Manual:
        data.Manual.Header.FileName = name;
        break;
    case DataKind::Monitor:
        data.Monitor.Header.FileName = name;
        break;
    }
}

bool ShowOutcome(const DataFileOutcome &outcome)
{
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
    return outcome.text + QStringLiteral("(%1)").arg(outcome.messageNumber);
}

DataFileOutcome SaveDataSet(DataKind kind, const QString &path, ExistingTarget existing, CsvForm csv)
{
    return guarded([&] { return writeDataSet(kind, { path, csv }, existing); });
}

DataFileOutcome OpenDataSet(const QString &path, std::optional<DataKind> &kind)
{
    return guarded([&] { return readDataSet(path, kind); });
}

bool SaveDataFile(DataKind kind, const QString &path, ExistingTarget existing, CsvForm csv)
{
    return ShowOutcome(SaveDataSet(kind, path, existing, csv));
}

QString SaveDataFileAs(DataKind kind, const QString &proposal, const QString &dataFile)
{
    const SaveTarget target = ChooseSaveTarget(kind, proposal);
    if (target.path.isEmpty())
        return QString();
    if (IsCsvPath(target.path) && IsSameFile(target.path, dataFile)) {
        ShowMessageAbout(MessageNumber::SameInputAndOutput, QDir::toNativeSeparators(target.path));
        return QString();
    }
    return SaveDataFile(kind, target.path, ExistingTarget::Ask, target.csv) ? target.path : QString();
}

bool OpenDataFile(const QString &path, std::optional<DataKind> &kind)
{
    return ShowOutcome(OpenDataSet(path, kind));
}

QByteArray ComposeDataText(
    DataKind kind, bool csv, const SharedDataSets &data, const MonitorGraphSettings &graph)
{
    switch (kind) {
    case DataKind::Logged:
        return csv ? LoggedCsvText(data.Logged) : LoggedDataText(data.Logged);
    case DataKind::Manual:
        return csv ? ManualCsvText(data.Manual) : ManualDataText(data.Manual);
    case DataKind::Monitor:
        return csv ? MonitorCsvText(data.Monitor) : MonitorDataText(data.Monitor, graph);
    }
    throw DataTextError("not a data-file kind");
}

void ParseDataText(DataKind kind, const QByteArray &text, SharedDataSets &data, MonitorGraphSettings &graph)
{
    switch (kind) {
    case DataKind::Logged:
        data.Logged = ReadLoggedDataText(text);
        break;
    case DataKind::Manual:
        data.Manual = ReadManualDataText(text);
        break;
    case DataKind::Monitor: {
        MonitorFileContent content = ReadMonitorDataText(text);
        data.Monitor = std::move(content.data);
        graph = content.graph;
        break;
    }
    }
}
