/*
 * Runs the open and save dialogs and settles which path and form a save gets. ChooseSaveTarget
 * proposes a name, shows the dialog, and passes the answer with the chosen filter to
 * SaveTargetPath, which accepts the path, completes it or refuses it. A refusal shows a message
 * and opens the dialog again with the refused name. The filter strings serve both as dialog text
 * and as the key by which the choice is recognised afterwards.
 */
#include "documents/data_file_dialog.h"

#include "core/cp932.h"
#include "core/file_write.h"
#include "core/message_numbers.h"
#include "documents/data_file.h"
#include "services/data_folder.h"
#include "services/message_catalog.h"
#include "services/prompts.h"

#include <QFileInfo>
#include <QStringList>

namespace {

const QString kCsvExtension = QStringLiteral("CSV");
const QString kCsvFilter = QStringLiteral("CSVファイル (*.csv)");
// Both CSV filters share the pattern *.csv, so the extension cannot tell them apart;
// ChooseSaveTarget compares the whole string, and the two texts must stay different.
const QString kTidyCsvFilter = QStringLiteral("CSV (UTF-8, ISO 8601) (*.csv)");
const QString kAllDataFilter = QStringLiteral("TDL6810データ (*.LX* *.lx*)");

QString labelOf(DataKind kind)
{
    switch (kind) {
    case DataKind::Logged:
        return QStringLiteral("自動収録データ");
    case DataKind::Manual:
        return QStringLiteral("手動収録データ");
    case DataKind::Monitor:
        break;
    }
    return QStringLiteral("モニタデータ");
}

// One pattern per filter, so that the dialog changes a typed extension when
// the operator picks another filter.
QString saveFilter(DataKind kind)
{
    // For the Logged kind this gives "自動収録データ (*.LX1)".
    const QString ownFilter = QStringLiteral("%1 (*.%2)").arg(labelOf(kind), DataKindName(kind));
    return QStringList { ownFilter, kCsvFilter, kTidyCsvFilter }.join(QStringLiteral(";;"));
}

QString openFilterOf(DataKind kind)
{
    const QString name = DataKindName(kind);
    // Lists both letter cases, such as "*.LX3 *.lx3", for file systems where case matters.
    return QStringLiteral("%1 (*.%2 *.%3)").arg(labelOf(kind), name, name.toLower());
}

QString openFilter()
{
    return QStringList { kAllDataFilter, openFilterOf(DataKind::Monitor), openFilterOf(DataKind::Logged),
        openFilterOf(DataKind::Manual) }
        .join(QStringLiteral(";;"));
}

// Takes what follows the last dot, upper-cased for comparison: "run.1.csv" gives "CSV", and a name
// without a dot gives an empty string.
QString extensionOf(const QString &path)
{
    return QFileInfo(path).suffix().toUpper();
}

bool isDataKindName(const QString &extension)
{
    for (DataKind kind : kDataKinds) {
        if (extension == DataKindName(kind))
            return true;
    }
    return false;
}

// An absolute path is split into folder and name and kept as it is; anything else, a relative path
// included, counts as a bare name and gets the extension of kind.
void propose(FileDialogRequest &request, DataKind kind, const QString &proposal)
{
    const QFileInfo proposed(proposal);
    if (proposed.isAbsolute()) {
        request.folder = proposed.absolutePath();
        request.fileName = proposed.fileName();
        return;
    }
    request.folder = SaveDialogFolder();
    // A name with a '/' would propose a file in a folder that is not there.
    request.fileName = proposal.isEmpty() ? QString() : PlainFileName(proposal) + u'.' + DataKindName(kind);
}

} // namespace

SaveTarget ChooseSaveTarget(DataKind kind, const QString &proposal)
{
    FileDialogRequest request;
    request.title = SaveDialogTitle(kind);
    request.filter = saveFilter(kind);
    // The save asks its own overwrite question.
    request.confirmOverwrite = false;
    propose(request, kind, proposal);
    for (;;) {
        const std::optional<FileChoice> choice = CurrentPrompts().saveFileName(request);
        // An empty path is treated like a cancelled dialog and ends the loop with an empty target.
        if (!choice || choice->path.isEmpty())
            return {};
        const bool tidy = choice->filter == kTidyCsvFilter;
        const std::optional<QString> target
            = SaveTargetPath(kind, choice->path, tidy || choice->filter == kCsvFilter);
        if (target) {
            // Remembered only for an accepted target, so a refused name does not move the folder
            // offered next time.
            RememberDataFolder(*target);
            // A data-file target also carries Cp932, which has no effect there, because the form
            // is consulted for CSV paths alone.
            return { *target, tidy ? CsvForm::Tidy : CsvForm::Cp932 };
        }
        ShowMessage(MessageNumber::ForeignExtension);
        // Made absolute so that propose takes its first branch and offers the refused name
        // unchanged, in the folder where it was typed.
        propose(request, kind, QFileInfo(choice->path).absoluteFilePath());
    }
}

QString ChooseDataFileToOpen()
{
    FileDialogRequest request;
    request.title = DataFileDialogText::OpenTitle;
    request.filter = openFilter();
    request.folder = LastDataFolder();
    const QString path = CurrentPrompts().openFileName(request).value_or(QString());
    if (!path.isEmpty())
        RememberDataFolder(path);
    return path;
}

QString SaveDialogTitle(DataKind kind)
{
    return labelOf(kind) + QStringLiteral("を保存");
}

// For a Logged set, "run" becomes "run.LX1", or "run.csv" when CSV was chosen. "run.txt" becomes
// "run.txt.LX1", since an unknown extension is taken as part of the name, and "run.LX2" is
// refused.
std::optional<QString> SaveTargetPath(DataKind kind, const QString &path, bool csvChosen)
{
    const QString wanted = csvChosen ? kCsvExtension : DataKindName(kind);
    const QString extension = extensionOf(path);
    // Compared in upper case but returned as typed, so "run.lx1" keeps its small letters.
    if (extension == wanted)
        return path;
    if (extension == kCsvExtension || isDataKindName(extension))
        return std::nullopt;
    return path + u'.' + (csvChosen ? kCsvExtension.toLower() : DataKindName(kind));
}

bool MayReplaceExisting(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    const int style = MessageStyle::YesNo | MessageStyle::Question;
    // Any answer other than Yes keeps the existing file.
    return Ask(DataFileText::OverwriteQuestion, style) == Answer::Yes;
}
