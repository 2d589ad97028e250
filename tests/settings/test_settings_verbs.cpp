// The settings and configure verbs of the program itself, against the
// substitute instrument on a pseudo-terminal that outlives each run.

#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

class SettingsVerbs : public ::testing::Test
{
protected:
    void startInstrument(const QString &scenario)
    {
        instrument = std::make_unique<DemoInstrument>(*LoadScenario(scenario));
        ASSERT_TRUE(instrument->start()) << instrument->errorText().toStdString();
    }

    Outcome run(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(TDL_APP_BINARY),
            QStringList { QStringLiteral("--app-dir"), QStringLiteral(TDL_RESOURCES_DIR) } + arguments
                + QStringList { QStringLiteral("--device"), instrument->devicePath() });
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    QStringList requests()
    {
        return instrument->withModel([](InstrumentModel &m) { return m.requestLog(); });
    }

    std::unique_ptr<DemoInstrument> instrument;
};

} // namespace

TEST_F(SettingsVerbs, ConfigureWritesWhatSettingsAndStatusThenShow)
{
    startInstrument(QStringLiteral("normal"));
    const Outcome configured
        = run({ "configure", "all", "--yes", "--sensor1", "T", "--ch1-tc", "300.25,-100", "--resolution", "1",
            "--interval", "10分", "--start", "2029/01/02 03:04", "--end", "2029/01/02 04:04" });
    EXPECT_EQ(configured.exitCode, 0) << configured.err.toStdString();
    EXPECT_TRUE(configured.err.contains("機器に設定しました。")) << configured.err.toStdString();
    EXPECT_TRUE(configured.err.contains("ステータス情報読み込み中・・・ 2/2")); // progress as the window's
    EXPECT_EQ(requests().filter("W"), (QStringList { "WS2---", "WS1---", "WS3---", "WS2---" }));

    const Outcome shown = run({ "settings" });
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    for (const char *line : { "熱電対設定 1CH=T", "熱電対設定 警報 1CH 上限=300.3",
             "熱電対設定 警報 1CH 下限=-100.0", "本体の表示分解能=１", "収録間隔=10分",
             "自動データ収録設定=予約収録", "開始時刻=2029/01/02 03:04" })
        EXPECT_TRUE(shown.out.contains(QString::fromUtf8(line))) << line << "\n" << shown.out.toStdString();
    EXPECT_EQ(requests().filter("W").size(), 4); // the settings verb only reads

    const Outcome status = run({ "status" });
    EXPECT_TRUE(status.out.contains("InstrumentSettings.Ch1Sensor=T"));
    EXPECT_TRUE(status.out.contains("LoggingSetup.PlannedCount=7"));
    EXPECT_TRUE(status.out.contains("LoggingSetup.StartTime=2029/01/02 03:04:00"));
}

TEST_F(SettingsVerbs, ConfigureAsksAndWritesNothingWithoutYes)
{
    startInstrument(QStringLiteral("normal"));
    const Outcome declined = run({ "configure", "general", "--clear-manual" });
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_TRUE(declined.err.contains("手動収録データをクリアします。よろしいですか？"))
        << declined.err.toStdString();
    EXPECT_TRUE(requests().filter("W").isEmpty());

    const Outcome refused = run({ "configure", "logging", "--yes", "--end", "2024/05/01 10:00" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("(1606)")) << refused.err.toStdString();
}

TEST_F(SettingsVerbs, ConfigureRefusesAnInstrumentThatTakesNoSettings)
{
    startInstrument(QStringLiteral("read_only"));
    const Outcome refused = run({ "configure", "general", "--yes" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("(1610)")) << refused.err.toStdString();
    const Outcome shown = run({ "settings" });
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_TRUE(shown.out.contains("収録間隔=10分")) << shown.out.toStdString();
    EXPECT_TRUE(requests().filter("W").isEmpty());
}

TEST_F(SettingsVerbs, UsageErrorsTouchNoInstrument)
{
    startInstrument(QStringLiteral("normal"));
    const QList<QStringList> lines = {
        { "configure" },
        { "configure", "everything" },
        { "configure", "general", "--interval", "1分" },
        { "configure", "logging", "--sensor1", "K" },
        { "configure", "all", "--sensor2", "Pt" },
        { "configure", "all", "--ch1-pt", "50" },
        { "configure", "general", "--ch1-pt", "600,0" },
        { "configure", "general", "--ch2-tc", "1800,0" }, // beyond every sensor's range
        { "configure", "general", "--sensor1", "T", "--ch1-tc", "500,0" },
        { "configure", "all", "--ch2-pt", "10,20" }, // upper below lower
        { "configure", "all", "--start", "2024/02/30 10:00" },
        { "configure", "all", "--interval", "7分" },
        { "settings", "extra" },
    };
    for (const QStringList &line : lines) {
        const Outcome result = run(line);
        EXPECT_EQ(result.exitCode, 2) << line.join(' ').toStdString() << ": " << result.err.toStdString();
    }
    EXPECT_TRUE(requests().isEmpty());
}
