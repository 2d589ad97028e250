// The graph verb end to end: the program itself, without a display.

#include "documents/data_file.h"
#include "support/program_reset.h"
#include "tests/graph/graph_samples.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test starts the built program as a separate process, with a temporary folder as its
// application folder. The data set is made and saved in the test process, and the two meet only
// through files and the exit code.
class GraphVerb : public ::testing::Test
{
protected:
    struct Outcome {
        int exitCode = -1;
        QByteArray out, err;
    };

    void SetUp() override
    {
        // The program's message file is copied into INIT because run() names this folder as the
        // application folder. The ASSERTs keep a test from running without it.
        ResetProgramForTesting();
        ASSERT_TRUE(QDir(folder.path()).mkpath("INIT"));
        ASSERT_TRUE(
            QFile::copy(TDL_SOURCE_DIR "/resources/INIT/errmessage.dat", path("INIT/errmessage.dat")));
    }
    void TearDown() override { ResetProgramForTesting(); }

    QString path(const QString &name) const { return folder.filePath(name); }

    // A logged data file of 30 samples whose graph shows samples 11..20 of
    // CH1 alone, in the common range.
    QString loggedFile()
    {
        LoggedDataSet set = GraphSamples(Samples(30, 21.5), Samples(30, 18.0));
        set.Graph.ShowCh2 = 0;
        set.Graph.RangeMode = 0;
        set.Graph.SavedFirst = 11, set.Graph.SavedLast = 20;
        const QString file = path("Log_05011000.LX1");
        EXPECT_TRUE(SaveDataSet(set, file, ExistingTarget::Replace).ok);
        return file;
    }

    Outcome run(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb"); // would abort if the verb needed a display
        // Clients look for a Wayland socket in this folder by default, so removing the display
        // variables alone would leave the user's own socket within reach.
        env.insert("XDG_RUNTIME_DIR", folder.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(TDL_APP_BINARY, QStringList { "--app-dir", folder.path() } + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        const bool normal = process.exitStatus() == QProcess::NormalExit;
        // A crash is reported as −1, which matches none of the exit codes the tests expect (0, 1
        // and 2).
        return { normal ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError() };
    }

    // A new fixture is made for each test, so each has its own folder, which is deleted with it.
    QTemporaryDir folder;
};

QStringList SvgTexts(const QByteArray &svg)
{
    // Takes text elements that hold plain text and no nested element. Spaces are kept, so the
    // labels must be compared with their padding.
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    QStringList texts;
    for (const QRegularExpressionMatch &match : text.globalMatch(QString::fromUtf8(svg)))
        texts.append(match.captured(1));
    return texts;
}

} // namespace

TEST_F(GraphVerb, SvgKeepsTheLabelsAsTexts)
{
    const QString in = loggedFile();
    const Outcome done = run({ "graph", in, path("graph.svg"), "--size", "1200x800" });
    ASSERT_EQ(done.exitCode, 0) << done.err.constData();
    QFile file(path("graph.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 1200 800\""));
    const QStringList texts = SvgTexts(svg);
    // CH1's axis in the common range of 21.5 (CH2 is hidden): 21.0 .. 22.0.
    // Qt writes a text that changes script (katakana to kanji) as adjacent
    // pieces, so the header is checked by pieces of one script.
    for (const char *label : { "  CH1 ", " [ﾟC ]", "  22.0", "  21.0", "  21.8", "    差分", "Log_05011000",
             "収録開始日時　：2010/05/01 10:00:00", "収録終了日時　：2010/05/01 10:29:00", "10:10:00",
             "10:19:00", "10-05-01" })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(label))) << label;
    EXPECT_FALSE(texts.contains(QStringLiteral("  CH2 ")));
}

TEST_F(GraphVerb, PngAtTheDefaultSize)
{
    const QString in = loggedFile();
    // The upper-case extension is deliberate: the image format has to be recognised whatever the
    // case. Without a size option the image is 1600 × 1000.
    const Outcome done = run({ "graph", in, path("graph.PNG") });
    ASSERT_EQ(done.exitCode, 0) << done.err.constData();
    EXPECT_EQ(QImage(path("graph.PNG")).size(), QSize(1600, 1000));
}

TEST_F(GraphVerb, UsageErrorsAndUnreadableFilesLeaveNoImage)
{
    const QString in = loggedFile();
    // A copy of the good file, so its refusal can come only from the name.
    QFile::copy(in, path("copy.LX2"));
    QFile broken(path("broken.LX1"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(300, 'x'));
    broken.close();

    struct Case {
        QStringList arguments;
        int exitCode;
    };
    // Exit code 2 stands for a wrong call: an unsuitable extension, a missing output name or a
    // refused size. Exit code 1 stands for a correct call whose data file cannot be read.
    const Case cases[] = {
        { { "graph", path("copy.LX2"), path("out.png") }, 2 },
        { { "graph", in, path("out.txt") }, 2 },
        { { "graph", in }, 2 },
        { { "graph", in, path("out.png"), "--size", "10x10" }, 2 },
        { { "graph", path("broken.LX1"), path("out.png") }, 1 },
        { { "graph", path("missing.LX1"), path("out.png") }, 1 },
    };
    for (const Case &c : cases) {
        const Outcome done = run(c.arguments);
        EXPECT_EQ(done.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(done.err.isEmpty());
        // Both names are checked after each case, because a failed run must not leave an image
        // behind, not even a partial one.
        EXPECT_FALSE(QFile::exists(path("out.png")));
        EXPECT_FALSE(QFile::exists(path("out.txt")));
    }
}
