#pragma once

// Where monitor data sets are saved: the name proposed for a new one, the
// automatic saves of a long run in AUTOSAVE, and the save itself.

#include "core/date_time.h"
#include "core/graph_settings.h"
#include "core/records.h"
#include "documents/data_file.h"

#include <QString>

// "PC_" followed by now as mmddhhnn.
QString MonitorFileNameFor(DateTime now);
// name, or the name for now when it is empty or blank (a run is never saved
// as a hidden ".LX3").
QString MonitorFileNameOr(const QString &name, DateTime now);

// The base name a monitor data file is saved under, and its comment, must
// survive the save and an open: storable in the file, no control characters,
// at most 64 CP932 bytes. A name holds no path separator and does not begin
// with a dot either: it names a file in AUTOSAVE.
bool IsMonitorFileName(const QString &name);
bool IsMonitorComment(const QString &comment);
// What the fields keep of typed or pasted text: characters the rules above
// refuse are replaced by their full-width forms ("／", "＼", "．" at the
// start, "＂") or a space (control characters); the length is left to the field.
QString MonitorFileNameText(const QString &typed);
QString MonitorCommentText(const QString &typed);

// base.LX3, or base_2.LX3, _3, ... when that file exists: an automatic save
// never replaces an earlier one.
QString FreeMonitorPath(const QString &base);
// The same for fileName in folder.
QString FreeAutosavePath(const QString &folder, const QString &fileName);

// Saves data with the graph settings as the monitor data file (or CSV in the
// form csv) at path; with an empty path the operator chooses. The file holds
// the set named after the saved base name; the outcome's written path gives
// it to a caller that takes it over.
DataFileOutcome SaveMonitorData(const MonitorDataSet &data, const MonitorGraphSettings &graph,
    const QString &path, ExistingTarget existing, CsvForm csv = CsvForm::Cp932);
