#pragma once

// Publishes the monitor's samples to an MQTT broker with QoS 1, through the
// client library's network loop on a thread of its own: the Qt thread only
// hands packets over and hears back by queued calls, so a broker that is slow,
// down or unreachable never holds up the run. Every sample first goes to the
// queue file (MqttQueue) and leaves it when the broker has acknowledged it; a
// broker that comes back gets the waiting samples in order. The run's state
// is published retained on the status topic, and "offline" is the client's
// will there, so a dashboard learns that the program died.

#include "monitor/mqtt_payload.h"
#include "monitor/mqtt_queue.h"
#include "monitor/mqtt_settings.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

struct mosquitto;

struct MqttPublisherSetup {
    MqttSettings settings;
    QString instrument; // the topic's instrument level, already safe
    std::optional<QString> password;
    QString queuePath;
};

// Resolves the settings' instrument name and client id and reads the
// password: the setup to publish with, or the reason it cannot be used.
struct MqttSetupResult {
    std::optional<MqttPublisherSetup> setup;
    QString problem;
};
MqttSetupResult MakeMqttSetup(const MqttSettings &settings, int portNumber, const QString &queueFolder);

class MqttPublisher : public QObject
{
    Q_OBJECT
public:
    explicit MqttPublisher(MqttPublisherSetup setup, QObject *parent = nullptr);
    // Disconnects cleanly; what the broker has not acknowledged stays queued for the next start.
    ~MqttPublisher() override;

    // Opens the queue (a queue file that cannot be used is told, and samples
    // wait in memory) and begins connecting.
    void start();
    void publishSample(const QByteArray &payload);
    void setRunState(MqttRunState state);
    // Waits, on the event loop, until nothing waits or timeoutMs passed; true when nothing waits.
    bool drain(int timeoutMs);

    bool connected() const { return m_connected; }
    int waiting() const { return m_queue.size(); }
    qint64 dropped() const { return m_queue.dropped(); }
    QString instrument() const { return m_setup.instrument; }
    // One line for a status bar or stderr: connected or not, and how many wait.
    QString statusText() const;

Q_SIGNALS:
    // connected(), waiting() or dropped() changed.
    void stateChanged();
    // Something the operator should read; each is told once until it changes.
    void problem(const QString &text);

private:
    // The network thread's callbacks, handed to the Qt thread.
    void onConnected(int code);
    void onDisconnected();
    void onPublished(int mid);
    void onConnectFailed(int code, int error);

    void networkLoop();
    bool waitBeforeRetry(int seconds);
    void pump();
    void publishStatus();
    void tell(const QString &text);

    MqttPublisherSetup m_setup;
    MqttQueue m_queue;
    mosquitto *m_client = nullptr;
    std::thread m_network;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stopping = false; // set under m_mutex, for m_wake

    bool m_connected = false;
    MqttRunState m_state = MqttRunState::Stopped;
    std::map<int, qint64> m_inFlight; // message id -> queue sequence
    qint64 m_handedThrough = 0; // the last sequence handed to the library
    QString m_lastProblem;
};
