/*
 * Moves samples from a MqttQueue to the broker and keeps the run's state on the status topic.
 * publishSample stores a sample and calls pump, which hands waiting entries to libmosquitto up to
 * a fixed window; the acknowledgement returns through onPublished, which removes the entry and
 * pumps again. A second thread runs networkLoop, which connects, serves the socket and retries
 * after growing waits. Its callbacks only post calls to the publisher's thread, so the queue, the
 * in-flight map and the connection flag need no lock. start may run only once per object.
 */
#include "monitor/mqtt_publisher.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <mosquitto.h>

#include <algorithm>
#include <cstring>

namespace {

// Also bounds how long a connection attempt that the library cannot see fail
// (the broker down when the attempt began) holds up the next one.
constexpr int kKeepAliveSeconds = 10;
// At QoS 1 the publish callback means that the broker has acknowledged the message, so an entry
// can leave the queue then.
constexpr int kQos = 1;
// Samples handed to the library at once, and its own limit of messages in flight.
constexpr size_t kInFlightWindow = 100;
// How often the network loop looks up from the socket when nothing happens.
constexpr int kLoopTimeoutMs = 1000;
constexpr int kLongestRetrySeconds = 10;

void InitLibraryOnce()
{
    static const int initialised = mosquitto_lib_init();
    (void)initialised;
}

QString ConnackText(int code)
{
    // These are the return codes of MQTT 3.1.1, the protocol version that start sets.
    switch (code) {
    case 4:
    case 5: // what a broker answers to a wrong password varies
        return QStringLiteral(
            "ブローカーに断られました: ユーザー名かパスワードが違うか、接続が許されていません。");
    case 2:
        return QStringLiteral("クライアントIDが受け付けられません。");
    default:
        return QStringLiteral("接続を断られました: %1")
            .arg(QString::fromUtf8(mosquitto_connack_string(code)));
    }
}

QString ConnectFailureText(int code, int error)
{
    // The saved errno counts only for MOSQ_ERR_ERRNO; the other codes have their own text in the
    // library.
    if (code == MOSQ_ERR_TLS)
        return QStringLiteral("TLSの接続に失敗しました（CAファイルとホスト名を確かめてください）。");
    if (code == MOSQ_ERR_ERRNO)
        return QStringLiteral("接続できません: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
    return QStringLiteral("接続できません: %1").arg(QString::fromUtf8(mosquitto_strerror(code)));
}

} // namespace

MqttSetupResult MakeMqttSetup(const MqttSettings &settings, int portNumber, const QString &queueFolder)
{
    if (const auto problem = MqttSettingsProblem(settings))
        return { std::nullopt, *problem };
    const MqttPasswordLookup password = MqttPasswordFor(settings);
    if (!password.problem.isEmpty())
        return { std::nullopt, password.problem };
    MqttPublisherSetup setup { settings, settings.instrument, password.password, {} };
    if (setup.instrument.isEmpty())
        setup.instrument = LocalMqttInstrument(portNumber);
    // The instrument names the file, so instrument a1 gives mqtt-a1.queue. Two publishers with the
    // same folder and instrument meet at the queue's lock, and the second one waits in memory
    // only.
    setup.queuePath = queueFolder + QStringLiteral("/mqtt-%1.queue").arg(setup.instrument);
    return { setup, {} };
}

MqttPublisher::MqttPublisher(MqttPublisherSetup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_queue(m_setup.settings.queueLimit)
{
    // The settings are read from m_setup, as the parameter has been moved from. m_setup must also
    // stay declared before m_queue, which takes its limit from it.
    if (m_setup.settings.clientId.isEmpty())
        m_setup.settings.clientId = QStringLiteral("tdl6810app-") + m_setup.instrument;
}

MqttPublisher::~MqttPublisher()
{
    // Without a client no thread was started, so there is nothing to join.
    if (!m_client)
        return;
    {
        // Setting the flag under the mutex keeps waitBeforeRetry from missing the wake-up between
        // its check and its sleep.
        const std::lock_guard lock(m_mutex);
        m_stopping.store(true);
    }
    m_wake.notify_all();
    mosquitto_disconnect(m_client);
    // The thread uses m_client until it ends, so the join must come before the destroy.
    m_network.join();
    mosquitto_destroy(m_client);
}

void MqttPublisher::start()
{
    // A queue that fails to open does not stop the start: samples are still sent, but they are
    // kept in memory only.
    if (!m_queue.open(m_setup.queuePath))
        tell(m_queue.error());
    else if (m_queue.damagedLines() > 0)
        tell(QStringLiteral("送信待ちのファイル %1 の壊れた %2 行を捨てました。")
                 .arg(m_setup.queuePath)
                 .arg(m_queue.damagedLines()));

    InitLibraryOnce();
    const MqttSettings &s = m_setup.settings;
    // The last argument comes back to the callbacks as self.
    m_client = mosquitto_new(s.clientId.toUtf8().constData(), true, this);
    if (!m_client) {
        tell(QStringLiteral("MQTTのクライアントを作れません（クライアントID %1）。").arg(s.clientId));
        return;
    }
    // Callers on the Qt thread publish while the network thread runs the loop.
    mosquitto_threaded_set(m_client, true);
    mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // Small packets go out at once: with Nagle's wait a queue drains at a few hundred samples a second.
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_max_inflight_messages_set(m_client, kInFlightWindow);
    const QByteArray statusTopic = MqttStatusTopic(s.prefix, m_setup.instrument).toUtf8();
    const QByteArray offline = MqttStatusPayload(MqttRunState::Offline);
    // The will travels with the connection request, so it has to be set before the thread starts
    // connecting.
    mosquitto_will_set(
        m_client, statusTopic.constData(), int(offline.size()), offline.constData(), kQos, true);
    if (!s.user.isEmpty()) {
        const QByteArray password = m_setup.password.value_or(QString()).toUtf8();
        // A missing password is passed as null and an empty one as an empty string, which the
        // library treats differently.
        mosquitto_username_pw_set(
            m_client, s.user.toUtf8().constData(), m_setup.password ? password.constData() : nullptr);
    }
    if (s.tls) {
        const QByteArray caFile = QFile::encodeName(s.caFile);
        mosquitto_tls_set(m_client, s.caFile.isEmpty() ? nullptr : caFile.constData(),
            s.caFile.isEmpty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
    }
    // The callbacks run inside mosquitto_loop on the network thread, so they touch no member and
    // only queue a call.
    mosquitto_connect_callback_set(m_client, [](mosquitto *, void *self, int code) {
        auto *publisher = static_cast<MqttPublisher *>(self);
        QMetaObject::invokeMethod(
            publisher, [publisher, code] { publisher->onConnected(code); }, Qt::QueuedConnection);
    });
    mosquitto_disconnect_callback_set(m_client, [](mosquitto *, void *self, int) {
        auto *publisher = static_cast<MqttPublisher *>(self);
        QMetaObject::invokeMethod(
            publisher, [publisher] { publisher->onDisconnected(); }, Qt::QueuedConnection);
    });
    // An acknowledgement can arrive before mosquitto_publish has returned in pump. As this call is
    // queued, it runs after pump has entered the message id in m_inFlight.
    mosquitto_publish_callback_set(m_client, [](mosquitto *, void *self, int mid) {
        auto *publisher = static_cast<MqttPublisher *>(self);
        QMetaObject::invokeMethod(
            publisher, [publisher, mid] { publisher->onPublished(mid); }, Qt::QueuedConnection);
    });
    // The host name is looked up while connecting, which may take long: never on this thread.
    m_network = std::thread([this] { networkLoop(); });
    Q_EMIT stateChanged();
}

void MqttPublisher::networkLoop()
{
    // Read here without a lock, so m_setup must not change once the thread runs.
    const MqttSettings &s = m_setup.settings;
    const QByteArray host = s.host.toUtf8();
    int retrySeconds = 1;
    bool first = true;
    while (!m_stopping.load()) {
        const int code = first
            ? mosquitto_connect_async(m_client, host.constData(), s.port, kKeepAliveSeconds)
            : mosquitto_reconnect_async(m_client);
        first = false;
        // Saved at once, since later calls may overwrite errno before the queued call reports it.
        const int error = errno;
        int loopCode = code;
        // Each call returns after about a second at the latest when the socket is quiet, so a stop
        // is noticed between calls.
        while (loopCode == MOSQ_ERR_SUCCESS && !m_stopping.load())
            loopCode = mosquitto_loop(m_client, kLoopTimeoutMs, 1);
        // Only an attempt that could not begin and a TLS failure are reported here; a refusal by
        // the broker reaches onConnected with its code.
        if (code != MOSQ_ERR_SUCCESS)
            QMetaObject::invokeMethod(
                this, [this, code, error] { onConnectFailed(code, error); }, Qt::QueuedConnection);
        else if (loopCode == MOSQ_ERR_TLS)
            QMetaObject::invokeMethod(
                this, [this] { onConnectFailed(MOSQ_ERR_TLS, 0); }, Qt::QueuedConnection);
        if (!waitBeforeRetry(retrySeconds))
            return;
        // While attempts keep failing the waits are 1, 2, 4, 8 and then 10 seconds.
        retrySeconds = std::min(retrySeconds * 2, kLongestRetrySeconds);
        // A connection that worked starts the backoff over.
        if (loopCode == MOSQ_ERR_CONN_LOST || loopCode == MOSQ_ERR_NO_CONN)
            retrySeconds = 1;
    }
}

bool MqttPublisher::waitBeforeRetry(int seconds)
{
    std::unique_lock lock(m_mutex);
    // True when the time ran out and the loop should try again, false as soon as m_stopping is
    // set.
    return !m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stopping.load(); });
}

void MqttPublisher::onConnected(int code)
{
    if (code != 0) {
        tell(ConnackText(code));
        return;
    }
    m_connected = true;
    // Forgetting the last problem lets the same text be told again if it returns after this
    // connection.
    m_lastProblem.clear();
    // The state goes out on every connection, because setRunState sends nothing while disconnected
    // and the broker may hold the retained will.
    publishStatus();
    pump();
    Q_EMIT stateChanged();
}

void MqttPublisher::onDisconnected()
{
    // A connection that was never accepted changes nothing that stateChanged reports.
    if (!m_connected)
        return;
    m_connected = false;
    // The library sends what it holds again once it is back: those stay in flight.
    Q_EMIT stateChanged();
}

void MqttPublisher::onConnectFailed(int code, int error)
{
    tell(ConnectFailureText(code, error));
}

void MqttPublisher::onPublished(int mid)
{
    const auto found = m_inFlight.find(mid);
    if (found == m_inFlight.end())
        return; // a status message
    // The entry is found by its sequence number, as message ids are reused. One dropped from a
    // full queue meanwhile is ignored.
    m_queue.acknowledge(found->second);
    m_inFlight.erase(found);
    pump();
    Q_EMIT stateChanged();
}

void MqttPublisher::publishSample(const QByteArray &payload)
{
    (void)m_queue.append(payload);
    pump();
    Q_EMIT stateChanged();
}

void MqttPublisher::pump()
{
    if (!m_connected)
        return;
    const QByteArray topic = MqttSampleTopic(m_setup.settings.prefix, m_setup.instrument).toUtf8();
    const std::deque<MqttQueue::Entry> &entries = m_queue.entries();
    // Entries handed over stay in the queue until acknowledged, so the search skips them: with 4,
    // 5 and 6 waiting and m_handedThrough at 5, it starts at 6. This relies on ascending sequence
    // numbers.
    auto next = std::upper_bound(entries.begin(), entries.end(), m_handedThrough,
        [](qint64 seq, const MqttQueue::Entry &entry) { return seq < entry.seq; });
    for (; next != entries.end() && m_inFlight.size() < kInFlightWindow; ++next) {
        int mid = 0;
        const int code = mosquitto_publish(m_client, &mid, topic.constData(), int(next->payload.size()),
            next->payload.constData(), kQos, false);
        // m_handedThrough has not moved yet, so the next pump starts with this same entry.
        if (code != MOSQ_ERR_SUCCESS)
            return; // the connection went; what is left goes when it is back
        m_inFlight[mid] = next->seq;
        m_handedThrough = next->seq;
    }
}

void MqttPublisher::setRunState(MqttRunState state)
{
    if (state == m_state)
        return;
    m_state = state;
    publishStatus();
}

void MqttPublisher::publishStatus()
{
    if (!m_connected)
        return;
    const QByteArray topic = MqttStatusTopic(m_setup.settings.prefix, m_setup.instrument).toUtf8();
    const QByteArray payload = MqttStatusPayload(m_state);
    // Retained, so a later subscriber gets the state at once. The id is not kept, which is how
    // onPublished tells it from a sample.
    mosquitto_publish(
        m_client, nullptr, topic.constData(), int(payload.size()), payload.constData(), kQos, true);
}

bool MqttPublisher::drain(int timeoutMs)
{
    if (waiting() == 0 || !m_connected)
        return waiting() == 0;
    // Acknowledgements arrive as queued calls, so blocking this thread would keep the count from
    // falling. Other events run meanwhile too.
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A lost connection ends the wait early, and the result is then false if samples remain. With
    // the loop as context, the connection goes when the loop does.
    connect(this, &MqttPublisher::stateChanged, &loop, [this, &loop] {
        if (waiting() == 0 || !m_connected)
            loop.quit();
    });
    loop.exec();
    return waiting() == 0;
}

QString MqttPublisher::statusText() const
{
    const MqttSettings &s = m_setup.settings;
    QString text = m_connected ? QStringLiteral("MQTT %1:%2 に送信中").arg(s.host).arg(s.port)
                               : QStringLiteral("MQTT %1:%2 につながっていません").arg(s.host).arg(s.port);
    text += QStringLiteral("、送信待ち %1 件").arg(waiting());
    if (dropped() > 0)
        text += QStringLiteral("（上限を超えた古い %1 件を捨てました）").arg(dropped());
    return text;
}

void MqttPublisher::tell(const QString &text)
{
    // Retries can fail the same way every few seconds; only a text that differs from the last one
    // is signalled.
    if (text == m_lastProblem)
        return;
    m_lastProblem = text;
    Q_EMIT problem(text);
}
