#pragma once

// One monitoring run as Start does it, on the event loop: RY1 and RS1, the
// first sample, then ticks on a one-second grid anchored at the start, one
// RS4 per interval, until Stop (which takes a stop sample) or the port is lost
// (which ends the run at once). A run that reaches 10000 samples saves them to
// AUTOSAVE and goes on in a fresh data set. Between ticks the run waits on a
// timer set to the next tick; a tick made late by a slow exchange follows at
// once, so the run catches up with the grid and never drifts from it.
//
// The monitor window and the headless monitor verb drive the same run and
// learn what happens through MonitorRunObserver.

#include "core/graph_settings.h"
#include "core/records.h"
#include "documents/data_file.h"
#include "monitor/monitor_session.h"
#include "monitor/tick_schedule.h"
#include "monitor/tick_timer.h"

#include <QString>

#include <functional>
#include <memory>

class MonitorJournal;

// What Start takes from the window's fields.
struct MonitorRunText {
    QString fileName;
    QString comment;
    QString intervalText;
};

class MonitorRunObserver
{
public:
    virtual ~MonitorRunObserver() = default;
    // A sample was added to the session's data set.
    virtual void sampleTaken(const MonitorDataRow &row) = 0;
    // The run is over and the data set stays: after Stop, a lost port
    // (lastError() 532) or a failed automatic save.
    virtual void runEnded() = 0;
    // The full data set was saved to path and emptied; the run goes on in it
    // under the new name fileName.
    virtual void dataSetSplit(const QString &path, const QString &fileName) = 0;
    // The automatic save failed; the run ends next.
    virtual void splitSaveFailed(const DataFileOutcome &outcome) = 0;
    // The journal could not be written (told once until it works again).
    virtual void journalFailed() { }
};

// One exchange with the instrument: its number, 0 when it answered.
using MonitorExchange = std::function<int(const QString &command)>;
// Transact with the monitor's retries; the answer lands in App().Status.
int InstrumentExchange(const QString &command);

class MonitorRun
{
public:
    struct Parts {
        MonitorSession &session;
        MonitorRunObserver &observer;
        const MonitorGraphSettings &graph; // saved with the data set
        QString autosaveDir;
        MonitorJournal *journal = nullptr; // none: samples are not journaled
        std::unique_ptr<TickTimer> timer = std::make_unique<EventLoopTickTimer>();
        MonitorExchange exchange = InstrumentExchange;
    };

    explicit MonitorRun(Parts parts);
    MonitorRun(const MonitorRun &) = delete;
    MonitorRun &operator=(const MonitorRun &) = delete;

    // Starts a run: appends to the session's data set, after saving it to
    // AUTOSAVE when it is full (a failed save ends the run before it begins).
    // Throws AppError 1201 for an interval without a usable length, or the
    // number of a failed RY1 or RS1; nothing has been sampled then.
    void start(const MonitorRunText &text);
    // Ends the run within a tick: at once between ticks, else after the
    // exchange under way.
    void requestStop();

    bool running() const { return m_running; }
    // 532 when the port was lost, else 0.
    int lastError() const { return m_lastError; }
    // Data sets saved automatically during this run.
    int splitCount() const { return m_splitCount; }

private:
    void beginPass(bool continuing);
    void scheduleTick();
    void onTick();
    void takeSample(SampleKind kind);
    void record(int no);
    void finishPass(bool continuing);
    void split();
    // Saves the full data set to AUTOSAVE and empties it; false (told to the observer) when the save failed.
    bool saveFullDataSet();
    bool full() const;
    // Full after a sample of a run that goes on: the data set is saved and the run continues in a fresh one.
    bool splitDue() const;

    MonitorSession &m_session;
    MonitorRunObserver &m_observer;
    const MonitorGraphSettings &m_graph;
    QString m_autosaveDir;
    MonitorJournal *m_journal;
    std::unique_ptr<TickTimer> m_timer;
    MonitorExchange m_exchange;

    MonitorRunText m_text;
    TickSchedule m_schedule;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_exchanging = false;
    bool m_journalFailureTold = false;
    int m_lastError = 0;
    int m_splitCount = 0;
};
