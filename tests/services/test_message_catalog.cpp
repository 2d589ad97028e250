#include "services/app_state.h"
#include "support/program_reset.h"
#include "services/message_catalog.h"
#include "core/cp932.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

MessageCatalog parsed(const QByteArray &text)
{
    const std::optional<MessageCatalog> catalog = MessageCatalog::parse(text);
    EXPECT_TRUE(catalog.has_value()) << text.constData();
    return catalog.value_or(MessageCatalog());
}

TEST(MessageCatalogParse, InheritsStylesAndAcceptsNumberOnlyAndEmptyLines)
{
    const MessageCatalog catalog = parsed("\r\n"
                                          "700,first\r\n"
                                          "1104,xyz,48\r\n"
                                          "\r\n"
                                          "1300,text\r\n"
                                          "1301\r\n"
                                          "1210,abc,35\n"
                                          "1211,last");
    EXPECT_EQ(catalog.style(700), 0); // before any line with a style
    EXPECT_EQ(catalog.text(700), "first");
    EXPECT_EQ(catalog.text(1104), "xyz");
    EXPECT_EQ(catalog.style(1300), 48);
    EXPECT_EQ(catalog.text(1301), "");
    EXPECT_EQ(catalog.style(1301), 48);
    EXPECT_EQ(catalog.style(1210), 35);
    EXPECT_EQ(catalog.text(1211), "last");
    EXPECT_EQ(catalog.style(1211), 35);
}

TEST(MessageCatalogParse, RejectsMalformedLines)
{
    const char *const malformed[] = {
        "abc,text,0", // not a number
        "65536,text,0", // number beyond 65535
        "-1,text,0", // negative number
        "1104,text,256", // style beyond a byte
        "1104,text,big", // style not a number
        "1104,a,b,48", // a comma inside the text moves the style
        "1104,text,", // style field present but empty
        "12x,text,0",
    };
    for (const char *line : malformed) {
        const QByteArray text = QByteArray("513,fine,16\n") + line + "\n";
        EXPECT_FALSE(MessageCatalog::parse(text).has_value()) << line;
    }
    EXPECT_TRUE(MessageCatalog::parse("65535,limit,255").has_value());
}

class ShowMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        App().Catalog = parsed("6,overflow,16\n"
                               "700,hidden,255\n"
                               "1104,xyz,48\n"
                               "1300,text\n"
                               "1210,abc,35\n"
                               "1100,nothing to print,64\n"
                               "1600,sure?,36\n"
                               "1601\n");
    }
    void TearDown() override { ResetProgramForTesting(); }

    ScriptedPrompts prompts;
};

TEST_F(ShowMessageTest, CriticalAndExclamationStylesAppendTheNumber)
{
    EXPECT_EQ(ShowMessage(1104), MessageResult::Ok);
    EXPECT_EQ(ShowMessage(1300), MessageResult::Ok);
    EXPECT_EQ(ShowMessage(1100), MessageResult::Ok);
    ASSERT_EQ(prompts.shown.size(), 3);
    EXPECT_EQ(prompts.shown[0].prompt, "xyz(1104)");
    EXPECT_EQ(prompts.shown[0].style, 48);
    EXPECT_EQ(prompts.shown[0].title, kApplicationTitle);
    EXPECT_EQ(prompts.shown[1].prompt, "text(1300)");
    EXPECT_EQ(prompts.shown[1].style, 48);
    EXPECT_EQ(prompts.shown[2].prompt, "nothing to print");
}

TEST_F(ShowMessageTest, QuestionsReturnTheOperatorsAnswer)
{
    prompts.messageAnswers.append(
        QList<int> { MessageResult::Yes, MessageResult::No, MessageResult::Cancel, MessageResult::No });
    EXPECT_EQ(ShowMessage(1210), MessageResult::Yes);
    EXPECT_EQ(ShowMessage(1210), MessageResult::No);
    EXPECT_EQ(ShowMessage(1210), MessageResult::Cancel);
    EXPECT_EQ(ShowMessage(1600), MessageResult::No);
    EXPECT_EQ(prompts.shown[0].prompt, "abc");
    EXPECT_EQ(prompts.shown[0].style, 35);
    EXPECT_EQ(prompts.shown[3].style, 36);
}

TEST(ScriptedPromptsTest, AQuestionWithoutAScriptedAnswerFailsTheTestAndNamesIt)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            EXPECT_EQ(prompts.message(QStringLiteral("上書きしますか？"), MessageStyle::YesNoCancel, QString()),
                MessageResult::Cancel);
        },
        "A question without a scripted answer: \"上書きしますか？\"");
    ScriptedPrompts prompts;
    EXPECT_EQ(prompts.message(QStringLiteral("done"), MessageStyle::Information, QString()), MessageResult::Ok);
}

TEST_F(ShowMessageTest, ShowsNothingForHiddenLowAbsentOrEmptyMessages)
{
    EXPECT_EQ(ShowMessage(700), 0); // style 255
    EXPECT_EQ(ShowMessage(6), 0); // runtime error below 513, even with a text
    EXPECT_EQ(ShowMessage(0), 0);
    EXPECT_EQ(ShowMessage(1601), 0); // number-only line: empty text
    EXPECT_EQ(ShowMessage(4242), 0); // absent
    EXPECT_EQ(ShowMessage(70000), 0); // beyond the catalog
    EXPECT_EQ(ShowMessage(1104, false), 0);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

class CatalogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        App().appDir = folder.path();
        QDir(folder.path()).mkpath(QStringLiteral("INIT"));
    }
    void TearDown() override { ResetProgramForTesting(); }

    void writeCatalog(const QByteArray &bytes)
    {
        QFile file(MessageCatalogPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
};

TEST_F(CatalogFileTest, BrokenOrMissingCatalogShowsTheTwoMessagesAndFails)
{
    for (const bool missing : { false, true }) {
        prompts.shown.clear();
        if (missing) {
            QFile::remove(MessageCatalogPath());
        } else {
            writeCatalog("513,fine,16\n1104,broken,300\n");
        }

        EXPECT_FALSE(LoadMessageCatalog());
        ASSERT_EQ(prompts.shown.size(), 2);
        EXPECT_EQ(prompts.shown[0].prompt, "エラー情報取得時にエラーが発生しました！(65535)");
        EXPECT_EQ(prompts.shown[0].style & MessageStyle::IconMask, MessageStyle::Critical);
        EXPECT_EQ(prompts.shown[1].prompt, "処理を中止します！");
        EXPECT_EQ(prompts.shown[1].style, MessageStyle::Ok);
        EXPECT_TRUE(App().Catalog.text(513).isEmpty()) << "nothing of a broken file is kept";
    }
}

TEST_F(CatalogFileTest, ShippedCatalogDefinesEveryMessageWithTheButtonsItsCallerTests)
{
    QFile shipped(QStringLiteral(TDL_SOURCE_DIR "/resources/INIT/errmessage.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    ASSERT_TRUE(Cp932::decode(bytes).has_value()) << "the catalog is stored in CP932";
    writeCatalog(bytes);
    ASSERT_TRUE(LoadMessageCatalog());
    EXPECT_TRUE(prompts.shown.isEmpty());

    QList<int> used = { 513, 516, 517, 518, 519, 520, 532, 533, 534, 540, 901, 902, 903, 910, 912, 913, 914,
        920, 921, 922, 999, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1199, 1201, 1210, 1300, 1310, 1410,
        8021, 8030, 8031, 65534, 65535 };
    for (int n = 1600; n <= 1609; ++n)
        used.append(n);
    for (int n = 8100; n <= 8108; ++n)
        used.append(n);
    used.append(8110);
    for (const int number : used) {
        EXPECT_FALSE(App().Catalog.text(number).isEmpty()) << number;
        EXPECT_NE(App().Catalog.style(number), MessageStyle::Hidden) << number;
    }
    const int yesNoCancelQuestion = MessageStyle::YesNoCancel | MessageStyle::Question;
    const int yesNoQuestion = MessageStyle::YesNo | MessageStyle::Question;
    const QHash<int, int> questions
        = { { 1210, yesNoCancelQuestion }, { 1310, yesNoCancelQuestion }, { 1410, yesNoCancelQuestion },
              { 1600, yesNoQuestion }, { 1601, yesNoQuestion }, { 1602, yesNoQuestion } };
    for (const int number : used) {
        const int expectedButtons = questions.value(number, MessageStyle::Ok) & MessageStyle::ButtonMask;
        EXPECT_EQ(App().Catalog.style(number) & MessageStyle::ButtonMask, expectedButtons) << number;
        if (questions.contains(number)) {
            EXPECT_EQ(App().Catalog.style(number), questions[number]) << number;
        }
    }
}

} // namespace
