#pragma once

// The program's data files: the save and open procedures over the shared data
// sets, the file dialogs, the work folder and its temporary plain texts. A
// data file is the plain text of one data set, enciphered; a name ending in
// "CSV" saves the CSV export instead.

#include "core/graph_settings.h"
#include "core/records.h"
#include "documents/data_text.h"

#include <QString>

class QIODevice;

// Message number for a plain text that cannot be written or read.
inline constexpr int kDataTextMessage = 65534;
// Message number for a data file to open that does not exist.
inline constexpr int kDataFileNotFound = 1106;

namespace DataFileText {
inline const QString WrongPassphrase = QStringLiteral("パスワードが違います。");
inline const QString DecipherFailed = QStringLiteral("復号化に失敗しました。");
inline const QString EncipherFailed = QStringLiteral("データの暗号化に失敗しました。");
inline const QString OverwriteQuestion
    = QStringLiteral("指定されたファイルは存在しますが上書きしてもよろしいですか？");
inline const QString SaveTitle = QStringLiteral("ファイルを閉じる");
inline const QString OpenTitle = QStringLiteral("ファイルを開く");
} // namespace DataFileText

// True for "LX1", "LX2" and "LX3".
bool IsDataKind(const QString &kind);
// The kind of a path: its last three characters, upper-cased.
QString KindOfPath(const QString &path);
// True when the path's last three characters are "CSV" in any letter case.
bool IsCsvPath(const QString &path);
// The file name of path without folder and extension.
QString DataSetNameOfPath(const QString &path);

// The name field of the data set of kind (FileName, LogName or FileName).
QString DataSetName(const QString &kind, const SharedDataSets &data);
void SetDataSetName(const QString &kind, const QString &name, SharedDataSets &data);

// The user's application-data folder + the program's name, created when missing.
QString WorkFolder();

// The operator's choice of a data file; empty when cancelled.
QString ChooseDataFile(const QString &kind, bool save, const QString &proposedName);

// What a save does when the target exists: ask the operator, or replace it
// (the headless verbs). Either way the old file is replaced only once the new
// one is complete.
enum class ExistingTarget { Ask, Replace };

// What a data-file operation tells the operator when it fails: a catalog
// message number, or one of the fixed texts above. A cancelled choice or a
// declined overwrite fails with nothing to tell.
struct DataFileOutcome {
    bool ok = true;
    int messageNumber = 0;
    QString text;

    static DataFileOutcome success() { return {}; }
    static DataFileOutcome silentFailure() { return { false, 0, QString() }; }
    static DataFileOutcome failure(int number) { return { false, number, QString() }; }
    static DataFileOutcome failure(const QString &text) { return { false, 0, text }; }
};
// Shows the outcome's message, if any; returns ok.
bool ShowOutcome(const DataFileOutcome &outcome);
// The outcome's message as one line for the headless verbs (catalog texts with their number).
QString OutcomeText(const DataFileOutcome &outcome);

// The save and open procedures without their messages (the dialog and the
// overwrite question still go through the prompts).
DataFileOutcome SaveDataSet(const QString &kind, const QString &path, ExistingTarget existing);
DataFileOutcome OpenDataSet(const QString &path, QString &kind);

// Saves the shared data set of kind to path; with an empty path the operator
// chooses. Stores the target's base name in the header's name field. Shows its
// own messages. Any other kind succeeds without doing anything.
[[nodiscard]] bool SaveDataFile(
    const QString &kind, const QString &path = QString(), ExistingTarget existing = ExistingTarget::Ask);
// Deciphers path into the shared data set of its kind (returned in kind) and
// stores the file's base name in the header's name field. On failure shows
// the message and leaves the shared data sets as they were.
[[nodiscard]] bool OpenDataFile(const QString &path, QString &kind);

// Writes the plain text (CSV form when path ends in "CSV") of the shared data
// set of kind to path; shows message 65534 on failure.
[[nodiscard]] bool WriteDataText(const QString &path, const QString &kind);
// Reads the shared data set of kind from the plain text of file, replacing it
// only when the whole text matches the layout. Other kinds read nothing.
[[nodiscard]] bool ReadDataText(const QString &kind, QIODevice &file);

// The same layouts on any data sets. Compose throws DataTextError; Parse
// throws it too and then leaves data and graph unchanged.
QByteArray ComposeDataText(
    const QString &kind, bool csv, const SharedDataSets &data, const MonitorGraphSettings &graph);
void ParseDataText(
    const QString &kind, const QByteArray &text, SharedDataSets &data, MonitorGraphSettings &graph);
