#include "monitor/monitor_files.h"

#include "documents/data_text.h"
#include "services/app_state.h"

#include <QFileInfo>

QString MonitorFileNameFor(DateTime now)
{
    return QStringLiteral("PC_") + now.toMonthDayText();
}

QString FreeAutosavePath(const QString &folder, const QString &fileName)
{
    const QString base = folder + QLatin1Char('/') + fileName;
    const QString extension = QLatin1Char('.') + DataKindName(DataKind::Monitor);
    QString path = base + extension;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("_%1").arg(n) + extension;
    return path;
}

DataFileOutcome SaveMonitorData(const MonitorDataSet &data, const MonitorGraphSettings &graph,
    const QString &path, ExistingTarget existing)
{
    App().Data.Monitor = data;
    App().MonitorGraph = graph;
    return SaveDataSet(DataKind::Monitor, path, existing);
}
