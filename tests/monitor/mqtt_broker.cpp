/*
 * Runs mosquitto as a child process for the tests and records what it publishes. prepare() has to
 * succeed before start(), because it writes the certificates and passwords that the configuration
 * from startOn() names, all in one temporary folder. A subscriber is built once the broker runs,
 * since it connects to the broker's port in its constructor. Its callbacks run on the library's
 * network thread, so they share the messages and the subscribed flag with the test under a mutex
 * and then wake the Qt event loop.
 */
#include "mqtt_broker.h"

#include "support/patience.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>

#include <mosquitto.h>

#include <csignal>

#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Between FreePort() and the broker's own listen another program can take the port, so start()
// tries again with a new one.
constexpr int kStartTries = 5;

// A port nobody listens on just now; another program may still take it first.
int FreePort()
{
    // The server closes when the function returns, which frees the port for the broker.
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost) ? server.serverPort() : 0;
}

QString UserName()
{
    // The effective user is the one whose rights the broker inherits. The entry lies in static
    // storage, so the name is copied out.
    const passwd *user = ::getpwuid(::geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

} // namespace

QString BrokerProgram()
{
    // /usr/sbin is often absent from an ordinary user's PATH, hence the second search.
    QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"), { QStringLiteral("/usr/sbin") });
    return found;
}

TestBroker::TestBroker()
{
    // The broker logs to standard error, while QProcess reads standard output by default. Merging
    // the two lets startOn() see the log.
    m_broker.setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes takes its broker along.
    m_broker.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

TestBroker::~TestBroker()
{
    // Ends the broker with a polite request first; the QProcess destructor would kill it.
    stop();
}

bool TestBroker::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // The relative file names that prepare() passes, such as ca.crt, resolve in the temporary
    // folder.
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (process.waitForFinished(kPatienceMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0)
        return true;
    m_error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
    return false;
}

bool TestBroker::prepare()
{
    const QString openssl = QStringLiteral("openssl");
    // -nodes leaves the private keys unencrypted, so neither openssl nor the broker stops to ask
    // for a passphrase.
    const QStringList ecKey { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return false;
    extensions.close();
    // The order matters: the CA must exist before it can sign the server's request. The chain
    // stops at the first failing program, so m_error describes that one.
    return run(openssl,
               QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ecKey
                   + QStringList { "-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj",
                       "/CN=test CA" })
        && run(openssl,
            QStringList { QStringLiteral("req") } + ecKey
                + QStringList { "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1" })
        && run(openssl,
            { "x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                "-out", "server.crt", "-days", "2", "-extfile", "server.ext" })
        && run(QStringLiteral("mosquitto_passwd"),
            { "-c", "-b", "passwd", kBrokerUser, QString::fromLatin1(kBrokerPassword) });
}

bool TestBroker::start()
{
    // A restart keeps the old port, so clients that reconnect by themselves find the broker again.
    // It gets one attempt, as another port would not help them.
    if (m_port != 0)
        return startOn(m_port);
    for (int attempt = 0; attempt < kStartTries; ++attempt) {
        if (startOn(FreePort()))
            return true;
    }
    return false;
}

bool TestBroker::startOn(int port)
{
    // The arg() call with two strings fills %1 and %2 in one pass; the port then takes the lowest
    // place left, %3.
    const QString dir = m_dir.path();
    // Started as root the broker would change to its own user, who cannot
    // read this folder: it stays the user that runs the test.
    const QByteArray config = QStringLiteral("user %1\n"
                                             "allow_anonymous false\n"
                                             "password_file %2/passwd\n"
                                             "persistence true\n"
                                             "persistence_location %2/\n"
                                             "log_dest stderr\n"
                                             "log_type all\n"
                                             "listener %3 127.0.0.1\n"
                                             "cafile %2/ca.crt\n"
                                             "certfile %2/server.crt\n"
                                             "keyfile %2/server.key\n")
                                  .arg(UserName(), dir)
                                  .arg(port)
                                  .toUtf8();
    QFile file(m_dir.filePath(QStringLiteral("mosquitto.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size())
        return false;
    // Closing flushes the text to disk before the broker reads it.
    file.close();
    m_broker.start(BrokerProgram(), { QStringLiteral("-c"), file.fileName() });
    QByteArray log;
    // The broker says it runs once its listener is open; it ends when the port is taken.
    while (m_broker.waitForReadyRead(int(kPatienceMs))) {
        // The log is collected because " running" may arrive split over two reads. The time limit
        // applies to each wait, not to the whole start.
        log += m_broker.readAll();
        if (log.contains(" running")) {
            m_port = port;
            return true;
        }
    }
    m_error = QStringLiteral("mosquitto did not start: ") + QString::fromLocal8Bit(log);
    // After a timeout the process may still be alive, and the next attempt could not start
    // m_broker. If it has already ended, this does nothing.
    stop();
    return false;
}

void TestBroker::stop()
{
    if (m_broker.state() == QProcess::NotRunning)
        return;
    // SIGTERM lets the broker save its persistent sessions to the folder, where the next start
    // finds them.
    m_broker.terminate();
    if (!m_broker.waitForFinished(int(kPatienceMs)))
        m_broker.kill();
    m_broker.waitForFinished();
}

TestSubscriber::TestSubscriber(const TestBroker &broker, const QString &topic)
    : m_topic(topic.toUtf8())
{
    mosquitto_lib_init();
    // With clean session off, the broker keeps the session under this fixed client id. The last
    // argument comes back as self in the callbacks.
    m_client = mosquitto_new("test-subscriber", false, this);
    mosquitto_username_pw_set(m_client, kBrokerUser.toUtf8().constData(), kBrokerPassword.constData());
    mosquitto_tls_set(
        m_client, QFile::encodeName(broker.caFile()).constData(), nullptr, nullptr, nullptr, nullptr);
    mosquitto_message_callback_set(m_client, &TestSubscriber::received);
    // Subscribing here rather than after connecting repeats it on each accepted connection,
    // reconnects included. A code other than 0 means the broker refused.
    mosquitto_connect_callback_set(m_client, [](mosquitto *client, void *self, int code) {
        if (code == 0)
            mosquitto_subscribe(client, nullptr, static_cast<TestSubscriber *>(self)->m_topic.constData(), 1);
    });
    mosquitto_subscribe_callback_set(m_client, [](mosquitto *, void *self, int, int, const int *) {
        auto *subscriber = static_cast<TestSubscriber *>(self);
        {
            // The inner scope releases the mutex before the wake-up, so the woken test does not
            // have to wait for it.
            const std::lock_guard lock(subscriber->m_mutex);
            subscriber->m_subscribed = true;
        }
        wakeEventLoop();
    });
    mosquitto_connect(m_client, "127.0.0.1", broker.port(), 30);
    // The network thread starts last, when the callbacks are already set, so it cannot miss one.
    mosquitto_loop_start(m_client);
}

TestSubscriber::~TestSubscriber()
{
    // Disconnecting makes the network loop end, and loop_stop with false waits for its thread.
    // After that no callback can touch this object, and the client can be destroyed.
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, false);
    mosquitto_destroy(m_client);
}

void TestSubscriber::received(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *subscriber = static_cast<TestSubscriber *>(self);
    {
        const std::lock_guard lock(subscriber->m_mutex);
        // The library frees the message after the callback, so topic and payload are copied. The
        // explicit length keeps zero bytes in the payload.
        subscriber->m_messages.push_back({ QString::fromUtf8(message->topic),
            QByteArray(static_cast<const char *>(message->payload), message->payloadlen), message->retain });
    }
    wakeEventLoop();
}

void TestSubscriber::wakeEventLoop()
{
    // The empty call is queued to the application's thread. Handling it ends the event loop's
    // sleep, so a waiting condition can be checked again; a QCoreApplication must exist.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

bool TestSubscriber::subscribed()
{
    const std::lock_guard lock(m_mutex);
    return m_subscribed;
}

std::vector<QByteArray> TestSubscriber::payloadsOn(const QString &topic)
{
    std::vector<QByteArray> payloads;
    // messages() takes the lock itself and returns a copy. Holding m_mutex here as well would
    // deadlock, since std::mutex is not recursive.
    for (const ReceivedMessage &message : messages())
        if (message.topic == topic)
            payloads.push_back(message.payload);
    return payloads;
}

std::vector<ReceivedMessage> TestSubscriber::messages()
{
    const std::lock_guard lock(m_mutex);
    return m_messages;
}
