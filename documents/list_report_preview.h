#pragma once

// The print command of the data and monitor windows: the list report of a
// data set, shown in the preview.

#include "documents/data_text.h"

#include <QString>

class QWidget;

// Opens the list of the data set in the preview, modally; its PDF is never
// saved onto dataFile, the file the set was read from.
// Throws AppError(1100) when the set holds no rows.
void PreviewListReport(const AnyDataSet &set, QWidget *parent, const QString &dataFile = QString());
