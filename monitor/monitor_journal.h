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
// runs (locked before it appears under its name), so a journal still being
// written is never taken for an abandoned one. Writing and syncing happen on
// a thread of the journal's own: a slow disk never holds up the sampling.

#include "core/graph_settings.h"
#include "core/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class JournalWriter;

// How written journal bytes reach the disk; true when they did.
using JournalSync = std::function<bool(int fd)>;

class MonitorJournal
{
public:
    // Journals are kept in folder (the AUTOSAVE folder); sync defaults to fdatasync.
    explicit MonitorJournal(QString folder, JournalSync sync = {});
    // Finishes the writes handed over, so the journal left behind is whole.
    ~MonitorJournal();
    MonitorJournal(const MonitorJournal &) = delete;
    MonitorJournal &operator=(const MonitorJournal &) = delete;

    // Hands sample no of data to the writer and returns at once; a journal
    // begun here first takes the kept samples before it. False when the
    // journal could not be written: begun, or an earlier sample's write or
    // sync failed (the writer learns it after the call that handed it over).
    [[nodiscard]] bool record(const MonitorDataSet &data, const MonitorGraphSettings &graph, int no);
    // Waits until every sample handed over is on the disk; false when one could not be written.
    [[nodiscard]] bool flush();
    // Removes the journal: its data were saved, or given up with consent.
    void discard();
    // Takes over an abandoned journal (from AbandonedJournals), holding its
    // lock; false when another program holds it.
    [[nodiscard]] bool adopt(const QString &path);

    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }

private:
    bool begin(const MonitorDataSet &data, const MonitorGraphSettings &graph, int no);
    // Starts over with a complete journal at the next sample; this one stays until that is written.
    void cutShort();
    void close();

    QString m_folder;
    std::unique_ptr<JournalWriter> m_writer;
    int m_fd = -1;
    QString m_path;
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
// The same read from the journal file at path; nothing when it cannot be read either.
std::optional<RecoveredMonitorRun> ReadJournal(const QString &path);
