#pragma once

// The program's data files: the save and open procedures over data sets the
// callers own, and the file dialogs. A data file is the plain text of one data set,
// enciphered in memory; the plain text never touches the disk. A name ending
// in "CSV" saves one of the CSV exports instead.

#include "core/graph_settings.h"
#include "core/records.h"
#include "documents/data_file_dialog.h"
#include "documents/data_text.h"

#include <QString>

#include <optional>

namespace DataFileText {
inline const QString WrongPassphrase = QStringLiteral("パスワードが違います。");
inline const QString DecipherFailed = QStringLiteral("復号化に失敗しました。");
inline const QString EncipherFailed = QStringLiteral("データの暗号化に失敗しました。");
inline const QString OverwriteQuestion
    = QStringLiteral("指定されたファイルは存在しますが上書きしてもよろしいですか？");
} // namespace DataFileText

// The kind a path names by its last three characters in any letter case
// ("LX1", "LX2", "LX3"); nothing for any other.
std::optional<DataKind> DataKindOfPath(const QString &path);
// True when the path's last three characters are "CSV" in any letter case.
bool IsCsvPath(const QString &path);
// The file name of path without folder and extension.
QString DataSetNameOfPath(const QString &path);

// The name field of the data set (LogName, FileName or FileName).
QString DataSetName(const AnyDataSet &set);
void SetDataSetName(AnyDataSet &set, const QString &name);

// What a save does when the target exists: ask the operator, or replace it
// (the headless verbs). Either way the old file is replaced only once the new
// one is complete.
enum class ExistingTarget { Ask, Replace };

// What a data-file operation tells the operator when it fails: a catalog
// message number, or one of the fixed texts above with the number the
// headless verbs print (the windows show the text alone).
// A cancelled choice or a declined overwrite fails with nothing to tell.
// A write that failed names its target in subject; a save that succeeded,
// in written.
struct DataFileOutcome {
    bool ok = true;
    int messageNumber = 0;
    QString text;
    QString subject;
    QString written;

    static DataFileOutcome success() { return {}; }
    static DataFileOutcome silentFailure() { return { false, 0, QString(), QString(), QString() }; }
    static DataFileOutcome failure(int number) { return { false, number, QString(), QString(), QString() }; }
    static DataFileOutcome failure(const QString &text, int number)
    {
        return { false, number, text, QString(), QString() };
    }
};
// Shows the outcome's message, if any, with its subject; returns ok.
bool ShowOutcome(const DataFileOutcome &outcome);
// The outcome's message as one line for the headless verbs, with its number.
QString OutcomeText(const DataFileOutcome &outcome);

// The save and open procedures without their messages (the dialog and the
// overwrite question still go through the prompts). A path ending in CSV
// receives the export csv names; a target chosen in the dialog, the form of
// its file type.
DataFileOutcome SaveDataSet(
    AnyDataSet set, const QString &path, ExistingTarget existing, CsvForm csv = CsvForm::Cp932);
// A path of another kind than LX1, LX2, LX3 is deciphered but reads nothing:
// it succeeds with no set.
DataFileOutcome OpenDataSet(const QString &path, std::optional<AnyDataSet> &set);

// Saves the data set to path; with an empty path the operator chooses, offered
// the set's name. The file holds the set named after the target's base name,
// DataSetNameOfPath of the path returned, which the caller takes over. Shows its
// own messages. Returns the path written; empty when nothing was saved. A path
// ending in the extension of another data kind is refused: the file would not
// open as its kind. A path ending in CSV receives the export csv names.
[[nodiscard]] QString SaveDataFile(AnyDataSet set, const QString &path = QString(),
    ExistingTarget existing = ExistingTarget::Ask, CsvForm csv = CsvForm::Cp932);
// Saves the data set to a file the operator chooses, offered proposal (a
// path, or a bare name). A CSV export onto dataFile, the file the set was read
// from, is refused with 8107; saving the set there is an ordinary save.
// Returns the path written; empty when nothing was saved.
QString SaveDataFileAs(AnyDataSet set, const QString &proposal, const QString &dataFile = QString());
// Deciphers path into a data set of its kind (none for a path of another
// kind), named after the file's base name. On failure shows the message.
[[nodiscard]] bool OpenDataFile(const QString &path, std::optional<AnyDataSet> &set);

// The layouts on any data sets. Both throw DataTextError.
QByteArray ComposeDataText(const AnyDataSet &set, bool csv);
AnyDataSet ParseDataText(DataKind kind, const QByteArray &text);
