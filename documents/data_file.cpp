#include "documents/data_file.h"

#include "services/app_folder.h"
#include "services/app_state.h"
#include "services/message_catalog.h"
#include "services/prompts.h"
#include "services/special_folder.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "documents/csv_export.h"
#include "documents/file_crypt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>

namespace {

constexpr int kApplicationDataFolder = 1;
const QString kCsvKind = QStringLiteral("CSV");
const QString kReadingTempSuffix = QStringLiteral("_get");

QString programName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? kProgramName : name;
}

// A plain-text file of the work folder, removed when the operation ends,
// whichever way it ends.
class TemporaryPlainText
{
public:
    // The name is unique to this operation, so that a second instance or a
    // headless verb working at the same time never removes or overwrites it.
    // Created empty and owner-only; an empty path makes the operation fail.
    explicit TemporaryPlainText(const QString &suffix)
    {
        QTemporaryFile reserved(WorkFolder() + QLatin1Char('/') + programName() + suffix
            + QStringLiteral(".XXXXXX"));
        reserved.setAutoRemove(false);
        if (reserved.open())
            m_path = reserved.fileName();
    }
    ~TemporaryPlainText()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    TemporaryPlainText(const TemporaryPlainText &) = delete;
    TemporaryPlainText &operator=(const TemporaryPlainText &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

void showText(const QString &text)
{
    CurrentPrompts().message(text, MessageStyle::Ok, kApplicationTitle);
}

QString filterOf(const QString &label, const QString &kind)
{
    return QStringLiteral("%1 (*.%2 *.%3)").arg(label, kind, kind.toLower());
}

QString dialogFilter(const QString &kind, bool save)
{
    QStringList filters;
    if (IsDataKind(kind)) {
        filters << filterOf(QStringLiteral("Binary files"), kind);
    } else {
        filters << QStringLiteral("TDL6810データ (*.LX* *.lx*)")
                << filterOf(QStringLiteral("モニタデータ"), DataKind::Monitor)
                << filterOf(QStringLiteral("自動収録データ"), DataKind::Logged)
                << filterOf(QStringLiteral("手動収録データ"), DataKind::Manual);
    }
    if (save)
        filters << filterOf(QStringLiteral("CSV files"), kCsvKind);
    return filters.join(QStringLiteral(";;"));
}

// Writes bytes beside path and replaces path only once they are complete.
bool writeFile(const QString &path, const QByteArray &bytes, TargetAccess access)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (access == TargetAccess::OwnerOnly
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    return file.write(bytes) == bytes.size() && file.commit();
}

bool writeDataTextFile(const QString &path, const QString &kind, TargetAccess access)
{
    try {
        return writeFile(
            path, ComposeDataText(kind, IsCsvPath(path), App().Data, App().MonitorGraph), access);
    } catch (const DataTextError &) {
        return false;
    }
}

DataFileOutcome writeEnciphered(const QString &kind, const QString &path)
{
    const TemporaryPlainText plain(QLatin1Char('_') + kind);
    if (!writeDataTextFile(plain.path(), kind, TargetAccess::OwnerOnly))
        return DataFileOutcome::failure(MessageNumber::DataTextFailed);
    if (!EncryptFile(DataFilePassphrase(), plain.path(), path, false))
        return DataFileOutcome::failure(DataFileText::EncipherFailed);
    return DataFileOutcome::success();
}

bool confirmOverwrite()
{
    const int style = MessageStyle::YesNo | MessageStyle::Question;
    return CurrentPrompts().message(DataFileText::OverwriteQuestion, style, kApplicationTitle)
        == MessageResult::Yes;
}

DataFileOutcome saveDataSet(const QString &kind, QString path, ExistingTarget existing)
{
    if (!IsDataKind(kind))
        return DataFileOutcome::success();
    if (path.isEmpty())
        path = ChooseDataFile(kind, true, DataSetName(kind, App().Data));
    if (path.isEmpty())
        return DataFileOutcome::silentFailure();
    SetDataSetName(kind, DataSetNameOfPath(path), App().Data);
    if (QFileInfo::exists(path) && existing == ExistingTarget::Ask && !confirmOverwrite())
        return DataFileOutcome::silentFailure();
    if (IsCsvPath(path))
        return writeDataTextFile(path, kind, TargetAccess::Default)
            ? DataFileOutcome::success()
            : DataFileOutcome::failure(MessageNumber::DataTextFailed);
    return writeEnciphered(kind, path);
}

DataFileOutcome openDataSet(const QString &path, QString &kind)
{
    const TemporaryPlainText plain(kReadingTempSuffix);
    if (!DecryptFile(DataFilePassphrase(), path, plain.path(), false, TargetAccess::OwnerOnly))
        return DataFileOutcome::failure(CryptResult() == CryptCode::WrongPassphrase
                ? DataFileText::WrongPassphrase
                : DataFileText::DecipherFailed);
    const QString fileKind = KindOfPath(path);
    QFile file(plain.path());
    if (!file.open(QIODevice::ReadOnly) || !ReadDataText(fileKind, file))
        return DataFileOutcome::failure(MessageNumber::DataTextFailed);
    SetDataSetName(fileKind, DataSetNameOfPath(path), App().Data);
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

bool IsDataKind(const QString &kind)
{
    return kind == DataKind::Logged || kind == DataKind::Manual || kind == DataKind::Monitor;
}

QString KindOfPath(const QString &path)
{
    return path.right(3).toUpper();
}

bool IsCsvPath(const QString &path)
{
    return KindOfPath(path) == kCsvKind;
}

QString DataSetNameOfPath(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

QString DataSetName(const QString &kind, const SharedDataSets &data)
{
    if (kind == DataKind::Logged)
        return data.Logged.Header.LogName;
    if (kind == DataKind::Manual)
        return data.Manual.Header.FileName;
    if (kind == DataKind::Monitor)
        return data.Monitor.Header.FileName;
    return QString();
}

void SetDataSetName(const QString &kind, const QString &name, SharedDataSets &data)
{
    if (kind == DataKind::Logged)
        data.Logged.Header.LogName = name;
    else if (kind == DataKind::Manual)
        data.Manual.Header.FileName = name;
    else if (kind == DataKind::Monitor)
        data.Monitor.Header.FileName = name;
}

QString WorkFolder()
{
    const QString folder = GetSpecialFolder(kApplicationDataFolder) + QLatin1Char('/') + programName();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString ChooseDataFile(const QString &kind, bool save, const QString &proposedName)
{
    FileDialogRequest request;
    request.title = save ? DataFileText::SaveTitle : DataFileText::OpenTitle;
    request.fileName = save ? proposedName : QString();
    request.filter = dialogFilter(kind, save);
    // The save asks its own overwrite question.
    request.confirmOverwrite = false;
    const std::optional<QString> chosen
        = save ? CurrentPrompts().saveFileName(request) : CurrentPrompts().openFileName(request);
    return chosen.value_or(QString());
}

bool ShowOutcome(const DataFileOutcome &outcome)
{
    if (!outcome.text.isEmpty())
        showText(outcome.text);
    else if (outcome.messageNumber != 0)
        ShowMessage(outcome.messageNumber);
    return outcome.ok;
}

QString OutcomeText(const DataFileOutcome &outcome)
{
    return outcome.text.isEmpty() && outcome.messageNumber != 0 ? MessageTextWithNumber(outcome.messageNumber)
                                                                : outcome.text;
}

DataFileOutcome SaveDataSet(const QString &kind, const QString &path, ExistingTarget existing)
{
    return guarded([&] { return saveDataSet(kind, path, existing); });
}

DataFileOutcome OpenDataSet(const QString &path, QString &kind)
{
    return guarded([&] { return openDataSet(path, kind); });
}

bool SaveDataFile(const QString &kind, const QString &path, ExistingTarget existing)
{
    return ShowOutcome(SaveDataSet(kind, path, existing));
}

bool OpenDataFile(const QString &path, QString &kind)
{
    return ShowOutcome(OpenDataSet(path, kind));
}

bool WriteDataText(const QString &path, const QString &kind)
{
    const bool written = writeDataTextFile(path, kind, TargetAccess::Default);
    if (!written)
        ShowMessage(MessageNumber::DataTextFailed);
    return written;
}

bool ReadDataText(const QString &kind, QIODevice &file)
{
    if (!IsDataKind(kind))
        return true;
    try {
        ParseDataText(kind, file.readAll(), App().Data, App().MonitorGraph);
    } catch (const DataTextError &) {
        return false;
    }
    return true;
}

QByteArray ComposeDataText(
    const QString &kind, bool csv, const SharedDataSets &data, const MonitorGraphSettings &graph)
{
    if (kind == DataKind::Logged)
        return csv ? LoggedCsvText(data.Logged) : LoggedDataText(data.Logged);
    if (kind == DataKind::Manual)
        return csv ? ManualCsvText(data.Manual) : ManualDataText(data.Manual);
    if (kind == DataKind::Monitor)
        return csv ? MonitorCsvText(data.Monitor) : MonitorDataText(data.Monitor, graph);
    throw DataTextError("not a data-file kind");
}

void ParseDataText(
    const QString &kind, const QByteArray &text, SharedDataSets &data, MonitorGraphSettings &graph)
{
    if (kind == DataKind::Logged) {
        data.Logged = ReadLoggedDataText(text);
    } else if (kind == DataKind::Manual) {
        data.Manual = ReadManualDataText(text);
    } else if (kind == DataKind::Monitor) {
        MonitorFileContent content = ReadMonitorDataText(text);
        data.Monitor = std::move(content.data);
        graph = content.graph;
    }
}
