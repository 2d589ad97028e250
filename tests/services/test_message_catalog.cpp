/*
 * Exercises the message catalog from three sides: parsing its lines, showing and asking its
 * messages, and loading its file. The parser tests need only byte strings. The two fixtures work
 * on the application state behind App(), which outlives a test, so they reset the program before
 * and after each one. Boxes go to ScriptedPrompts, which keeps them in shown and takes its answers
 * from messageAnswers, so an answer has to be appended before the question is asked.
 */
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

// For text that should be well formed throughout: a skipped line fails the test but the catalog is
// still returned, so the caller's own checks run as well. Text with a deliberate mistake has to go
// to MessageCatalog::parse directly.
MessageCatalog parsed(const QByteArray &text)
{
    MessageCatalog catalog = MessageCatalog::parse(text);
    EXPECT_TRUE(catalog.skippedLines().isEmpty()) << text.constData();
    return catalog;
}

TEST(MessageCatalogParse, InheritsStylesAndAcceptsNumberOnlyAndEmptyLines)
{
    // A missing style comes from the line before, not from the next lower number: 1300 takes 48
    // from 1104 across an empty line, and 1211 takes 35 from 1210. The text also mixes both line
    // endings and leaves the last line without one.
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

TEST(MessageCatalogParse, SkipsAMalformedLineAndKeepsTheOthers)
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
        const QByteArray text = QByteArray("513,fine,16\n") + line + "\n1300,after\n";
        const MessageCatalog catalog = MessageCatalog::parse(text);
        EXPECT_EQ(catalog.skippedLines(), QList<int> { 2 }) << line;
        EXPECT_EQ(catalog.text(513), "fine") << line;
        EXPECT_EQ(catalog.text(1300), "after") << line;
        EXPECT_EQ(catalog.style(1300), 16) << "a skipped line passes on no style: " << line;
        // Several of the bad lines have a readable number 1104 and a readable text, but a line
        // counts as a whole or not at all.
        EXPECT_TRUE(catalog.text(1104).isEmpty()) << line;
    }
    // The largest number and the largest style are still accepted; 65536 and 256 above are the
    // first values beyond them.
    EXPECT_EQ(parsed("65535,limit,255").style(65535), 255);
}

class ShowMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        // The order of the lines matters: 1300 takes style 48 from 1104, and both 1601 and 1105
        // have no text and take 36 from 1600.
        App().Catalog = parsed("6,overflow,16\n"
                               "700,hidden,255\n"
                               "1104,xyz,48\n"
                               "1300,text\n"
                               "1210,abc,35\n"
                               "1100,nothing to print,64\n"
                               "1600,sure?,36\n"
                               "1601\n"
                               "1105\n");
    }
    void TearDown() override { ResetProgramForTesting(); }

    ScriptedPrompts prompts;
};

TEST_F(ShowMessageTest, CriticalAndExclamationStylesAppendTheNumber)
{
    // The number is appended for 1104 and for 1300, which only inherited its 48; 1100 with style
    // 64 is shown with its text alone.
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

TEST_F(ShowMessageTest, QuestionsReturnTheOperatorsAnswerAndNothingElseCounts)
{
    // Only the three buttons a question can have count as answers. A result that fits none of them
    // becomes NotAsked, so a caller that tests for Yes cannot mistake it for consent.
    const std::pair<int, Answer> answers[] = {
        { MessageResult::Yes, Answer::Yes },
        { MessageResult::No, Answer::No },
        { MessageResult::Cancel, Answer::Cancel },
        { MessageResult::None, Answer::NotAsked }, // no box could be shown
        { MessageResult::Ok, Answer::NotAsked },
        { MessageResult::Ignore, Answer::NotAsked },
    };
    for (const auto &[result, answer] : answers) {
        prompts.messageAnswers.append(result);
        EXPECT_EQ(AskMessage(1210), answer) << result;
    }
    // value(0) gives an empty entry when nothing was shown, so the check fails instead of reading
    // past the list. A question carries no number behind its text.
    EXPECT_EQ(prompts.shown.value(0).prompt, "abc");
    EXPECT_EQ(prompts.shown.value(0).style, 35);
    EXPECT_EQ(ConsolePrompts().message(QStringLiteral("sure?"), 36, QString()), MessageResult::None)
        << "a verb has nobody to ask";
}

// Whatever the catalog does to a question, it is asked with its own buttons.
TEST_F(ShowMessageTest, QuestionsKeepTheirButtonsAndHaveTextsOfTheirOwn)
{
    // The text expected whenever the catalog has none for 1600.
    const QString builtIn
        = QStringLiteral("設定を機器に書き込み、手動収録データをクリアします。よろしいですか？");
    struct Case {
        const char *name;
        QByteArray line; // line 1600 of the catalog
        QString shown;
    } cases[] = {
        { "missing", "", builtIn },
        { "number only", "1600", builtIn },
        { "hidden", "1600,sure?,255", "sure?" },
        { "one button", "1600,sure?,48", "sure?" },
        { "three buttons", "1600,sure?,35", "sure?" },
    };
    for (const Case &c : cases) {
        // An empty line is not reported as skipped, so parsed() accepts the "missing" case too. In
        // the "number only" case 1600 inherits 16 from 513, which must not reach the question
        // either.
        App().Catalog = parsed("513,fine,16\n" + c.line);
        prompts.shown.clear();
        prompts.messageAnswers.append(MessageResult::Yes);
        EXPECT_EQ(AskMessage(1600), Answer::Yes) << c.name;
        ASSERT_EQ(prompts.shown.size(), 1) << c.name;
        EXPECT_EQ(prompts.shown[0].prompt, c.shown) << c.name;
        // The same style is expected in each case, even for 255, which keeps an ordinary message
        // from being shown at all: the caller still needs an answer.
        EXPECT_EQ(prompts.shown[0].style, MessageStyle::YesNo | MessageStyle::Question) << c.name;
    }
}

TEST(ScriptedPromptsTest, AQuestionWithoutAScriptedAnswerFailsTheTestAndNamesIt)
{
    // The macro wants exactly one failure, containing the given text. The inner comparison must
    // therefore hold: the unanswered question reports its failure and then returns Cancel.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            EXPECT_EQ(prompts.message(QStringLiteral("上書きしますか？"), MessageStyle::YesNoCancel, QString()),
                MessageResult::Cancel);
        },
        "A question without a scripted answer: \"上書きしますか？\"");
    // A box with nothing to choose needs no scripted answer and returns Ok.
    ScriptedPrompts prompts;
    EXPECT_EQ(prompts.message(QStringLiteral("done"), MessageStyle::Information, QString()), MessageResult::Ok);
}

TEST_F(ShowMessageTest, ShowsNothingForHiddenOrLowMessages)
{
    // The result 0 stands for "no box was shown", which the empty list at the end confirms for all
    // five calls.
    EXPECT_EQ(ShowMessage(700), 0); // style 255
    EXPECT_EQ(ShowMessage(6), 0); // runtime error below 513, even with a text
    EXPECT_EQ(ShowMessage(0), 0);
    EXPECT_EQ(ShowMessage(70000), 0); // beyond the catalog
    EXPECT_EQ(ShowMessage(1104, false), 0);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ShowMessageTest, AMessageWithoutATextStillShowsItsNumber)
{
    const QString missing = QStringLiteral("この番号のメッセージはメッセージファイルにありません。");
    EXPECT_EQ(ShowMessage(4242), MessageResult::Ok); // absent
    // The detail goes on a line of its own behind the number. 1105 inherited the style 36 of a
    // question, yet Ok comes back without a scripted answer.
    EXPECT_EQ(ShowMessageAbout(1105, QStringLiteral("/dev/ttyUSB0")), MessageResult::Ok); // number only
    EXPECT_EQ(prompts.shownTexts(), (QStringList { missing + "(4242)", missing + "(1105)\n/dev/ttyUSB0" }));
    EXPECT_EQ(prompts.shown.value(0).style, MessageStyle::Exclamation);
    EXPECT_EQ(MessageTextWithNumber(4242), missing + "(4242)");
}

class CatalogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramForTesting();
        // MessageCatalogPath() depends on this folder, so it is set before a test asks for the
        // path. INIT has to exist because opening a QFile for writing creates no directories.
        App().appDir = folder.path();
        QDir(folder.path()).mkpath(QStringLiteral("INIT"));
    }
    void TearDown() override { ResetProgramForTesting(); }

    // Replaces the whole file. The QFile closes when the function returns, so the bytes are on
    // disk before a test loads them. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void writeCatalog(const QByteArray &bytes)
    {
        QFile file(MessageCatalogPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
};

// A catalog with no message in it is no catalog: the window cannot start.
TEST_F(CatalogFileTest, MissingEmptyOrJunkCatalogShowsTheTwoMessagesAndFails)
{
    // nullopt stands for no file at all, unlike the empty one after it. The PNG header contains
    // zero bytes, so its length of 16 is given; otherwise it would end at the first of them.
    const std::optional<QByteArray> contents[] = { std::nullopt, QByteArray(), QByteArray("\r\n\n"),
        QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), QByteArray("abc,xyz\n1104,broken,300\n") };
    for (const std::optional<QByteArray> &content : contents) {
        prompts.shown.clear();
        // Removes what the previous round wrote, so that a round without content really has no
        // file.
        QFile::remove(MessageCatalogPath());
        if (content)
            writeCatalog(*content);

        EXPECT_FALSE(LoadMessageCatalog());
        ASSERT_EQ(prompts.shown.size(), 2);
        EXPECT_EQ(prompts.shown[0].prompt, "エラー情報取得時にエラーが発生しました！(65535)");
        EXPECT_EQ(prompts.shown[0].style & MessageStyle::IconMask, MessageStyle::Critical);
        EXPECT_EQ(prompts.shown[1].prompt, "処理を中止します！");
        EXPECT_EQ(prompts.shown[1].style, MessageStyle::Ok);
    }
}

TEST_F(CatalogFileTest, MalformedLinesAreSkippedAndToldOnce)
{
    writeCatalog("513,fine,16\n1104,broken,300\n\n1105,also,\n1106,kept,48\n");
    ASSERT_TRUE(LoadMessageCatalog());
    EXPECT_EQ(App().Catalog.text(513), "fine");
    EXPECT_EQ(App().Catalog.text(1106), "kept");
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(
        prompts.shown[0].prompt.startsWith(QStringLiteral("メッセージファイルに読み込めない行があります。")))
        << prompts.shown[0].prompt.toStdString();
    EXPECT_TRUE(
        prompts.shown[0].prompt.endsWith(QStringLiteral("(8120)\n") + MessageCatalogPath() + ": 2, 4 行目"))
        << prompts.shown[0].prompt.toStdString();

    prompts.shown.clear();
    // The loading for verbs reads the same file again and must also report all bad lines in a
    // single box.
    LoadMessageCatalogForVerbs();
    EXPECT_EQ(prompts.shown.size(), 1);
}

TEST_F(CatalogFileTest, VerbsGoOnWithoutACatalogAndSaySo)
{
    // No catalog was written in this test, so even the text of 8121 has to come from the program
    // itself.
    LoadMessageCatalogForVerbs();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].prompt,
        QStringLiteral("メッセージファイルを読み込めません。メッセージは番号だけで表示されます。(8121)\n")
            + MessageCatalogPath());
}

TEST_F(CatalogFileTest, ShippedCatalogDefinesEveryMessageWithTheButtonsItsCallerTests)
{
    QFile shipped(QStringLiteral(TDL_SOURCE_DIR "/resources/INIT/errmessage.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    ASSERT_TRUE(Cp932::decode(bytes).has_value()) << "the catalog is stored in CP932";
    // The shipped bytes are copied into the test's folder so that they pass through the same
    // loading as an installed catalog.
    writeCatalog(bytes);
    ASSERT_TRUE(LoadMessageCatalog());
    EXPECT_TRUE(prompts.shown.isEmpty());

    // This list is kept by hand: a number the program starts to use is checked only once it is
    // added here.
    QList<int> used = { 513, 516, 517, 518, 519, 520, 532, 533, 534, 540, 901, 902, 903, 910, 912, 913, 914,
        920, 921, 922, 999, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1199, 1201, 1210, 1300, 1310, 1410,
        8021, 8030, 8031, 65534, 65535 };
    for (int n = 1600; n <= 1609; ++n)
        used.append(n);
    for (int n = 8100; n <= 8108; ++n)
        used.append(n);
    used << 1220 << 8110 << 8120 << 8121;
    for (const int number : used) {
        EXPECT_FALSE(App().Catalog.text(number).isEmpty()) << number;
        EXPECT_NE(App().Catalog.style(number), MessageStyle::Hidden) << number;
    }
    const int yesNoCancelQuestion = MessageStyle::YesNoCancel | MessageStyle::Question;
    const int yesNoQuestion = MessageStyle::YesNo | MessageStyle::Question;
    const QHash<int, int> questions = { { 1210, yesNoCancelQuestion }, { 1310, yesNoCancelQuestion },
        { 1410, yesNoCancelQuestion }, { 1600, yesNoQuestion }, { 1601, yesNoQuestion },
        { 1602, yesNoQuestion }, { 1220, yesNoQuestion } };
    for (const int number : used) {
        // A number that is not in questions falls back to Ok, so the loop also proves that no
        // plain message offers a choice its caller would ignore.
        const int expectedButtons = questions.value(number, MessageStyle::Ok) & MessageStyle::ButtonMask;
        EXPECT_EQ(App().Catalog.style(number) & MessageStyle::ButtonMask, expectedButtons) << number;
        if (questions.contains(number)) {
            EXPECT_EQ(App().Catalog.style(number), questions[number]) << number;
        }
    }

    // The program's own texts are the shipped ones, so that a damaged line
    // changes nothing the operator reads.
    const auto asked = [&](int number) {
        // The question needs some answer; which one does not matter, since only the text is
        // compared.
        prompts.messageAnswers.append(MessageResult::No);
        (void)AskMessage(number);
        return prompts.shown.last().prompt;
    };
    for (const int number : questions.keys()) {
        const QString text = asked(number);
        // An empty text puts the entry in the state of a number-only line, so the second call must
        // fall back to the built-in text, which has to equal the shipped one read just before.
        App().Catalog.set(number, QString(), 0);
        EXPECT_EQ(asked(number), text) << number;
    }
    // These two are not questions, so their texts are compared through MessageTextWithNumber,
    // without a box.
    for (const int number : { 8120, 8121 }) {
        const QString text = MessageTextWithNumber(number);
        App().Catalog.set(number, QString(), 0);
        EXPECT_EQ(MessageTextWithNumber(number), text) << number;
    }
}

} // namespace
