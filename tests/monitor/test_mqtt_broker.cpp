// Publishing against the distribution's broker on this machine, over TLS
// with a password: samples arrive in order with their values, a broker that
// is stopped and started again loses none of them, a wrong password is told
// while the run goes on, and the will says "offline" when the publisher dies.

#include "monitor_samples.h"
#include "mqtt_broker.h"

#include "support/event_wait.h"
#include "monitor/mqtt_publisher.h"
#include "support/patience.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString kPrefix = QStringLiteral("lab");
const QString kInstrument = QStringLiteral("oven-1");
const QString kSampleTopic = QStringLiteral("lab/oven-1/sample");
const QString kStatusTopic = QStringLiteral("lab/oven-1/status");
// Ten seconds without a broker, counted only after the publisher has noticed the loss, so its
// attempts to reconnect have time to fail before the broker is back.
constexpr int kOutageMs = 10000;

// Gives each test a broker of its own and a subscriber that records everything below the prefix.
// Publishers are made by the tests themselves, so a test can choose the password and the moment
// the publisher goes away.
class MqttBrokerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (BrokerProgram().isEmpty())
            GTEST_SKIP() << "mosquitto is not installed (Debian package mosquitto)";
        ASSERT_TRUE(broker.prepare()) << broker.error().toStdString();
        ASSERT_TRUE(broker.start()) << broker.error().toStdString();
        // The subscription must stand before a publisher starts: the broker hands a message that
        // is not retained only to those already subscribed, so an early sample would be missing
        // from the list.
        subscriber.emplace(broker, kPrefix + QStringLiteral("/#"));
        ASSERT_TRUE(WaitUntil([this] { return subscriber->subscribed(); }, kPatienceMs));
    }

    // Port and CA file are asked from the broker at the time of the call, so use this only after
    // SetUp has got that far. The password is not part of the settings; setup() passes it
    // separately.
    MqttSettings settings() const
    {
        MqttSettings s;
        s.enabled = true;
        s.host = QStringLiteral("127.0.0.1");
        s.port = broker.port();
        s.prefix = kPrefix;
        s.instrument = kInstrument;
        s.tls = true;
        s.caFile = broker.caFile();
        s.user = kBrokerUser;
        return s;
    }

    // The queue file has a fixed name in the broker's folder, so two publishers made in one test
    // share it. The first must be gone before the second starts, which is how the samples of one
    // are handed to the next.
    MqttPublisherSetup setup(const QByteArray &password) const
    {
        return { settings(), kInstrument, QString::fromLatin1(password),
            broker.folder() + QStringLiteral("/mqtt-oven-1.queue") };
    }

    // Each payload once, in the order it first arrived: QoS 1 delivers at least
    // once, so a message in flight when the broker went away may come twice.
    static std::vector<QByteArray> FirstArrivals(const std::vector<QByteArray> &payloads)
    {
        // Duplicates are found by comparing whole payloads, so this relies on no two samples
        // having the same bytes. Arrivals 6, 7, 6, 7, 8 become 6, 7, 8, while a real swap such as
        // 7, 6 stays visible.
        std::vector<QByteArray> first;
        for (const QByteArray &payload : payloads)
            if (std::find(first.begin(), first.end(), payload) == first.end())
                first.push_back(payload);
        return first;
    }

    // The sample payloads of samples first..last of a rising run.
    static std::vector<QByteArray> Samples(int first, int last)
    {
        // Rows count from 1 and the session is built up to the last one asked for: Samples(6, 10)
        // makes ten rows and takes the last five. Tests build the expected list anew, so the same
        // sample number must give the same bytes each time.
        const MonitorSession session = RisingSession(last);
        std::vector<QByteArray> payloads;
        for (int i = first; i <= last; ++i)
            payloads.push_back(MqttSamplePayload(KeptRow(session.data(), i), { "TDL-6810", "run-1", 0.1 }));
        return payloads;
    }

    TestBroker broker;
    // Filled in SetUp once the broker runs, and empty when the test is skipped. Declared after the
    // broker so that it is destroyed first.
    std::optional<TestSubscriber> subscriber;
};

TEST_F(MqttBrokerTest, SamplesArriveInOrderAndAnOutageLosesNone)
{
    MqttPublisher publisher(setup(kBrokerPassword));
    publisher.start();
    publisher.setRunState(MqttRunState::Running);
    const std::vector<QByteArray> before = Samples(1, 5);
    for (const QByteArray &payload : before)
        publisher.publishSample(payload);
    ASSERT_TRUE(WaitUntil([&] { return subscriber->payloadsOn(kSampleTopic).size() >= 5; }, kPatienceMs));
    // No outage yet, so the raw list is compared: a repeated sample fails here.
    EXPECT_EQ(subscriber->payloadsOn(kSampleTopic), before);
    EXPECT_EQ(subscriber->payloadsOn(kStatusTopic), std::vector<QByteArray> { "running" });
    // A sample seen by the subscriber may still await its acknowledgement at the publisher.
    // Without this wait the count of 5 below could include samples from before the outage.
    ASSERT_TRUE(WaitUntil([&] { return publisher.waiting() == 0; }, kPatienceMs));

    broker.stop();
    ASSERT_TRUE(WaitUntil([&] { return !publisher.connected(); }, kPatienceMs));
    const std::vector<QByteArray> during = Samples(6, 10);
    for (const QByteArray &payload : during)
        publisher.publishSample(payload);
    EXPECT_EQ(publisher.waiting(), 5);
    EXPECT_TRUE(publisher.statusText().contains(QStringLiteral("送信待ち 5 件")));
    WaitMilliseconds(kOutageMs);
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();

    ASSERT_TRUE(WaitUntil([&] { return publisher.waiting() == 0; }, kPatienceMs));
    // An empty queue means only that the broker has taken the samples; the subscriber gets them in
    // its own time. Different payloads are counted, because repeats could bring the plain number
    // to 10 too early.
    ASSERT_TRUE(WaitUntil(
        [&] { return FirstArrivals(subscriber->payloadsOn(kSampleTopic)).size() >= 10; }, kPatienceMs));
    std::vector<QByteArray> all = before;
    all.insert(all.end(), during.begin(), during.end());
    EXPECT_EQ(FirstArrivals(subscriber->payloadsOn(kSampleTopic)), all)
        << subscriber->payloadsOn(kSampleTopic).size() << " arrivals";
    EXPECT_EQ(QFile(broker.folder() + QStringLiteral("/mqtt-oven-1.queue")).size(), 0);
}

TEST_F(MqttBrokerTest, SamplesWaitInTheQueueFileForTheNextStart)
{
    {
        // The inner block ends this publisher and with it its hold on the queue file, so that the
        // next one can open the same file.
        MqttPublisher wrong(setup("not-the-password"));
        QStringList told;
        QObject::connect(&wrong, &MqttPublisher::problem, [&told](const QString &text) { told << text; });
        wrong.start();
        for (const QByteArray &payload : Samples(1, 3))
            wrong.publishSample(payload);
        ASSERT_TRUE(WaitUntil([&] { return !told.isEmpty(); }, kPatienceMs));
        EXPECT_TRUE(told[0].contains(QStringLiteral("パスワード"))) << told[0].toStdString();
        // The message may name the password as the cause but must not show it.
        EXPECT_FALSE(told.join(QString()).contains(QStringLiteral("not-the-password")));
        EXPECT_FALSE(wrong.connected());
        EXPECT_EQ(wrong.waiting(), 3);
    }
    MqttPublisher right(setup(kBrokerPassword));
    right.start();
    // This publisher was given no sample itself; the three come from the file its predecessor
    // left.
    EXPECT_EQ(right.waiting(), 3);
    ASSERT_TRUE(WaitUntil([&] { return subscriber->payloadsOn(kSampleTopic).size() >= 3; }, kPatienceMs));
    EXPECT_EQ(subscriber->payloadsOn(kSampleTopic), Samples(1, 3));
}

// The monitor verb against the demo instrument, as a process of its own.
class MqttVerbTest : public MqttBrokerTest
{
protected:
    void SetUp() override
    {
        MqttBrokerTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the rest
        // would run with no broker.
        if (IsSkipped())
            return;
        ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("INIT")));
        MqttSettings s = settings();
        s.enabled = false; // --mqtt turns it on
        IniFile ini { app.filePath(QStringLiteral("INIT/LX7000.ini")), QStringLiteral("MAIN") };
        ASSERT_TRUE(WriteMqttSettings(ini, s));
    }

    // Hands the password over in the environment and everything else as arguments. The environment
    // belongs to the child alone and must be set before start(). The extra options go last.
    void startVerb(const QByteArray &password, const QStringList &more)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kMqttPasswordVariable), QString::fromLatin1(password));
        verb.setProcessEnvironment(environment);
        verb.setWorkingDirectory(app.path());
        verb.start(TDL_APP_BINARY,
            QStringList { "--app-dir", app.path(), "monitor", "--demo", "--interval", "1秒", "--mqtt",
                QStringLiteral("127.0.0.1:%1").arg(broker.port()), "--mqtt-prefix", kPrefix }
                + more);
        ASSERT_TRUE(verb.waitForStarted());
    }

    QTemporaryDir app;
    // Declared after the folder, so a process still running is killed before its folder is
    // removed.
    QProcess verb;
};

TEST_F(MqttVerbTest, TheWillSaysOfflineWhenThePublisherDies)
{
    startVerb(kBrokerPassword, {});
    ASSERT_TRUE(WaitUntil([&] { return subscriber->payloadsOn(kSampleTopic).size() >= 2; }, kPatienceMs))
        << verb.readAllStandardError().toStdString();
    const QJsonObject first = QJsonDocument::fromJson(subscriber->payloadsOn(kSampleTopic)[0]).object();
    EXPECT_EQ(first.value(QStringLiteral("sample")).toInt(), 1);
    EXPECT_FALSE(first.value(QStringLiteral("run")).toString().isEmpty());
    EXPECT_EQ(subscriber->payloadsOn(kStatusTopic).back(), "running");

    // On Unix this is SIGKILL, which leaves the program no chance to say goodbye. The "offline"
    // that follows can therefore come only from the will that the broker holds for it.
    verb.kill();
    ASSERT_TRUE(verb.waitForFinished());
    ASSERT_TRUE(
        WaitUntil([&] { return subscriber->payloadsOn(kStatusTopic).back() == "offline"; }, kPatienceMs));
}

TEST_F(MqttVerbTest, AWrongPasswordIsToldAndTheRunGoesOn)
{
    startVerb("wrong", { "--samples", "3", "--out", app.filePath(QStringLiteral("run.LX3")) });
    ASSERT_TRUE(verb.waitForFinished(int(kPatienceMs)));
    const QString err = QString::fromUtf8(verb.readAllStandardError());
    // A refused login is no failure of the run: the output file is written and the exit code stays
    // 0, with the samples reported as still waiting.
    EXPECT_EQ(verb.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(QFile::exists(app.filePath(QStringLiteral("run.LX3"))));
    EXPECT_TRUE(err.contains(QStringLiteral("パスワード"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("送信待ち 4 件"))) << err.toStdString();
    // The password is an ordinary word here, so any message that uses "wrong" in its own text
    // fails this check too.
    EXPECT_FALSE(err.contains(QStringLiteral("wrong")));
}

// Uses no broker fixture, so it also runs where mosquitto is not installed.
TEST(MqttVerbUsage, BadValuesAreUsageErrorsBeforeTheInstrument)
{
    QTemporaryDir app;
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("INIT")));
    const QStringList bad[] = {
        { "--mqtt", "127.0.0.1:0" },
        { "--mqtt", "127.0.0.1:port" },
        { "--mqtt", "" },
        { "--mqtt", "localhost", "--mqtt-prefix", "lab/#" },
        { "--mqtt", "localhost", "--mqtt-prefix", "lab//x" },
    };
    for (const QStringList &options : bad) {
        QProcess verb;
        // A device that is not there: touching it would fail with 1, not 2.
        verb.start(TDL_APP_BINARY,
            QStringList { "--app-dir", app.path(), "monitor", "--device", app.filePath("none") } + options);
        ASSERT_TRUE(verb.waitForFinished(int(kPatienceMs)));
        EXPECT_EQ(verb.exitCode(), 2) << options.join(' ').toStdString();
    }
}

} // namespace
