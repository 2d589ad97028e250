#include "monitor/monitor_run.h"

#include "core/error.h"
#include "core/wait.h"
#include "link/frames.h"
#include "link/link_state.h"
#include "link/transact.h"
#include "monitor/interval_list.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_journal.h"
#include "services/app_state.h"
#include "services/message_catalog.h"
#include "core/message_numbers.h"

#include <algorithm>
#include <utility>

namespace {

const QString kIdentityCommand = QStringLiteral("RY1");
const QString kSettingsCommand = QStringLiteral("RS1");
const QString kLiveCommand = QStringLiteral("RS4");
// The longest wait on the event loop's timer. Its clock stands still while
// the computer is suspended, so the run checks the slot clock at least this
// often and notices a resume at once.
constexpr qint64 kLongestWaitMs = 1000;

// What an exchange with the given result leaves in the sample.
LiveSample LiveSampleOf(int result)
{
    const InstrumentStatus &status = App().Status;
    return { result, status.Live, status.Settings.Ch1Sensor, status.Settings.Ch2Sensor };
}

} // namespace

QString AnswerTroubleText(const AnswerTrouble &trouble)
{
    return QStringLiteral("%1 から測定できていません: %2")
        .arg(trouble.since.toDisplayText(), MessageTextWithNumber(trouble.number));
}

int InstrumentExchange(const QString &command)
{
    // A message box here would hold the run inside the exchange.
    const QuietLink quiet(Link());
    const int result = Transact(command, kNoParameter, kStandardRetries, false);
    if (result == TransactResult::Success && quiet.lineErrors() > 0)
        return MessageNumber::MonitorLineError;
    return result;
}

MonitorRun::MonitorRun(Parts parts)
    : m_session(parts.session)
    , m_observer(parts.observer)
    , m_graph(parts.graph)
    , m_autosaveDir(std::move(parts.autosaveDir))
    , m_journal(parts.journal)
    , m_timer(std::move(parts.timer))
    , m_exchange(std::move(parts.exchange))
    , m_slots(std::move(parts.clock))
{
    m_timer->onTimeout = [this] { onTick(); };
}

void MonitorRun::start(const MonitorRunText &text)
{
    if (m_running)
        return;
    m_text = text;
    m_splitCount = 0;
    if (std::exchange(m_trouble, std::nullopt))
        m_observer.answerTroubleChanged(m_trouble);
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
        takeFirstSample(seconds);
        // A stopped set of 9999 is full with its new first sample: saved now,
        // before the next slot's sample would push sample 1 out of it.
        if (splitDue()) {
            split();
            return;
        }
    }
    scheduleTick();
}

void MonitorRun::takeFirstSample(int intervalSeconds)
{
    const std::optional<LiveSample> live = exchangeLive();
    // The run's grid starts where the first answer came in.
    m_slots.anchor(intervalSeconds, CurrentDateTime());
    m_reading.reset();
    if (live)
        addSample(SampleKind::First, *live, m_slots.timeOf(0));
}

void MonitorRun::scheduleTick()
{
    qint64 wait = 0;
    if (!m_reading && !m_stopRequested)
        wait = std::clamp<qint64>(m_slots.msUntilDue(), 0, kLongestWaitMs);
    m_timer->start(wait);
}

void MonitorRun::onTick()
{
    if (!m_reading) {
        // Woken before the slot: early, or to look at the slot clock.
        if (!m_stopRequested && m_slots.msUntilDue() > 0) {
            scheduleTick();
            return;
        }
        // Without a port there is no stop sample, and a full data set takes none.
        const bool portLost = m_lastError == MessageNumber::PortOpenFailed;
        if (!m_stopRequested || !(portLost || full()))
            takeReading(m_stopRequested ? SampleKind::Stop : SampleKind::Tick);
        if (!m_reading) {
            endRun();
            return;
        }
    }
    if (recordNext()) {
        endRun();
        return;
    }
    if (full()) {
        if (m_stopRequested)
            endRun();
        else
            split();
        return;
    }
    scheduleTick();
}

std::optional<LiveSample> MonitorRun::exchangeLive()
{
    m_exchanging = true;
    const int result = m_exchange(kLiveCommand);
    m_exchanging = false;
    if (result == MessageNumber::PortOpenFailed && !m_waitForDevice) {
        // The adapter is gone: the run ends without a stop sample.
        m_lastError = result;
        m_stopRequested = true;
        return std::nullopt;
    }
    return LiveSampleOf(result);
}

void MonitorRun::takeReading(SampleKind kind)
{
    const std::optional<LiveSample> live = exchangeLive();
    if (!live)
        return;
    if (kind == SampleKind::Stop)
        m_reading = Reading { kind, *live, m_slots.comingSlot(), m_slots.timeNow() };
    else
        m_reading = Reading { kind, *live, m_slots.readingSlot(), {} };
}

bool MonitorRun::recordNext()
{
    const qint64 slot = m_slots.next();
    if (slot < m_reading->slot) {
        // Missed while the exchange ran: a failed exchange is their reason too.
        const int failure = m_reading->live.result;
        const int reason = failure != TransactResult::Success ? failure : MessageNumber::MonitorSlotMissed;
        addSample(SampleKind::Tick, LiveSampleOf(reason), m_slots.timeOf(slot));
        m_slots.recorded(slot);
        return false;
    }
    const Reading reading = *std::exchange(m_reading, std::nullopt);
    if (reading.kind == SampleKind::Stop) {
        addSample(reading.kind, reading.live, reading.time);
        return true;
    }
    addSample(reading.kind, reading.live, m_slots.timeOf(slot));
    m_slots.recorded(slot);
    return false;
}

void MonitorRun::addSample(SampleKind kind, const LiveSample &live, DateTime time)
{
    const MonitorDataRow &row = m_session.addSample(kind, live, time);
    m_session.refreshStatistics();
    record(row.No);
    m_observer.sampleTaken(row);
    noteAnswer(live.result, time);
}

void MonitorRun::noteAnswer(int result, DateTime time)
{
    std::optional<AnswerTrouble> trouble;
    if (result != TransactResult::Success) {
        // Slots missed after a failed exchange add nothing to its reason.
        const bool keepReason = m_trouble && result == MessageNumber::MonitorSlotMissed;
        trouble
            = AnswerTrouble { m_trouble ? m_trouble->since : time, keepReason ? m_trouble->number : result };
    }
    if (trouble == m_trouble)
        return;
    m_trouble = trouble;
    m_observer.answerTroubleChanged(m_trouble);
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

void MonitorRun::endRun()
{
    m_timer->stop();
    m_reading.reset();
    m_session.findExtremePositions();
    m_running = false;
    m_observer.runEnded();
}

void MonitorRun::split()
{
    m_timer->stop();
    m_session.findExtremePositions();
    if (!saveFullDataSet()) {
        endRun();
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
