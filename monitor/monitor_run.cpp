#include "monitor/monitor_run.h"

#include "core/error.h"
#include "core/message_numbers.h"
#include "monitor/interval_list.h"
#include "monitor/monitor_files.h"
#include "monitor/monitor_journal.h"
#include "services/message_catalog.h"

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

} // namespace

QString AnswerTroubleText(const AnswerTrouble &trouble)
{
    return QStringLiteral("%1 から測定できていません: %2")
        .arg(trouble.since.toDisplayText(), MessageTextWithNumber(trouble.number));
}

MonitorRun::MonitorRun(Parts parts)
    : m_session(parts.session)
    , m_observer(parts.observer)
    , m_graph(parts.graph)
    , m_autosaveDir(std::move(parts.autosaveDir))
    , m_journal(parts.journal)
    , m_timer(std::move(parts.timer))
    , m_link(std::move(parts.link))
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
    m_intervalSeconds = IntervalSecondsOf(m_text.intervalText);
    if (m_intervalSeconds == 0)
        throw AppError(MessageNumber::BadMonitorInterval);
    m_stopRequested = false;
    m_running = true;
    if (!continuing) {
        exchange(kIdentityCommand, [this](int result) { identityRead(result); });
        return;
    }
    describeDataSet();
    scheduleTick();
}

void MonitorRun::identityRead(int result)
{
    if (result != 0)
        failStart(result);
    else
        exchange(kSettingsCommand, [this](int result) { settingsRead(result); });
}

void MonitorRun::settingsRead(int result)
{
    if (result != 0) {
        failStart(result);
        return;
    }
    describeDataSet();
    exchange(kLiveCommand, [this](int result) { firstSampleTaken(result); });
}

void MonitorRun::failStart(int number)
{
    m_running = false;
    m_lastError = number;
    m_observer.startFailed(number);
}

void MonitorRun::firstSampleTaken(int result)
{
    const bool lost = portLost(result);
    // The run's grid starts where the first answer came in.
    m_slots.anchor(m_intervalSeconds, CurrentDateTime());
    m_reading.reset();
    if (!lost)
        addSample(SampleKind::First, liveSampleOf(result), m_slots.timeOf(0));
    // A stopped set of 9999 is full with its new first sample: saved now,
    // before the next slot's sample would push sample 1 out of it.
    if (splitDue())
        split();
    else
        scheduleTick();
}

void MonitorRun::describeDataSet()
{
    const InstrumentStatus &records = m_link->records();
    MonitorDataHeader &h = m_session.header();
    h.FileName = m_text.fileName;
    h.Comment = m_text.comment;
    h.IntervalText = m_text.intervalText;
    h.IntervalSeconds = m_intervalSeconds;
    h.Resolution = records.Settings.Resolution;
    h.ModelText = records.Identity.ModelText;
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
    if (m_reading) {
        recordReading();
        return;
    }
    // Woken before the slot: early, or to look at the slot clock.
    if (!m_stopRequested && m_slots.msUntilDue() > 0) {
        scheduleTick();
        return;
    }
    // Without a port there is no stop sample, and a full data set takes none.
    if (m_stopRequested && (m_lastError == MessageNumber::PortOpenFailed || full())) {
        endRun();
        return;
    }
    takeReading(m_stopRequested ? SampleKind::Stop : SampleKind::Tick);
}

void MonitorRun::exchange(const QString &command, std::function<void(int result)> then)
{
    m_exchanging = true;
    m_link->exchange(command, [this, then = std::move(then)](int result) {
        m_exchanging = false;
        then(result);
    });
}

LiveSample MonitorRun::liveSampleOf(int result) const
{
    const InstrumentStatus &records = m_link->records();
    return { result, records.Live, records.Settings.Ch1Sensor, records.Settings.Ch2Sensor };
}

bool MonitorRun::portLost(int result)
{
    if (result != MessageNumber::PortOpenFailed || m_waitForDevice)
        return false;
    // The adapter is gone: the run ends without a stop sample.
    m_lastError = result;
    m_stopRequested = true;
    return true;
}

void MonitorRun::takeReading(SampleKind kind)
{
    exchange(kLiveCommand, [this, kind](int result) { readingTaken(kind, result); });
}

void MonitorRun::readingTaken(SampleKind kind, int result)
{
    if (portLost(result)) {
        endRun();
        return;
    }
    const LiveSample live = liveSampleOf(result);
    if (kind == SampleKind::Stop)
        m_reading = Reading { kind, live, m_slots.comingSlot(), m_slots.timeNow() };
    else
        m_reading = Reading { kind, live, m_slots.readingSlot(), {} };
    recordReading();
}

void MonitorRun::recordReading()
{
    if (recordNext()) {
        endRun();
        return;
    }
    if (!full())
        scheduleTick();
    else if (m_stopRequested)
        endRun();
    else
        split();
}

bool MonitorRun::recordNext()
{
    const qint64 slot = m_slots.next();
    if (slot < m_reading->slot) {
        // Missed while the exchange ran: a failed exchange is their reason too.
        const int failure = m_reading->live.result;
        const int reason = failure != 0 ? failure : MessageNumber::MonitorSlotMissed;
        addSample(SampleKind::Tick, liveSampleOf(reason), m_slots.timeOf(slot));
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
    if (result != 0) {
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
