// The Help command's manual: found from the program's folder (the build tree
// here), opened in the browser, and a message naming it when it cannot be.

#include "app/help_manual.h"
#include "services/app_state.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class HelpManualTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        for (int number : { HelpMessage::BrowserUnavailable, HelpMessage::ManualMissing })
            App().Catalog.set(number, QStringLiteral("message %1").arg(number), MessageStyle::Exclamation);
    }
    void TearDown() override { ResetProgramForTesting(); }

    ScriptedPrompts prompts;
    QList<QUrl> opened;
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
    ASSERT_EQ(prompts.shownTexts(), QStringList { QStringLiteral("message 8030(8030)\n") + manual });

    QTemporaryDir elsewhere;
    const QString absent = ManualPath(elsewhere.path());
    opened.clear();
    ShowManual(absent, recordingOpener(true));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(prompts.shownTexts().last(), QStringLiteral("message 8031(8031)\n") + absent);
}

} // namespace
