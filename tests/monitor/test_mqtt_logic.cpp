// Publishing samples without a broker: the settings and the password file,
// the names, the payload a dashboard reads, and the queue file that keeps
// samples across an outage and a killed program.

#include "monitor_samples.h"

#include "monitor/mqtt_payload.h"
#include "monitor/mqtt_queue.h"
#include "monitor/mqtt_settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

// A file that cannot be opened reads as empty, just like one with no bytes.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE needs a void function. A failure in it leaves only this
// helper, and the calling test goes on.
void WriteFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

QList<QByteArray> Payloads(const MqttQueue &queue)
{
    QList<QByteArray> payloads;
    for (const MqttQueue::Entry &entry : queue.entries())
        payloads.append(entry.payload);
    return payloads;
}

// Restores an environment variable as it was.
class ScopedEnvironment
{
public:
    // The old value is read in the initializer list, before the body overwrites it. Whether it was
    // set is kept apart, since qgetenv gives an empty array both for an unset and for an empty
    // variable. The name is held as a bare pointer and must outlive the object.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_was(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    // Both branches are cast to void because the results are not used. A variable that was not set
    // before is removed again, not left empty.
    ~ScopedEnvironment() { m_wasSet ? (void)qputenv(m_name, m_was) : (void)qunsetenv(m_name); }

private:
    const char *m_name;
    QByteArray m_was;
    bool m_wasSet;
};

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

TEST(MqttSettings, DefaultsWhenMissingAndEveryKeyWrittenReadsBack)
{
    QTemporaryDir dir;
    IniFile ini { dir.filePath(QStringLiteral("LX7000.ini")), QStringLiteral("MAIN") };
    const MqttSettings missing = ReadMqttSettings(ini);
    EXPECT_EQ(missing, MqttSettings {});
    EXPECT_FALSE(missing.enabled);
    EXPECT_EQ(missing.queueLimit, 100000);

    // The values are matched to the fields by position, so a field added or moved in MqttSettings
    // needs the same change here.
    MqttSettings all { true, QStringLiteral("broker.lab"), 8884, QStringLiteral("lab/floor2"),
        QStringLiteral("oven-1"), QStringLiteral("oven-client"), true, QStringLiteral("/etc/lab/ca.pem"),
        QStringLiteral("logger"), QStringLiteral("/home/me/.mqtt-password"), 500 };
    // The settings go to a section of their own: the ini object still stands on MAIN afterwards,
    // and the host key is not found there.
    ASSERT_TRUE(WriteMqttSettings(ini, all));
    EXPECT_EQ(ReadMqttSettings(ini), all);
    // The other sections stay where they were.
    EXPECT_EQ(ini.getIniData(MqttKey::Host), QString());
}

TEST(MqttSettings, TlsWithoutAPortUsesTheTlsPortAndJunkKeepsDefaults)
{
    const std::map<QString, QString> file { { MqttKey::Tls, QStringLiteral("1") },
        { MqttKey::QueueLimit, QStringLiteral("many") }, { MqttKey::Enabled, QStringLiteral("yes") } };
    // The lookup answers a null string for a key that is not in the map, which stands for a key
    // missing from the file. The port is such a key, so its value follows from TLS being on.
    const MqttSettings s = MqttSettingsFrom([&file](const QString &key) {
        const auto found = file.find(key);
        return found == file.end() ? QString() : found->second;
    });
    EXPECT_EQ(s.port, kMqttPortTls);
    // "many" is no number, so the default limit stays.
    EXPECT_EQ(s.queueLimit, 100000);
    // "yes" does not switch publishing on, while "1" was enough for TLS above.
    EXPECT_FALSE(s.enabled);
}

TEST(MqttSettings, ProblemsAreFoundBeforeUse)
{
    // Each case spoils one field of settings that are otherwise good. "#" and "+" are wildcards in
    // MQTT and have no place in a topic that is published to, and 65536 is the first number beyond
    // the port range.
    const std::pair<const char *, std::function<void(MqttSettings &)>> cases[] = {
        { "no host", [](MqttSettings &s) { s.host.clear(); } },
        { "host with a space", [](MqttSettings &s) { s.host = QStringLiteral("lab pc"); } },
        { "host like an option", [](MqttSettings &s) { s.host = QStringLiteral("-h"); } },
        { "port 0", [](MqttSettings &s) { s.port = 0; } },
        { "port 65536", [](MqttSettings &s) { s.port = 65536; } },
        { "prefix wildcard", [](MqttSettings &s) { s.prefix = QStringLiteral("lab/#"); } },
        { "prefix plus", [](MqttSettings &s) { s.prefix = QStringLiteral("lab/+/x"); } },
        { "prefix empty level", [](MqttSettings &s) { s.prefix = QStringLiteral("lab//x"); } },
        { "prefix leading slash", [](MqttSettings &s) { s.prefix = QStringLiteral("/lab"); } },
        { "instrument upper case", [](MqttSettings &s) { s.instrument = QStringLiteral("Oven"); } },
        { "instrument slash", [](MqttSettings &s) { s.instrument = QStringLiteral("a/b"); } },
        { "queue limit 0", [](MqttSettings &s) { s.queueLimit = 0; } },
        { "password file without user", [](MqttSettings &s) { s.passwordFile = QStringLiteral("/x"); } },
    };
    MqttSettings good;
    good.host = QStringLiteral("127.0.0.1");
    good.prefix = QStringLiteral("lab/floor-2");
    good.instrument = QStringLiteral("oven_1");
    // Checked first, so that a problem reported below can come only from the spoiled field.
    EXPECT_EQ(MqttSettingsProblem(good), std::nullopt);
    for (const auto &[name, spoil] : cases) {
        MqttSettings s = good;
        spoil(s);
        EXPECT_TRUE(MqttSettingsProblem(s).has_value()) << name;
    }
}

TEST(MqttSettings, InstrumentNamesAreSafeTopicLevels)
{
    // The host is cut at its first dot, put in lower case and joined to the port name with a
    // hyphen.
    EXPECT_EQ(DefaultMqttInstrument(QStringLiteral("LabPC.example.org"), QStringLiteral("COM4")),
        QStringLiteral("labpc-com4"));
    // Each character that does not fit becomes one hyphen and runs are not joined: the blank gives
    // one, "/#" gives two, and "+" with the kanji gives two more. Eleven characters go in and
    // eleven come out.
    EXPECT_EQ(MqttSafeName(QStringLiteral("Lab PC/#1+炉")), QStringLiteral("lab-pc--1--"));
}

TEST(MqttSettings, PasswordComesFromAnOwnerOnlyFileOrTheEnvironment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("password"));
    WriteFile(path, "s3cret\nsecond line\n", kOwnerOnly);
    MqttSettings s;
    s.user = QStringLiteral("logger");
    s.passwordFile = path;
    // Set for the whole test, so the checks on the file also show that the file goes before the
    // environment.
    const ScopedEnvironment environment(kMqttPasswordVariable, "from-environment");

    MqttPasswordLookup found = MqttPasswordFor(s);
    // Only the first line counts, without its line end.
    EXPECT_EQ(found.password, QStringLiteral("s3cret"));
    EXPECT_TRUE(found.problem.isEmpty());

    // One extra read bit for group or others is enough to refuse the file. The lookup then gives
    // no password at all and does not fall back to the environment, so the user gets to see the
    // problem.
    for (const QFile::Permissions wider : { kOwnerOnly | QFile::ReadGroup, kOwnerOnly | QFile::ReadOther }) {
        ASSERT_TRUE(QFile::setPermissions(path, wider));
        found = MqttPasswordFor(s);
        EXPECT_EQ(found.password, std::nullopt);
        EXPECT_TRUE(found.problem.contains(QStringLiteral("chmod 600"))) << found.problem.toStdString();
        EXPECT_FALSE(found.problem.contains(QStringLiteral("s3cret")));
    }

    s.passwordFile = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(MqttPasswordFor(s).problem.isEmpty());
    // The environment is used only when no password file is named; a named file that is missing is
    // a problem of its own.
    s.passwordFile.clear();
    EXPECT_EQ(MqttPasswordFor(s).password, QStringLiteral("from-environment"));
}

TEST(MqttPayload, CarriesTheSampleAsTheGridShowsIt)
{
    // Row 1 has a value on channel 1 and none on channel 2; row 2, one second later, is a failed
    // reading. The third row is a copy of row 1 with channel 2 made valid on an "R" sensor.
    MonitorSession session = SessionWith({ { 23.45, std::nullopt } });
    session.addSample(SampleKind::Tick, Failed(), kRunStart.addSeconds(1));
    MonitorDataRow rSensor = KeptRow(session.data(), 1);
    rSensor.Ch2Invalid = false;
    rSensor.Ch2Value = 1234.9;
    rSensor.Ch2Sensor = QStringLiteral("R");
    const MqttSampleContext context { QStringLiteral("TDL-6810"), QStringLiteral("run-1"), 0.1 };

    const QJsonObject first
        = QJsonDocument::fromJson(MqttSamplePayload(KeptRow(session.data(), 1), context)).object();
    // With 0.1 in the context, 23.45 goes out as 23.5.
    EXPECT_EQ(first.value(QStringLiteral("sample")).toInt(), 1);
    EXPECT_DOUBLE_EQ(
        first.value(QStringLiteral("ch1")).toObject().value(QStringLiteral("value")).toDouble(), 23.5);
    EXPECT_EQ(first.value(QStringLiteral("ch1")).toObject().value(QStringLiteral("sensor")).toString(),
        KeptRow(session.data(), 1).Ch1Sensor);
    // isNull() is false for a key that is absent, so this asks for the key to be there with null
    // as its value.
    EXPECT_TRUE(first.value(QStringLiteral("ch2")).toObject().value(QStringLiteral("value")).isNull());
    EXPECT_TRUE(first.value(QStringLiteral("ch2")).toObject().value(QStringLiteral("invalid")).toBool());
    EXPECT_FALSE(first.value(QStringLiteral("failed")).toBool());
    EXPECT_EQ(first.value(QStringLiteral("model")).toString(), QStringLiteral("TDL-6810"));
    EXPECT_EQ(first.value(QStringLiteral("run")).toString(), QStringLiteral("run-1"));
    // ISO 8601 with the offset, naming the same instant as the sample's local time.
    const QString time = first.value(QStringLiteral("time")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("T10:00:00([+-]\\d\\d:\\d\\d|Z)$")).match(time).hasMatch())
        << time.toStdString();
    // Compared as seconds since the epoch, so the check holds in whatever time zone the test runs.
    EXPECT_EQ(QDateTime::fromString(time, Qt::ISODate).toSecsSinceEpoch(),
        kRunStart.toQDateTime().toSecsSinceEpoch());

    const QJsonObject failed
        = QJsonDocument::fromJson(MqttSamplePayload(KeptRow(session.data(), 2), context)).object();
    EXPECT_TRUE(failed.value(QStringLiteral("failed")).toBool());
    EXPECT_TRUE(failed.value(QStringLiteral("ch1")).toObject().value(QStringLiteral("value")).isNull());

    // The "R" sensor shows whole numbers, cut and not rounded: 1234.9 goes out as 1234, although
    // the context still says 0.1.
    const QJsonObject r = QJsonDocument::fromJson(MqttSamplePayload(rSensor, context)).object();
    EXPECT_DOUBLE_EQ(
        r.value(QStringLiteral("ch2")).toObject().value(QStringLiteral("value")).toDouble(), 1234);
}

TEST(MqttPayload, TopicsAndStates)
{
    EXPECT_EQ(MqttSampleTopic(QStringLiteral("lab"), QStringLiteral("labpc-com4")),
        QStringLiteral("lab/labpc-com4/sample"));
    // A prefix may have several levels; they are kept as they are in front of the instrument.
    EXPECT_EQ(
        MqttStatusTopic(QStringLiteral("lab/a"), QStringLiteral("x")), QStringLiteral("lab/a/x/status"));
    EXPECT_EQ(MqttStatusPayload(MqttRunState::NotAnswering), "not answering");
    EXPECT_EQ(MqttStatusPayload(MqttRunState::Offline), "offline");
}

class MqttQueueTest : public ::testing::Test
{
protected:
    // The queue as the next start finds it.
    MqttQueue &reopen(int limit)
    {
        // The old queue must be destroyed before the new one opens the same path, or the open
        // would be refused. References from an earlier call dangle after this.
        queue.reset();
        queue.emplace(limit);
        EXPECT_TRUE(queue->open(path));
        return *queue;
    }

    QTemporaryDir dir;
    std::optional<MqttQueue> queue;
    // Built from dir, so it must stay declared after it.
    const QString path = dir.filePath(QStringLiteral("mqtt-x.queue"));
};

TEST_F(MqttQueueTest, OnlyUnacknowledgedSamplesSurviveInOrder)
{
    {
        // The block closes the writer before the file is opened again. Numbers start at 1, so
        // acknowledging 2 takes a sample out of the middle and leaves 1, 3 and 4.
        MqttQueue writer(100);
        ASSERT_TRUE(writer.open(path));
        for (const char *payload : { "{\"n\":1}", "{\"n\":2}", "{\"n\":3}", "{\"n\":4}" })
            (void)writer.append(payload);
        writer.acknowledge(2);
        writer.acknowledge(99); // unknown: ignored
    }
    const QFile::Permissions others
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(path) & others);
    MqttQueue &reopened = reopen(100);
    EXPECT_EQ(reopened.damagedLines(), 0);
    EXPECT_EQ(Payloads(reopened), (QList<QByteArray> { "{\"n\":1}", "{\"n\":3}", "{\"n\":4}" }));
    // Numbers go on after the ones in the file: an old acknowledgement never hits a new sample.
    EXPECT_EQ(reopened.append("{\"n\":5}"), 5);
    // Walks over a copy, because acknowledge() removes entries from the list being walked. Once
    // the last one is gone the file is empty.
    for (const MqttQueue::Entry &entry : std::deque<MqttQueue::Entry>(reopened.entries()))
        reopened.acknowledge(entry.seq);
    EXPECT_EQ(reopened.size(), 0);
    EXPECT_EQ(ReadAll(path), QByteArray());
}

TEST_F(MqttQueueTest, AFullQueueDropsTheOldestAndCountsThem)
{
    // With room for three, sample 4 pushes out 1 and sample 5 pushes out 2, which leaves 3 to 5
    // and a count of two.
    MqttQueue &full = reopen(3);
    for (int n = 1; n <= 5; ++n)
        (void)full.append(QByteArray::number(n));
    EXPECT_EQ(Payloads(full), (QList<QByteArray> { "3", "4", "5" }));
    EXPECT_EQ(full.dropped(), 2);

    // A smaller limit at the next start drops again.
    MqttQueue &smaller = reopen(2);
    EXPECT_EQ(Payloads(smaller), (QList<QByteArray> { "4", "5" }));
    // The count belongs to the open queue and starts anew: only sample 3 is dropped here.
    EXPECT_EQ(smaller.dropped(), 1);
}

TEST_F(MqttQueueTest, DamagedLinesAreDroppedAndTheRestKept)
{
    {
        MqttQueue writer(100);
        ASSERT_TRUE(writer.open(path));
        for (const char *payload : { "one", "two", "three" })
            (void)writer.append(payload);
    }
    QByteArray content = ReadAll(path);
    const qsizetype second = content.indexOf("two");
    content[second] = 'T'; // no longer matches its checksum
    content.chop(3); // the last line cut short, as by a killed process
    WriteFile(path, content, kOwnerOnly);

    MqttQueue &damaged = reopen(100);
    // One line fails its checksum and one is cut short; each is counted and neither stops the
    // reading of the rest.
    EXPECT_EQ(damaged.damagedLines(), 2);
    EXPECT_EQ(Payloads(damaged), (QList<QByteArray> { "one" }));
    // Appended after the damage, a sample reads back whole.
    const qint64 four = damaged.append("four");
    MqttQueue &again = reopen(100);
    // The damage was cleared from the file and not just skipped, or it would be counted again
    // here.
    EXPECT_EQ(again.damagedLines(), 0);
    EXPECT_EQ(Payloads(again), (QList<QByteArray> { "one", "four" }));
    EXPECT_EQ(again.entries().back().seq, four);
}

TEST_F(MqttQueueTest, GarbageFileIsSurvivedAndASecondProgramIsRefused)
{
    // The length is given because the bytes begin with NUL; taken as a C string the array would be
    // empty.
    WriteFile(path, QByteArray("\0\0\xff garbage\nS 1 x\n\n", 20), kOwnerOnly);
    MqttQueue &holder = reopen(100);
    EXPECT_EQ(holder.size(), 0);
    EXPECT_GT(holder.damagedLines(), 0);

    MqttQueue second(100);
    // The first queue still holds the file, so a second one is turned away with an error and two
    // programs cannot mix their samples in it.
    EXPECT_FALSE(second.open(path));
    EXPECT_FALSE(second.error().isEmpty());
}

TEST_F(MqttQueueTest, TheFileStaysNearTheSizeOfWhatWaits)
{
    // The limit is far above the 20001 appends, so nothing is dropped for lack of room.
    MqttQueue &busy = reopen(100000);
    const QByteArray payload(200, 'x');
    const qint64 first = busy.append(payload); // one always waits, so the file is never emptied
    for (int n = 0; n < 20000; ++n)
        busy.acknowledge(busy.append(payload));
    EXPECT_EQ(busy.size(), 1);
    // The payloads alone come to about 4 MB (20001 times 200 bytes), so a file below 500000 bytes
    // must have been shortened along the way.
    EXPECT_LT(QFile(path).size(), 2000 * 250);
    MqttQueue &again = reopen(100000);
    ASSERT_EQ(again.size(), 1);
    // The waiting sample has come through that shortening with its number unchanged.
    EXPECT_EQ(again.entries().front().seq, first);
}
