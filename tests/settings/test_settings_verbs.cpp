// The settings and configure verbs of the program itself, against the
// substitute instrument on a pseudo-terminal that outlives each run.

#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What one run leaves behind. The values asked for come on standard output, while questions,
// warnings, progress and errors come on standard error, so tests must look in the right one.
struct Outcome {
    int exitCode = -1;
    QString out, err;
};

// Each test has its own instrument, and it stays up between runs of the program. That is how one
// run can read back what an earlier one wrote, and why the request log keeps growing within a
// test.
class SettingsVerbs : public ::testing::Test
{
protected:
    // Must come before run() and requests(), which both use the instrument without checking that
    // it exists.
    void startInstrument(const QString &scenario)
    {
        instrument = std::make_unique<DemoInstrument>(*LoadScenario(scenario));
        ASSERT_TRUE(instrument->start()) << instrument->errorText().toStdString();
    }

    // Runs the program once and blocks until it ends, for a minute at most. Nothing is written to
    // its standard input, so a question it asks gets no answer. The wait is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    Outcome run(const QStringList &arguments, const QString &appDir = QStringLiteral(TDL_RESOURCES_DIR))
    {
        QProcess process;
        process.start(QStringLiteral(TDL_APP_BINARY),
            QStringList { QStringLiteral("--app-dir"), appDir } + arguments
                + QStringList { QStringLiteral("--device"), instrument->devicePath() });
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    // The log covers everything since the instrument started, not just the last run. Tests filter
    // it by "W" to pick out the writes, so a count taken after several runs is a total.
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
    // The pair after --ch1-tc is the upper limit, then the lower one. The upper has two decimals
    // on purpose: 300.25 must read back as 300.3, since limits are shown with one.
    const Outcome configured
        = run({ "configure", "all", "--yes", "--sensor1", "T", "--ch1-tc", "300.25,-100", "--resolution", "1",
            "--interval", "10分", "--start", "2029/01/02 03:04", "--end", "2029/01/02 04:04" });
    EXPECT_EQ(configured.exitCode, 0) << configured.err.toStdString();
    EXPECT_TRUE(configured.err.contains("機器に設定しました。")) << configured.err.toStdString();
    EXPECT_TRUE(configured.err.contains("ステータス情報読み込み中・・・ 2/2")); // progress as the window's
    // The whole list is compared, so a write that is missing, added or out of order fails the
    // test. WS2 is sent both first and last.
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
    // One hour at 10 minute intervals makes 60 / 10 + 1 = 7 records, as the start and the end both
    // count.
    EXPECT_TRUE(status.out.contains("LoggingSetup.PlannedCount=7"));
    EXPECT_TRUE(status.out.contains("LoggingSetup.StartTime=2029/01/02 03:04:00"));
}

TEST_F(SettingsVerbs, ConfigureAsksAndWritesNothingWithoutYes)
{
    startInstrument(QStringLiteral("normal"));
    // Exit code 1 means that the command was understood but not carried out. Errors in the command
    // line itself give 2.
    const Outcome declined = run({ "configure", "general", "--clear-manual" });
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_TRUE(declined.err.contains("手動収録データをクリアします。よろしいですか？"))
        << declined.err.toStdString();
    EXPECT_TRUE(requests().filter("W").isEmpty());

    // --yes answers the question in advance but does not override a check: the settings are still
    // refused, with the number of the message.
    const Outcome refused = run({ "configure", "logging", "--yes", "--end", "2024/05/01 10:00" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("(1606)")) << refused.err.toStdString();
}

// However the catalog is damaged, the question is asked in its own words and
// nothing is written without --yes; the damage is told once.
TEST_F(SettingsVerbs, ADamagedCatalogTakesNoConsent)
{
    const char *const kClearQuestion = "設定を機器に書き込み、手動収録データをクリアします。よろしいですか？";
    QFile shippedFile(QStringLiteral(TDL_RESOURCES_DIR "/INIT/errmessage.dat"));
    ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
    const QByteArray shipped = shippedFile.readAll();
    // Adding 1 steps over the line break, which gives the offset where the line itself begins.
    // Both lines must be in the shipped file, below its first line, and 1601 must follow 1600
    // directly, because all between the two offsets is replaced.
    const qsizetype line1600 = shipped.indexOf("\n1600,") + 1;
    const qsizetype line1601 = shipped.indexOf("\n1601,") + 1;
    const auto with1600
        = [&](const QByteArray &line) { return shipped.left(line1600) + line + shipped.mid(line1601); };
    // A catalog of nullopt means that no file is made, which differs from an empty file. An empty
    // `told` means that no warning may appear. The junk holds zero bytes and therefore needs its
    // explicit length of 16. The last two rows can be read, so their own text is asked without a
    // warning, and even then nothing may be written.
    struct Case {
        const char *name;
        std::optional<QByteArray> catalog;
        const char *told; // the catalog's own warning on stderr
        const char *asked;
    } cases[] = {
        { "missing", std::nullopt, "(8121)", kClearQuestion },
        { "empty", QByteArray(), "(8121)", kClearQuestion },
        { "binary junk", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "(8121)", kClearQuestion },
        { "one malformed line", shipped + "12x,junk,0\n", "(8120)", kClearQuestion },
        { "line 1600 missing", with1600(""), "", kClearQuestion },
        { "line 1600 with a bad style", with1600("1600,sure?,abc\n"), "(8120)", kClearQuestion },
        { "line 1600 hidden", with1600("1600,sure?,255\n"), "", "sure?" },
        { "line 1600 with one button", with1600("1600,sure?,48\n"), "", "sure?" },
    };
    startInstrument(QStringLiteral("normal"));
    for (const Case &c : cases) {
        // A fresh directory for each case keeps one case's catalog from reaching the next. The
        // other two files are copied as shipped, so the catalog is the one thing that differs.
        QTemporaryDir app;
        ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("INIT")));
        for (const char *name : { "LX7000.ini", "MonitorInterval.dat" })
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(TDL_RESOURCES_DIR "/INIT/") + name, app.filePath("INIT/") + name));
        if (c.catalog) {
            // The file is closed at the end of this block, so its content is on disk before the
            // program starts.
            QFile catalog(app.filePath(QStringLiteral("INIT/errmessage.dat")));
            ASSERT_TRUE(catalog.open(QIODevice::WriteOnly));
            catalog.write(*c.catalog);
        }

        const Outcome declined = run({ "configure", "general", "--clear-manual" }, app.path());
        EXPECT_EQ(declined.exitCode, 1) << c.name << "\n" << declined.err.toStdString();
        // The instrument is shared by all the cases and its log is not cleared, so this also
        // covers the cases before.
        EXPECT_TRUE(requests().filter("W").isEmpty()) << c.name;
        EXPECT_TRUE(declined.err.contains(QString::fromUtf8(c.asked))) << c.name << "\n"
                                                                       << declined.err.toStdString();
        EXPECT_TRUE(declined.err.contains("not confirmed")) << c.name;
        // A warning must appear exactly once, however often the catalog is consulted. Where none
        // is expected, the shared beginning "(812" rules out both 8120 and 8121.
        if (*c.told)
            EXPECT_EQ(declined.err.count(c.told), 1) << c.name << "\n" << declined.err.toStdString();
        else
            EXPECT_FALSE(declined.err.contains("(812")) << c.name << "\n" << declined.err.toStdString();
    }
}

TEST_F(SettingsVerbs, ConfigureRefusesAnInstrumentThatTakesNoSettings)
{
    startInstrument(QStringLiteral("read_only"));
    // Even with --yes given, the write is refused and no write request goes out. Reading the
    // settings from the same instrument still works.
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
    // Several lines fail by their combination rather than by one word. --interval belongs to
    // logging and --sensor1 to general, so each is refused with the other group. A limit of 500 is
    // refused here because --sensor1 T in the same line sets the range to at most 400, and 600 is
    // beyond the 500 of Pt. A single number is refused where an upper and a lower are wanted.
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
    // The log is empty of reads as well as writes, so the whole command line must be checked
    // before the first request is sent.
    EXPECT_TRUE(requests().isEmpty());
}
