#pragma once

// The file dialogs of the data files: their titles and filters, what a save
// proposes, the folder they open in (the last one a data file was chosen in,
// kept in the settings file) and how the filter chosen in the save dialog
// settles the form and the extension of the target.

#include <QString>

#include <optional>

// Message number for a save target whose extension names another kind.
inline constexpr int kForeignExtensionMessage = 1110;

namespace DataFileDialogText {
inline const QString OpenTitle = QStringLiteral("ファイルを開く");
} // namespace DataFileDialogText

// The title of the save dialog for the data set of kind.
QString SaveDialogTitle(const QString &kind);

// The operator's choice of a data file; empty when cancelled. Opening offers
// every data kind. Saving offers kind and CSV and proposes proposal: a path,
// or a bare name placed in the last folder used. The path returned ends in
// the extension of the chosen filter (added when none was typed); a typed
// extension of another kind is refused with message 1110 and asked again.
QString ChooseDataFile(const QString &kind, bool save, const QString &proposal);

// The target of a save in the CSV form (csvChosen) or as a data file of
// kind: path with that form's extension added when it has none of the data
// kinds or CSV; nothing when it ends in the extension of another form.
std::optional<QString> SaveTargetPath(const QString &kind, const QString &path, bool csvChosen);
