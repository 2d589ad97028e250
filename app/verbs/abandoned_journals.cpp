#include "app/verbs/abandoned_journals.h"

#include "core/file_write.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_journal.h"
#include "monitor/monitor_session.h"

#include <QTextStream>

namespace {

// The recovered run completed as the monitor window completes it before it
// offers the run for saving: statistics and extreme positions found.
MonitorDataSet completedRun(const RecoveredMonitorRun &run)
{
    MonitorSession session;
    session.adopt(run.data, true);
    session.refreshStatistics();
    session.findExtremePositions();
    return session.data();
}

bool saveJournal(const QString &folder, const QString &path, QTextStream &err)
{
    // Held while saving, so a program starting meanwhile does not take it too.
    MonitorJournal journal(folder);
    if (!journal.adopt(path))
        return true;
    const std::optional<RecoveredMonitorRun> run = ReadJournal(path);
    if (!run)
        return true;
    const MonitorDataSet data = completedRun(*run);
    // The name comes from a file: it must not lead out of the folder.
    const QString name = PlainFileName(MonitorFileNameOr(data.Header.FileName, data.Header.StartTime));
    const QString target = FreeAutosavePath(folder, name);
    const DataFileOutcome saved = SaveMonitorData(data, run->graph, target, ExistingTarget::Replace);
    if (!saved.ok) {
        err << target << ": " << OutcomeText(saved) << " (" << path << " kept)" << Qt::endl;
        return false;
    }
    journal.discard();
    err << QStringLiteral("saved %1 (recovered from %2)").arg(target, path) << Qt::endl;
    return true;
}

} // namespace

bool SaveAbandonedJournals(const QString &folder)
{
    QTextStream err(stderr);
    bool allSaved = true;
    for (const QString &path : AbandonedJournals(folder))
        allSaved = saveJournal(folder, path, err) && allSaved;
    return allSaved;
}
