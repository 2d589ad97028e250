#pragma once

// One monitoring run as Start does it, on the event loop: RY1 and RS1, the
// first sample, then one RS4 per slot of the run's grid (see SampleSlots),
// until Stop (which takes a stop sample) or the port is lost (which ends the
// run at once, unless the run waits for the device to come back). A run that
// reaches 10000 samples saves them to AUTOSAVE and goes on in a fresh data
// set. Every sample carries the time it was taken: a reading goes to the last
// slot not after its answer came in, and the slots that passed while an
// exchange ran or the computer was suspended are recorded as failed samples,
// one per pass of the event loop. Each exchange is started on the link and
// its answer continues the run (see MonitorLink); nothing waits for it.
// Errors of the line mark samples failed and are told to the observer; no
// message box opens during a run.
//
// The monitor window and the headless monitor verb drive the same run and
// learn what happens through MonitorRunObserver.

#include "core/graph_settings.h"
#include "core/records.h"
#include "core/boot_clock.h"
#include "documents/data_file.h"
#include "monitor/monitor_link.h"
#include "monitor/monitor_session.h"
#include "monitor/sample_slots.h"
#include "monitor/tick_timer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MonitorJournal;

// Samples that keep failing: since the time of the first of them, and the
// number of the latest failure (an exchange's number, or 1230 for a slot that
// passed without an answer).
struct AnswerTrouble {
    DateTime since;
    int number = 0;
    bool operator==(const AnswerTrouble &) const = default;
};
// The line for a status bar or a log: since when and why samples fail.
QString AnswerTroubleText(const AnswerTrouble &trouble);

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
    // Start's RY1 or RS1 failed with number (also lastError()): the run
    // ended before its first sample.
    virtual void startFailed(int /*number*/) { }
    // The full data set was saved to path and emptied; the run goes on in it
    // under the new name fileName.
    virtual void dataSetSplit(const QString &path, const QString &fileName) = 0;
    // The automatic save failed; the run ends next.
    virtual void splitSaveFailed(const DataFileOutcome &outcome) = 0;
    // The journal could not be written (told once until it works again).
    virtual void journalFailed() { }
    // Samples began to fail, fail for another reason, or (nothing) succeed
    // again; a new run starts without trouble.
    virtual void answerTroubleChanged(const std::optional<AnswerTrouble> &) { }
};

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
        std::unique_ptr<MonitorLink> link = std::make_unique<InstrumentMonitorLink>();
        SampleSlots::Clock clock = BootClockMs; // counts the slots
    };

    explicit MonitorRun(Parts parts);
    MonitorRun(const MonitorRun &) = delete;
    MonitorRun &operator=(const MonitorRun &) = delete;

    // Starts a run: appends to the session's data set, after saving it to
    // AUTOSAVE when it is full (a failed save ends the run before it begins).
    // Throws AppError 1201 for an interval without a usable length; nothing
    // has been asked of the instrument then. A failed RY1 or RS1 is told
    // through startFailed.
    void start(const MonitorRunText &text);
    // Ends the run within a tick: at once between ticks, else after the
    // exchange under way and the slots it leaves to record.
    void requestStop();

    // With wait on, a port that cannot be opened gives a failed sample (532)
    // for each slot and the run goes on, taking up again once the device is
    // back; without it, the run ends as a lost port does.
    void setWaitForDevice(bool wait) { m_waitForDevice = wait; }

    bool running() const { return m_running; }
    // 532 when the port was lost, the number of a failed RY1 or RS1, else 0.
    int lastError() const { return m_lastError; }
    // Data sets saved automatically during this run.
    int splitCount() const { return m_splitCount; }

private:
    // A reading that waits for its place on the grid: the slots before slot
    // that have no sample yet are recorded as missed first.
    struct Reading {
        SampleKind kind;
        LiveSample live;
        qint64 slot; // a regular reading's slot; for the stop sample, the first slot after it
        DateTime time; // the stop sample's own time
    };

    void beginPass(bool continuing);
    // Start's exchanges, each started by the answer to the one before: RY1,
    // RS1, then the first sample.
    void identityRead(int result);
    void settingsRead(int result);
    void firstSampleTaken(int result);
    void failStart(int number);
    void describeDataSet();
    void scheduleTick();
    void onTick();
    // RS4; its answer waits for its place on the grid as m_reading.
    void takeReading(SampleKind kind);
    void readingTaken(SampleKind kind, int result);
    // Starts command on the link; then(result) continues the run.
    void exchange(const QString &command, std::function<void(int result)> then);
    // What an exchange with the given result leaves in the sample.
    LiveSample liveSampleOf(int result) const;
    // Whether an exchange's result ends the run: a port that went away.
    bool portLost(int result);
    // Records the slots up to the waiting reading, one per pass.
    void recordReading();
    // Records the next slot, or the stop sample; true for the stop sample.
    bool recordNext();
    void addSample(SampleKind kind, const LiveSample &live, DateTime time);
    void noteAnswer(int result, DateTime time);
    void record(int no);
    void endRun();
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
    std::unique_ptr<MonitorLink> m_link;

    MonitorRunText m_text;
    int m_intervalSeconds = 0;
    SampleSlots m_slots;
    std::optional<Reading> m_reading;
    std::optional<AnswerTrouble> m_trouble;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_waitForDevice = false;
    bool m_exchanging = false;
    bool m_journalFailureTold = false;
    int m_lastError = 0;
    int m_splitCount = 0;
};
