// The Help command's manual: found from the program's folder (the build tree
// here), opened in the browser, and a message naming it when it cannot be.

#include "app/help_manual.h"
#include "core/message_numbers.h"
#include "support/event_wait.h"
#include "services/app_state.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

class HelpManualTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        // Each text contains its own number, "message 8030" for instance, so a test can tell from
        // the shown text which of the two messages was chosen.
        for (int number : { MessageNumber::BrowserUnavailable, MessageNumber::ManualMissing })
            App().Catalog.set(number, QStringLiteral("message %1").arg(number), MessageStyle::Exclamation);
    }
    void TearDown() override { ResetProgramForTesting(); }

    ScriptedPrompts prompts;
    QList<QUrl> opened;
    // The returned function notes the URL and answers browserStarts in place of starting a
    // browser. It holds this, so it must not outlive the fixture.
    UrlOpener recordingOpener(bool browserStarts)
    {
        return [this, browserStarts](const QUrl &url) {
            opened.append(url);
            return browserStarts;
        };
    }
};

TEST_F(HelpManualTest, TheBuildTreeManualOpensInTheBrowser)
{
    const QString manual = ManualPath(QStringLiteral(TDL_BUILD_BIN_DIR));
    ASSERT_TRUE(QFile::exists(manual)) << manual.toStdString();

    ShowManual(manual, recordingOpener(true));
    EXPECT_EQ(opened, QList<QUrl> { QUrl::fromLocalFile(manual) });
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(HelpManualTest, WhatCannotBeOpenedIsShownWithTheManualsPlace)
{
    const QString manual = ManualPath(QStringLiteral(TDL_BUILD_BIN_DIR));
    ShowManual(manual, recordingOpener(false));
    // The shown text is the message, its number in parentheses and, on the next line, the manual's
    // path.
    ASSERT_EQ(prompts.shownTexts(), QStringList { QStringLiteral("message 8030(8030)\n") + manual });

    // The new folder is empty, so no manual exists at that path. The opener would report success,
    // yet opened stays empty: the missing file has to be noticed before the opener is called.
    QTemporaryDir elsewhere;
    const QString absent = ManualPath(elsewhere.path());
    opened.clear();
    ShowManual(absent, recordingOpener(true));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(prompts.shownTexts().last(), QStringLiteral("message 8031(8031)\n") + absent);
}

// xdg-open reports a desktop without a browser only by its exit status, some
// time after it started.
class DesktopBrowserTest : public HelpManualTest
{
protected:
    void SetUp() override
    {
        HelpManualTest::SetUp();
        ASSERT_TRUE(bin.isValid());
        savedPath = qgetenv("PATH");
        // The folder goes in front, so that this xdg-open is found before an installed one, and
        // the former PATH stays behind it for other programs.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        HelpManualTest::TearDown();
    }

    // An xdg-open that notes its argument and ends with exitStatus.
    void installXdgOpen(int exitStatus)
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // printf writes the argument without a line end, so openedArgument can be compared with
        // the encoded URL byte for byte.
        QTextStream(&script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << bin.filePath(QStringLiteral("opened"))
                             << "'\nexit " << exitStatus << "\n";
        // Closed before it is run, so that the whole script is in the file and the system does not
        // find it still open for writing.
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QByteArray openedArgument()
    {
        QFile opened(bin.filePath(QStringLiteral("opened")));
        // The result is empty both before the script has run and just after the shell has created
        // the file, so a test waits for it to become non-empty.
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }

    QTemporaryDir bin;
    QByteArray savedPath;
};

TEST_F(DesktopBrowserTest, XdgOpenGivingUpIsReportedWithTheManualsPlace)
{
    installXdgOpen(3);
    const QString manual = ManualPath(QStringLiteral(TDL_BUILD_BIN_DIR));
    // No opener is given, so the default one is used, which runs the xdg-open installed above.
    ShowManual(manual);
    // The exit status 3 arrives after ShowManual has returned, so the message is waited for, up to
    // 30 s.
    ASSERT_TRUE(WaitUntil([&] { return !prompts.shown.isEmpty(); }, 30000));
    EXPECT_EQ(prompts.shownTexts(), QStringList { QStringLiteral("message 8030(8030)\n") + manual });
    EXPECT_EQ(openedArgument(), QUrl::fromLocalFile(manual).toEncoded());
}

TEST_F(DesktopBrowserTest, XdgOpenThatOpensTheManualSaysNothing)
{
    installXdgOpen(0);
    ASSERT_TRUE(OpenInDesktopBrowser(QUrl::fromLocalFile(ManualPath(QStringLiteral(TDL_BUILD_BIN_DIR)))));
    ASSERT_TRUE(WaitUntil([&] { return !openedArgument().isEmpty(); }, 30000));
    WaitMilliseconds(200); // the exit status arrives after the script's last write
    EXPECT_TRUE(prompts.shown.isEmpty());
}

} // namespace
