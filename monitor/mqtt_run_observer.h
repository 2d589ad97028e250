#pragma once

// A monitoring run told to more than one observer (the window or the verb,
// and the MQTT publisher), and the observer that publishes the run.

#include "monitor/monitor_run.h"
#include "monitor/mqtt_payload.h"

#include <vector>

class MqttPublisher;

// Passes every event to each observer added, in the order they were added.
class MonitorRunFanOut : public MonitorRunObserver
{
public:
    void add(MonitorRunObserver *observer);
    void remove(MonitorRunObserver *observer);

    void sampleTaken(const MonitorDataRow &row) override;
    void runEnded() override;
    void startFailed(int number) override;
    void dataSetSplit(const QString &path, const QString &fileName) override;
    void splitSaveFailed(const DataFileOutcome &outcome) override;
    void journalFailed() override;
    void answerTroubleChanged(const std::optional<AnswerTrouble> &trouble) override;

private:
    std::vector<MonitorRunObserver *> m_observers;
};

// Publishes each sample of the session's runs, and the run's state: running
// from its first sample, not answering while samples fail, stopped at its end.
class MqttRunObserver : public MonitorRunObserver
{
public:
    MqttRunObserver(const MonitorSession &session, MqttPublisher &publisher);

    void sampleTaken(const MonitorDataRow &row) override;
    void runEnded() override;
    void dataSetSplit(const QString &, const QString &) override { }
    void splitSaveFailed(const DataFileOutcome &) override { }
    void answerTroubleChanged(const std::optional<AnswerTrouble> &trouble) override;

private:
    const MonitorSession &m_session;
    MqttPublisher &m_publisher;
    QString m_runId;
    bool m_inRun = false;
};
