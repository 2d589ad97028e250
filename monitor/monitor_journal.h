#pragma once

// A running monitor's samples survive a crash: each sample is appended to a
// journal in AUTOSAVE as it is taken, flushed to the disk, while its data set
// is unsaved. The journal goes away when the data are saved or given up with
// the operator's consent; one left behind (crash, power loss, killed process)
// is offered back at the next start.
//
// The journal is text, one JSON object per line: a heading line, header lines
// (written again whenever the header's texts or the graph settings change)
// and one line per sample. Only complete lines count, so a half-written last
// line is simply ignored. The file is owner-only and locked while its writer
// runs, so a journal still being written is never taken for an abandoned one.

#include "core/graph_settings.h"
#include "core/records.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

class MonitorJournal
{
public:
    // Journals are kept in folder (the AUTOSAVE folder).
    explicit MonitorJournal(QString folder);
    ~MonitorJournal();
    MonitorJournal(const MonitorJournal &) = delete;
    MonitorJournal &operator=(const MonitorJournal &) = delete;

    // Appends sample no of data; a journal begun here first takes the kept
    // samples before it. False when the journal could not be written.
    [[nodiscard]] bool record(const MonitorDataSet &data, const MonitorGraphSettings &graph, int no);
    // Removes the journal: its data were saved, or given up with consent.
    void discard();
    // Takes over an abandoned journal (from AbandonedJournals), holding its
    // lock; false when another program holds it.
    [[nodiscard]] bool adopt(const QString &path);

    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

private:
    bool begin(const MonitorDataSet &data, const MonitorGraphSettings &graph, int no);
    bool writeLine(const QByteArray &line);
    bool sync();
    void close();
    void removeSuperseded();

    QString m_folder;
    QFile m_file;
    QByteArray m_lastHeader;
    QStringList m_superseded; // journals cut short by a failed write
};

struct RecoveredMonitorRun {
    MonitorDataSet data; // statistics and extreme positions still to be found
    MonitorGraphSettings graph;
};

// The journal files in folder that no running program holds, oldest first.
QStringList AbandonedJournals(const QString &folder);

// The samples of a journal's text; nothing when it holds no sample. Missing
// samples between two recorded ones come back as failed samples.
std::optional<RecoveredMonitorRun> ParseJournal(const QByteArray &text);
