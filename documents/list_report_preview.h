#pragma once

// The print command of the data and monitor windows: the list report of the
// shared data set of a kind, shown in the preview.

#include "documents/data_text.h"

#include <QString>

class QWidget;

// Opens the list of the shared data set of kind in the preview, modally; its
// PDF is never saved onto dataFile, the file the set was read from.
// Throws AppError(1100) when the set holds no rows.
void PreviewListReport(DataKind kind, QWidget *parent, const QString &dataFile = QString());
