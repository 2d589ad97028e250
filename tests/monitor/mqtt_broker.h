#pragma once

// A real MQTT broker for the tests: the distribution's mosquitto on 127.0.0.1,
// with TLS through a CA and server certificate made here with openssl and a
// password file, and a subscriber that collects what it publishes.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <vector>

struct mosquitto;

inline const QString kBrokerUser = QStringLiteral("logger");
inline const QByteArray kBrokerPassword = "s3cret-for-tests";

// The broker's program, or empty when mosquitto is not installed.
QString BrokerProgram();

class TestBroker
{
public:
    TestBroker();
    ~TestBroker();

    // Makes the certificates and the password file; false with the reason in error().
    bool prepare();
    // Starts the broker on a free port (the same one again after stop()); false with the reason in error().
    bool start();
    void stop();

    int port() const { return m_port; }
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.crt")); }
    QString folder() const { return m_dir.path(); }
    QString error() const { return m_error; }

private:
    bool run(const QString &program, const QStringList &arguments);
    bool startOn(int port);

    QTemporaryDir m_dir;
    QProcess m_broker;
    int m_port = 0;
    QString m_error;
};

struct ReceivedMessage {
    QString topic;
    QByteArray payload;
    bool retained = false;
};

// Subscribes to topic with QoS 1 and a session the broker keeps, so nothing
// published while it reconnects is lost to it. Each message wakes the Qt
// event loop, so a test waits for them with WaitUntil.
class TestSubscriber
{
public:
    TestSubscriber(const TestBroker &broker, const QString &topic);
    ~TestSubscriber();

    bool subscribed();
    std::vector<ReceivedMessage> messages();
    // The payloads received on topic, in order.
    std::vector<QByteArray> payloadsOn(const QString &topic);

private:
    static void received(mosquitto *, void *self, const struct mosquitto_message *message);
    static void wakeEventLoop();

    mosquitto *m_client;
    QByteArray m_topic;
    std::mutex m_mutex;
    std::vector<ReceivedMessage> m_messages;
    bool m_subscribed = false;
};
