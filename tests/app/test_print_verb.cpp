// The print verb run as a program without a display: the list of each kind
// of data file as PDF, and the refusals that leave no file behind.
#include "documents/data_file.h"
#include "documents/document_samples.h"
#include "support/pdf_tools.h"
#include "support/program_reset.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString err;
};

class PrintVerb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("app/INIT")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TDL_SOURCE_DIR "/resources/INIT/errmessage.dat"),
            path(QStringLiteral("app/INIT/errmessage.dat"))));
    }
    void TearDown() override { ResetProgramForTesting(); }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Saves the data set as the data file name.
    QString saved(const AnyDataSet &set, const QString &name)
    {
        const QString file = path(name);
        EXPECT_TRUE(SaveDataSet(set, file, ExistingTarget::Replace).ok);
        return file;
    }

    Outcome print(const QStringList &arguments) { return run(QStringLiteral("print"), arguments); }

    Outcome run(const QString &verb, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform that needs a display: the verb must not depend on it.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TDL_APP_BINARY),
            QStringList { QStringLiteral("--app-dir"), path(QStringLiteral("app")), verb } + arguments);
        EXPECT_TRUE(process.waitForFinished(-1));
        const bool normal = process.exitStatus() == QProcess::NormalExit;
        return { normal ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardError()) };
    }

    // A graph print: one A4 landscape page (the file's page set-up) that
    // shows the texts.
    static void expectLandscapePage(const QString &pdf, std::initializer_list<const char *> texts)
    {
        ASSERT_TRUE(QFile::exists(pdf));
        if (!HavePdfTools())
            return;
        EXPECT_EQ(PdfInfoField(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        EXPECT_EQ(PdfInfoField(pdf, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
        const QString text = PdfText(pdf).value_or(QString());
        for (const char *expected : texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }

    QTemporaryDir folder;
    QTemporaryDir runtime;
};

} // namespace

TEST_F(PrintVerb, WritesTheListOfEachKindOfDataFile)
{
    struct Case {
        AnyDataSet set;
        QString title;
    };
    const Case cases[] = {
        { SampleManualSet(), QStringLiteral("TDL6810 手動収録データ") },
        { SampleLoggedSet(), QStringLiteral("TDL6810 自動収録データ") },
        { MonitorFileContent { SampleMonitorSet(), {} }, QStringLiteral("TDL6810 PCモニタデータ") },
    };
    for (const Case &c : cases) {
        const QString name = DataKindName(KindOf(c.set));
        const QString in = saved(c.set, QStringLiteral("data.") + name);
        const QString out = path(name + QStringLiteral(".pdf"));
        const Outcome outcome = print({ in, out });
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        ASSERT_TRUE(QFile::exists(out)) << name.toStdString();
        if (HavePdfTools()) {
            EXPECT_TRUE(PdfText(out).value_or(QString()).contains(c.title)) << name.toStdString();
        }
    }
}

TEST_F(PrintVerb, WritesTheGraphPrintOfALoggedFileOnItsPage)
{
    const QString in = saved(SampleLoggedSet(), QStringLiteral("data.LX1"));
    const QString out = path(QStringLiteral("graph.pdf"));
    // The global options may stand anywhere on the line.
    const Outcome outcome = print(
        { QStringLiteral("--graph"), in, QStringLiteral("--app-dir"), path(QStringLiteral("app")), out });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // The file's name names the data set, as when the data window opens it.
    expectLandscapePage(out,
        { "ファイル名：data", "作 業 者 ： 山田", "収録ｲﾝﾀｰﾊﾞﾙ ： 2時間", "警報値 / 数", "note 1",
            "10-05-01" });
}

TEST_F(PrintVerb, WritesTheMonitorGraphPrintWithTheFilesGraphSettings)
{
    // A fixed range kept in the file: its top label and the samples it shows.
    MonitorGraphSettings graph;
    graph.AutoRange = false;
    graph.XStartNo = 2;
    graph.XEndNo = 3;
    graph.YTop = 30;
    graph.YBottom = 10;
    const QString in = saved(MonitorFileContent { SampleMonitorSet(), graph }, QStringLiteral("run.LX3"));
    const QString out = path(QStringLiteral("monitor.pdf"));
    const Outcome outcome = print({ in, out, QStringLiteral("--graph") });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // The file's name names the data set; the range's top and step and its
    // first sample, 2 of the kept 3, label the frame.
    expectLandscapePage(out,
        { "ファイル名：", "run", "コメント：", "試験", "[℃]", "30.0℃", "27.9℃", "10/05/01", "10:00:10" });
}

TEST_F(PrintVerb, RefusesWithoutWritingOrReplacingAFile)
{
    LoggedDataSet loggedSet = SampleLoggedSet();
    const QString logged = saved(loggedSet, QStringLiteral("data.LX1"));
    const QString manual = saved(SampleManualSet(), QStringLiteral("data.LX2"));
    loggedSet.Header.DataCount = 1;
    loggedSet.Graph.SavedFirst = loggedSet.Graph.SavedLast = 0;
    const QString single = saved(loggedSet, QStringLiteral("single.LX1"));
    loggedSet.reset();
    const QString empty = saved(loggedSet, QStringLiteral("empty.LX1"));
    MonitorDataSet emptyMonitor;
    emptyMonitor.reset();
    const QString emptyRun = saved(MonitorFileContent { emptyMonitor, {} }, QStringLiteral("empty.LX3"));
    const QString existing = path(QStringLiteral("existing.pdf"));
    WriteBytes(existing, "an older print");

    struct Case {
        const char *what;
        QStringList arguments;
        int exitCode;
        QString message;
        QString out;
    };
    const QString out = path(QStringLiteral("out.pdf"));
    const QString unwritable = path(QStringLiteral("missing/out.pdf"));
    const Case cases[] = {
        { "empty set", { empty, existing }, 1, QStringLiteral("(1100)"), existing },
        { "unwritable target", { logged, unwritable }, 1, QStringLiteral("(1120)"), unwritable },
        { "wrong passphrase", { logged, out, QStringLiteral("--passphrase"), QStringLiteral("other") }, 1,
            QString(), out },
        { "graph of manual data", { manual, out, QStringLiteral("--graph") }, 2, QStringLiteral("usage"),
            out },
        { "graph of an empty set", { empty, existing, QStringLiteral("--graph") }, 1,
            QStringLiteral("(1100)"), existing },
        { "monitor graph of an empty run", { emptyRun, existing, QStringLiteral("--graph") }, 1,
            QStringLiteral("(1100)"), existing },
        { "graph of one sample", { single, out, QStringLiteral("--graph") }, 1,
            QStringLiteral("データが少なすぎます！(1130)"), out },
        { "not a data file", { path(QStringLiteral("data.txt")), out }, 2, QStringLiteral("usage"), out },
        { "no output", { logged }, 2, QStringLiteral("usage"), out },
    };
    for (const Case &c : cases) {
        const Outcome outcome = print(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.what << ": " << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(c.message)) << c.what << ": " << outcome.err.toStdString();
        if (c.out == existing) {
            EXPECT_EQ(ReadBytes(existing), "an older print") << c.what;
        } else {
            EXPECT_FALSE(QFile::exists(c.out)) << c.what;
        }
    }
    // Nothing left beside the targets either (no temporary files).
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("*.pdf*") }, QDir::Files),
        QStringList { QStringLiteral("existing.pdf") });
}

// A damaged file (a monitor header that would shift its rows or crash the
// print, a count that would drop a row, a cut container, another format) is
// refused by every verb that reads it, naming the file; nothing is written.
TEST_F(PrintVerb, DamagedFilesAreRefusedNamingTheFile)
{
    const QString out = path(QStringLiteral("out.pdf"));
    const QString csv = path(QStringLiteral("out/o.csv"));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("out")));
    for (const char *name : { "monitor_first_no_0.LX3", "monitor_first_no_negative.LX3",
             "monitor_first_no_2.LX3", "monitor_sample_numbers_skip.LX3", "manual_count_one_below_rows.LX2",
             "logged_container_truncated.LX1", "logged_csv_renamed.LX1", "monitor_pdf_renamed.LX3" }) {
        const QString file = TestDataPath(QString::fromLatin1(name));
        const bool graph = !file.endsWith(QStringLiteral("LX2"));
        for (const auto &[verb, arguments] :
            { std::pair { QStringLiteral("print"), QStringList { file, out } },
                std::pair { QStringLiteral("print"),
                    graph ? QStringList { file, out, QStringLiteral("--graph") }
                          : QStringList { file, out } },
                std::pair { QStringLiteral("convert"), QStringList { file, csv } } }) {
            const Outcome outcome = run(verb, arguments);
            EXPECT_EQ(outcome.exitCode, 1) << name << " " << arguments.join(' ').toStdString();
            EXPECT_TRUE(outcome.err.startsWith(file + QStringLiteral(": ")) && outcome.err.contains("(8110)"))
                << name << ": " << outcome.err.toStdString();
        }
        EXPECT_FALSE(QFile::exists(out)) << name;
        EXPECT_FALSE(QFile::exists(csv)) << name;
    }
}

// A file that reads but holds a text no layout can write (a line break in
// a comment): the conversion fails naming the input, not the output.
TEST_F(PrintVerb, ConvertNamesTheInputWhoseDataCannotBeWritten)
{
    const QString file = TestDataPath(QStringLiteral("logged_comment_with_line_break.LX1"));
    const QString copy = path(QStringLiteral("copy.LX1"));
    const Outcome outcome = run(QStringLiteral("convert"), { file, copy });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.startsWith(file + QStringLiteral(": "))) << outcome.err.toStdString();
    EXPECT_FALSE(QFile::exists(copy));
}
