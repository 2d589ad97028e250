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

// folder/fileName.LX3, or folder/fileName_2.LX3, _3, ... when that file exists:
// an automatic save never replaces an earlier one.
QString FreeAutosavePath(const QString &folder, const QString &fileName);

// Saves data with the graph settings as the monitor data file (or CSV) at
// path, through the shared monitor data set as every save does; with an empty
// path the operator chooses. The data set's FileName becomes the saved base
// name (shared set only; the caller takes it back when it wants it).
DataFileOutcome SaveMonitorData(const MonitorDataSet &data, const MonitorGraphSettings &graph,
    const QString &path, ExistingTarget existing);
