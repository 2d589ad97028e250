#pragma once

// The print command of the data and monitor windows: the list report of the
// shared data set of a kind, shown in the preview.

#include "documents/data_text.h"

class QWidget;

// Opens the list of the shared data set of kind in the preview, modally.
// Throws AppError(1100) when the set holds no rows.
void PreviewListReport(DataKind kind, QWidget *parent);
