#pragma once

// The file dialogs of the data files: their titles and filters, what a save
// proposes, the folder they open in (the last one a data file was chosen in,
// kept in the settings file) and how the filter chosen in the save dialog
// settles the form and the extension of the target.

#include "documents/data_text.h"

#include <QString>

#include <optional>

// What a save writes to a target ending in CSV: the export in code page 932
// with Japanese labels (csv_export.h), or the tidy UTF-8 export (tidy_csv_export.h).
enum class CsvForm { Cp932, Tidy };

// The target the operator chose in a save dialog; an empty path when cancelled.
struct SaveTarget {
    QString path;
    CsvForm csv = CsvForm::Cp932;
};

namespace DataFileDialogText {
inline const QString OpenTitle = QStringLiteral("ファイルを開く");
} // namespace DataFileDialogText

// The title of the save dialog for the data set of kind.
QString SaveDialogTitle(DataKind kind);

// The operator's choice of a data file to open, offered every data kind;
// empty when cancelled.
QString ChooseDataFileToOpen();
// The operator's choice of a target for the data set of kind, offered kind
// and the two CSV forms, proposing proposal: a path, or a bare name placed in
// the last folder used. The path returned ends in the extension of the chosen
// filter (added when none was typed); a typed extension of another kind is
// refused with its message and asked again. An empty path when cancelled.
SaveTarget ChooseSaveTarget(DataKind kind, const QString &proposal);

// The target of a save in the CSV form (csvChosen) or as a data file of
// kind: path with that form's extension added when it has none of the data
// kinds or CSV; nothing when it ends in the extension of another form.
std::optional<QString> SaveTargetPath(DataKind kind, const QString &path, bool csvChosen);

// True when nothing is at path, or the operator answers Yes to the overwrite
// question (asked here because a name completed after its dialog, or a path
// given without one, was never put to the operator).
bool MayReplaceExisting(const QString &path);
