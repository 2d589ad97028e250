#include "monitor/monitor_run.h"

#include "core/error.h"
#include "core/wait.h"
#include "link/frames.h"
#include "link/transact.h"
#include "monitor/interval_list.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_journal.h"
#include "services/app_state.h"
#include "core/message_numbers.h"

#include <algorithm>

namespace {

const QString kIdentityCommand = QStringLiteral("RY1");
const QString kSettingsCommand = QStringLiteral("RS1");
const QString kLiveCommand = QStringLiteral("RS4");

} // namespace

int InstrumentExchange(const QString &command)
{
    return Transact(command, kNoParameter, kStandardRetries, false);
}

MonitorRun::MonitorRun(Parts parts)
    : m_session(parts.session)
    , m_observer(parts.observer)
    , m_graph(parts.graph)
    , m_autosaveDir(std::move(parts.autosaveDir))
    , m_journal(parts.journal)
    , m_timer(std::move(parts.timer))
    , m_exchange(std::move(parts.exchange))
{
    m_timer->onTimeout = [this] { onTick(); };
}

void MonitorRun::start(const MonitorRunText &text)
{
    if (m_running)
        return;
    m_text = text;
    m_splitCount = 0;
    // A full data set is saved first: the run's samples then push none out of it.
    if (full() && !saveFullDataSet()) {
        m_observer.runEnded();
        return;
    }
    beginPass(false);
}

bool MonitorRun::full() const
{
    return m_session.keptCount() >= kMonitorKeptSamples;
}

bool MonitorRun::splitDue() const
{
    return full() && !m_stopRequested;
}

void MonitorRun::requestStop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    // Under way, the exchange finishes first; its tick then ends the run.
    if (!m_exchanging)
        m_timer->start(0);
}

void MonitorRun::beginPass(bool continuing)
{
    m_lastError = 0;
    const int seconds = IntervalSecondsOf(m_text.intervalText);
    if (seconds == 0)
        throw AppError(MessageNumber::BadMonitorInterval);
    m_stopRequested = false;
    m_running = true;
    if (!continuing) {
        for (const QString &command : { kIdentityCommand, kSettingsCommand }) {
            m_exchanging = true;
            const int result = m_exchange(command);
            m_exchanging = false;
            if (result != TransactResult::Success) {
                m_running = false;
                throw AppError(result);
            }
        }
    }
    MonitorDataHeader &h = m_session.header();
    h.FileName = m_text.fileName;
    h.Comment = m_text.comment;
    h.IntervalText = m_text.intervalText;
    h.IntervalSeconds = seconds;
    h.Resolution = App().Status.Settings.Resolution;
    h.ModelText = App().Status.Identity.ModelText;
    if (!continuing) {
        takeSample(SampleKind::First);
        m_schedule.anchor(TickCount());
        // A stopped set of 9999 is full with its new first sample: saved now,
        // before a tick's sample would push sample 1 out of it.
        if (splitDue()) {
            finishPass(true);
            return;
        }
    }
    scheduleTick();
}

void MonitorRun::scheduleTick()
{
    const qint64 wait = m_stopRequested ? 0 : m_schedule.msUntilDue(TickCount());
    m_timer->start(std::max<qint64>(wait, 0));
}

void MonitorRun::onTick()
{
    if (!m_stopRequested) {
        // A timer may wake a little early; the tick waits for its time.
        if (m_schedule.msUntilDue(TickCount()) > 0) {
            scheduleTick();
            return;
        }
        m_schedule.advance();
        takeSample(SampleKind::Tick);
        if (splitDue()) {
            finishPass(true);
            return;
        }
    }
    if (m_stopRequested) {
        finishPass(false);
        return;
    }
    scheduleTick();
}

void MonitorRun::takeSample(SampleKind kind)
{
    if (!m_session.beginSample(kind))
        return;
    m_exchanging = true;
    const int result = m_exchange(kLiveCommand);
    m_exchanging = false;
    if (result == MessageNumber::PortOpenFailed) {
        // The adapter is gone: the run ends without a stop sample.
        m_lastError = result;
        m_stopRequested = true;
        return;
    }
    const InstrumentStatus &status = App().Status;
    const LiveSample live { result, status.Live, status.Settings.Ch1Sensor, status.Settings.Ch2Sensor };
    const MonitorDataRow &row = m_session.addSample(kind, live, CurrentDateTime(), m_splitCount);
    m_session.refreshStatistics();
    record(row.No);
    m_observer.sampleTaken(row);
}

void MonitorRun::record(int no)
{
    if (!m_journal)
        return;
    if (m_journal->record(m_session.data(), m_graph, no)) {
        m_journalFailureTold = false;
    } else if (!m_journalFailureTold) {
        m_journalFailureTold = true;
        m_observer.journalFailed();
    }
}

void MonitorRun::finishPass(bool continuing)
{
    m_timer->stop();
    // Without a port there is no stop sample, and a full data set takes none.
    if (!continuing && m_lastError != MessageNumber::PortOpenFailed && !full())
        takeSample(SampleKind::Stop);
    m_session.findExtremePositions();
    if (continuing) {
        split();
        return;
    }
    m_running = false;
    m_observer.runEnded();
}

void MonitorRun::split()
{
    if (!saveFullDataSet()) {
        m_running = false;
        m_observer.runEnded();
        return;
    }
    ++m_splitCount;
    beginPass(true);
}

bool MonitorRun::saveFullDataSet()
{
    const QString path = FreeAutosavePath(m_autosaveDir, m_session.data().Header.FileName);
    const DataFileOutcome saved = SaveMonitorData(m_session.data(), m_graph, path, ExistingTarget::Replace);
    if (!saved.ok) {
        // Nothing is lost: the full data set stays, unsaved.
        m_observer.splitSaveFailed(saved);
        return false;
    }
    if (m_journal)
        m_journal->discard();
    m_session.clear();
    m_text.fileName = MonitorFileNameFor(CurrentDateTime());
    m_observer.dataSetSplit(path, m_text.fileName);
    return true;
}
