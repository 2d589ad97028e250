#include "services/message_catalog.h"

#include "services/app_state.h"
#include "services/prompts.h"
#include "core/cp932.h"
#include "core/error.h"
#include "core/message_numbers.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr int kHighestStyle = 255;

const QString kCatalogFileName = QStringLiteral("errmessage.dat");
const QString kLoadFailureText = QStringLiteral("エラー情報取得時にエラーが発生しました！");
const QString kAbortText = QStringLiteral("処理を中止します！");

// A decimal field within 0..highest, spaces around it allowed; nothing otherwise.
std::optional<int> numberField(const QString &field, int highest)
{
    bool ok = false;
    const QString digits = field.trimmed();
    const int value = digits.toInt(&ok, 10);
    const bool onlyDigits = !digits.isEmpty()
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !onlyDigits || value > highest)
        return std::nullopt;
    return value;
}

// The critical icon's bit, which the exclamation icon's code contains too.
bool appendsNumber(int style)
{
    return (style & MessageStyle::Critical) != 0;
}

} // namespace

std::optional<MessageCatalog> MessageCatalog::parse(const QByteArray &bytes)
{
    MessageCatalog catalog;
    uint8_t style = 0;
    const QStringList lines = Cp932::decodeLossy(bytes).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u',');
        const std::optional<int> number = numberField(fields[0], MessageNumber::Highest);
        if (!number)
            return std::nullopt;
        if (fields.size() > 2) {
            const std::optional<int> lineStyle = numberField(fields[2], kHighestStyle);
            if (!lineStyle)
                return std::nullopt;
            style = uint8_t(*lineStyle);
        }
        catalog.set(*number, fields.size() > 1 ? fields[1] : QString(), style);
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
    std::optional<MessageCatalog> catalog = MessageCatalog::parse(file.readAll());
    if (!catalog)
        return false;
    App().Catalog = std::move(*catalog);
    return true;
}

bool LoadMessageCatalog()
{
    if (ReadMessageCatalog(MessageCatalogPath()))
        return true;
    App().Catalog = MessageCatalog();
    App().Catalog.set(MessageNumber::CatalogUnreadable, kLoadFailureText, MessageStyle::Critical);
    ShowMessage(MessageNumber::CatalogUnreadable);
    CurrentPrompts().message(kAbortText, MessageStyle::Ok, kApplicationTitle);
    return false;
}

int ShowMessage(int number, bool show)
{
    if (!show)
        return MessageResult::None;
    return ShowMessageAbout(number, QString());
}

int ShowMessageAbout(int number, const QString &subject)
{
    if (number < MessageNumber::LowestShown || number > MessageNumber::Highest)
        return MessageResult::None;
    const QString text = App().Catalog.text(number);
    const int style = App().Catalog.style(number);
    if (text.isEmpty() || style == MessageStyle::Hidden)
        return MessageResult::None;
    QString prompt = appendsNumber(style) ? MessageTextWithNumber(number) : text;
    if (!subject.isEmpty())
        prompt += u'\n' + subject;
    return CurrentPrompts().message(prompt, style, kApplicationTitle);
}

QString MessageTextWithNumber(int number)
{
    return App().Catalog.text(number) + u'(' + QString::number(number) + u')';
}

bool RunShowingErrors(const std::function<void()> &command)
{
    const int number = ErrorNumberOf(command);
    ShowMessage(number);
    return number == 0;
}
