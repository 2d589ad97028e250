/*
 * Turns CP932 lines of number, text and style into the lookup table held in App().Catalog, and
 * shows messages and questions from it through the current prompts. Loading parses the whole file
 * into a separate catalog, which replaces the shared one only if it holds an entry. Showing a
 * number looks in that catalog first and in the built-in table second, so wording from the file
 * appears only after a load. Questions take at most their wording from the file; their buttons
 * come from the built-in table.
 */
#include "services/message_catalog.h"

#include "services/app_state.h"
#include "services/prompts.h"
#include "core/cp932.h"
#include "core/error.h"
#include "core/message_numbers.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kHighestStyle = 255;
constexpr int kQuestion = MessageStyle::YesNo | MessageStyle::Question;
constexpr int kQuestionWithCancel = MessageStyle::YesNoCancel | MessageStyle::Question;
constexpr int kWarning = MessageStyle::Exclamation;
constexpr qsizetype kLinesListed = 10; // a file of junk would otherwise fill the box

const QString kCatalogFileName = QStringLiteral("errmessage.dat");
const QString kLoadFailureText = QStringLiteral("エラー情報取得時にエラーが発生しました！");
const QString kAbortText = QStringLiteral("処理を中止します！");
const QString kMissingText = QStringLiteral("この番号のメッセージはメッセージファイルにありません。");

struct BuiltInMessage {
    int number;
    QStringView text;
    int style;
};

// The questions, with the buttons their callers need, and the catalog's own
// warnings: a damaged catalog must not take away the operator's say over a
// write or over unsaved data, nor hide that it is damaged.
constexpr BuiltInMessage kBuiltIn[] = {
    { MessageNumber::MonitorUnsaved, u"モニタデータが保存されていません。保存しますか？",
        kQuestionWithCancel },
    { MessageNumber::MonitorRecoverQuestion,
        u"前回のモニタで保存されていないデータが残っています。復元して表示しますか？"
        u"（「いいえ」を選ぶとデータは削除されます）",
        kQuestion },
    { MessageNumber::ManualUnsaved, u"手動収録データが保存されていません。保存しますか？",
        kQuestionWithCancel },
    { MessageNumber::LoggedUnsaved, u"自動収録データが保存されていません。保存しますか？",
        kQuestionWithCancel },
    { MessageNumber::ConfirmGeneralAndClear,
        u"設定を機器に書き込み、手動収録データをクリアします。よろしいですか？", kQuestion },
    { MessageNumber::ConfirmWrite, u"設定を機器に書き込みます。よろしいですか？", kQuestion },
    { MessageNumber::ConfirmAllAndClear,
        u"全ての設定を機器に書き込み、手動収録データをクリアします。よろしいですか？", kQuestion },
    { MessageNumber::CatalogLinesSkipped,
        u"メッセージファイルに読み込めない行があります。その行のメッセージは番号だけで表示されます。",
        kWarning },
    { MessageNumber::CatalogMissing,
        u"メッセージファイルを読み込めません。メッセージは番号だけで表示されます。", kWarning },
};

const BuiltInMessage *builtInMessage(int number)
{
    const auto found = std::find_if(std::begin(kBuiltIn), std::end(kBuiltIn),
        [number](const BuiltInMessage &message) { return message.number == number; });
    return found == std::end(kBuiltIn) ? nullptr : found;
}

// A decimal field within 0..highest, spaces around it allowed; nothing otherwise.
std::optional<int> numberField(const QString &field, int highest)
{
    bool ok = false;
    const QString digits = field.trimmed();
    const int value = digits.toInt(&ok, 10);
    // toInt alone would accept a sign, so "+5" or "-5" has to be rejected here; this also keeps
    // the value from being negative. A number too large for int leaves ok false.
    const bool onlyDigits = !digits.isEmpty()
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !onlyDigits || value > highest)
        return std::nullopt;
    return value;
}

struct CatalogLine {
    int number;
    QString text;
    std::optional<uint8_t> style; // a line without one takes the previous line's
};

// "1210,Text,48" gives number 1210 with style 48, and "1210,Text" gives no style. A comma inside
// the text shifts the fields: in "1210,a,b" the "b" is read as a style, which rejects the line.
std::optional<CatalogLine> parseLine(const QString &line)
{
    const QStringList fields = line.split(u',');
    const std::optional<int> number = numberField(fields[0], MessageNumber::Highest);
    if (!number)
        return std::nullopt;
    // split returns at least one field, but the second may be absent; value(1) then gives an empty
    // text, which textOf treats as no text.
    CatalogLine parsed { *number, fields.value(1), std::nullopt };
    if (fields.size() > 2) {
        const std::optional<int> style = numberField(fields[2], kHighestStyle);
        if (!style)
            return std::nullopt;
        // numberField has limited the style to 255, so the cast loses nothing.
        parsed.style = uint8_t(*style);
    }
    return parsed;
}

// The critical icon's bit, which the exclamation icon's code contains too.
bool appendsNumber(int style)
{
    // Exclamation is 48 = 32 + 16, so 48 & 16 is 16 and warnings get the number too; Question (32)
    // and Information (64) give 0.
    return (style & MessageStyle::Critical) != 0;
}

// The catalog's text, else the program's own, else a text that at least
// tells the number.
QString textOf(int number)
{
    const QString text = App().Catalog.text(number);
    if (!text.isEmpty())
        return text;
    if (const BuiltInMessage *builtIn = builtInMessage(number))
        return builtIn->text.toString();
    return kMissingText;
}

// A style that shows a message: the catalog's where it has the text, else
// the built-in one, else a warning (which shows the number).
int shownStyle(int number)
{
    // Tests the same condition as textOf, so that text and style come from the same source.
    if (!App().Catalog.text(number).isEmpty())
        return App().Catalog.style(number);
    const BuiltInMessage *builtIn = builtInMessage(number);
    return builtIn ? builtIn->style : kWarning;
}

// "3, 7, 12 行目", the first few only.
QString lineList(const QList<int> &lines)
{
    QStringList numbers;
    // first(n) requires n to be no larger than the list, hence the min. With 12 skipped lines, ten
    // numbers are listed and the ellipsis follows.
    for (const int line : lines.first(std::min(lines.size(), kLinesListed)))
        numbers << QString::number(line);
    const QString more = lines.size() > kLinesListed ? QStringLiteral(" …") : QString();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" 行目") + more;
}

void warnOfSkippedLines()
{
    const QList<int> &lines = App().Catalog.skippedLines();
    if (!lines.isEmpty())
        ShowMessageAbout(MessageNumber::CatalogLinesSkipped,
            MessageCatalogPath() + QStringLiteral(": ") + lineList(lines));
}

} // namespace

MessageCatalog MessageCatalog::parse(const QByteArray &bytes)
{
    MessageCatalog catalog;
    uint8_t style = 0;
    const QStringList lines = Cp932::decodeLossy(bytes).split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line = lines[index];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<CatalogLine> parsed = parseLine(line);
        if (!parsed) {
            // index also advances over blank lines, so the number matches the line seen in a text
            // editor.
            catalog.m_skippedLines.append(int(index + 1));
            continue;
        }
        // Styles 48, none, 16 on successive lines give 48, 48, 16; before the first style it is 0,
        // a plain OK box. A skipped line leaves the inherited style alone. When a number occurs
        // twice, the later line replaces the earlier one.
        style = parsed->style.value_or(style);
        catalog.set(parsed->number, parsed->text, style);
    }
    return catalog;
}

QString MessageCatalogPath()
{
    return App().initDir() + u'/' + kCatalogFileName;
}

bool ReadMessageCatalog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Parsed into a local catalog first, so that a file without a usable line leaves the current
    // messages in place.
    MessageCatalog catalog = MessageCatalog::parse(file.readAll());
    if (catalog.isEmpty())
        return false;
    App().Catalog = std::move(catalog);
    return true;
}

bool LoadMessageCatalog()
{
    if (ReadMessageCatalog(MessageCatalogPath())) {
        warnOfSkippedLines();
        return true;
    }
    App().Catalog = MessageCatalog();
    // ShowMessage looks its text up in the shared catalog, so this entry must be set before the
    // call. The Critical style also makes the number appear after the text.
    App().Catalog.set(MessageNumber::CatalogUnreadable, kLoadFailureText, MessageStyle::Critical);
    ShowMessage(MessageNumber::CatalogUnreadable);
    CurrentPrompts().message(kAbortText, MessageStyle::Ok, kApplicationTitle);
    return false;
}

void LoadMessageCatalogForVerbs()
{
    if (ReadMessageCatalog(MessageCatalogPath()))
        warnOfSkippedLines();
    else
        ShowMessageAbout(MessageNumber::CatalogMissing, MessageCatalogPath());
}

int ShowMessage(int number, bool show)
{
    if (!show)
        return MessageResult::None;
    return ShowMessageAbout(number, QString());
}

int ShowMessageAbout(int number, const QString &subject)
{
    // Number 0, which RunShowingErrors passes on after a command that succeeded, stops here.
    if (number < MessageNumber::LowestShown || number > MessageNumber::Highest)
        return MessageResult::None;
    const int style = shownStyle(number);
    // Must come before the box is built: Hidden has all the button and icon bits set, so the code
    // below would take it for a style to show.
    if (style == MessageStyle::Hidden)
        return MessageResult::None;
    QString prompt = appendsNumber(style) ? MessageTextWithNumber(number) : textOf(number);
    if (!subject.isEmpty())
        prompt += u'\n' + subject;
    return CurrentPrompts().message(prompt, style, kApplicationTitle);
}

Answer AskMessage(int number)
{
    const BuiltInMessage *question = builtInMessage(number);
    // The assertion stops a debug build when the number is unknown or its box has only an OK
    // button. Release builds drop it, so the null check below is still needed before style is
    // read.
    Q_ASSERT(question && (question->style & MessageStyle::ButtonMask) != MessageStyle::Ok);
    if (!question)
        return Answer::NotAsked; // not a question: there is nothing to consent to
    return Ask(textOf(number), question->style);
}

QString MessageTextWithNumber(int number)
{
    return textOf(number) + u'(' + QString::number(number) + u')';
}

bool RunShowingErrors(const std::function<void()> &command)
{
    // ErrorNumberOf runs the command here; a result of 0 counts as success. An error too low to be
    // shown still makes this return false.
    const int number = ErrorNumberOf(command);
    ShowMessage(number);
    return number == 0;
}
