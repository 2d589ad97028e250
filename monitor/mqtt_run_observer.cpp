/*
 * Hands each run event to a list of observers in turn, and turns a run's events into MQTT
 * messages. A sample is published with its run's id, while the run's state goes out as Running,
 * NotAnswering or Stopped. The first sample opens the run and makes the id; the end of the run
 * closes it, so the next sample opens another.
 */
#include "monitor/mqtt_run_observer.h"

#include "monitor/monitor_session.h"
#include "monitor/mqtt_publisher.h"

#include <QUuid>

#include <algorithm>

void MonitorRunFanOut::add(MonitorRunObserver *observer)
{
    m_observers.push_back(observer);
}

void MonitorRunFanOut::remove(MonitorRunObserver *observer)
{
    // Drops every entry of this observer; one that was never added changes nothing.
    std::erase(m_observers, observer);
}

void MonitorRunFanOut::sampleTaken(const MonitorDataRow &row)
{
    for (MonitorRunObserver *observer : m_observers)
        observer->sampleTaken(row);
}

void MonitorRunFanOut::runEnded()
{
    for (MonitorRunObserver *observer : m_observers)
        observer->runEnded();
}

void MonitorRunFanOut::startFailed(int number)
{
    for (MonitorRunObserver *observer : m_observers)
        observer->startFailed(number);
}

void MonitorRunFanOut::dataSetSplit(const QString &path, const QString &fileName)
{
    for (MonitorRunObserver *observer : m_observers)
        observer->dataSetSplit(path, fileName);
}

void MonitorRunFanOut::splitSaveFailed(const DataFileOutcome &outcome)
{
    for (MonitorRunObserver *observer : m_observers)
        observer->splitSaveFailed(outcome);
}

void MonitorRunFanOut::journalFailed()
{
    for (MonitorRunObserver *observer : m_observers)
        observer->journalFailed();
}

void MonitorRunFanOut::answerTroubleChanged(const std::optional<AnswerTrouble> &trouble)
{
    for (MonitorRunObserver *observer : m_observers)
        observer->answerTroubleChanged(trouble);
}

MqttRunObserver::MqttRunObserver(const MonitorSession &session, MqttPublisher &publisher)
    : m_session(session)
    , m_publisher(publisher)
{
}

void MqttRunObserver::sampleTaken(const MonitorDataRow &row)
{
    // A RunStart mark opens a new run even when no end was reported for the last one, and a sample
    // outside a run opens one whatever its mark, so no sample goes out without a run id.
    if (row.Mark == MonitorMark::RunStart || !m_inRun) {
        m_inRun = true;
        m_runId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_publisher.setRunState(MqttRunState::Running);
    }
    const MonitorDataHeader &h = m_session.data().Header;
    m_publisher.publishSample(MqttSamplePayload(row, { h.ModelText, m_runId, h.Resolution }));
}

void MqttRunObserver::runEnded()
{
    m_inRun = false;
    m_publisher.setRunState(MqttRunState::Stopped);
}

// Trouble is published even before the first sample; its end is published as Running only within a
// run.
void MqttRunObserver::answerTroubleChanged(const std::optional<AnswerTrouble> &trouble)
{
    // A run starts without trouble before it has taken a sample: that is no news yet.
    if (m_inRun || trouble)
        m_publisher.setRunState(trouble ? MqttRunState::NotAnswering : MqttRunState::Running);
}
