#include "support/scripted_prompts.h"

#include <QFileInfo>
#include <QStringList>

ScriptedPrompts::ScriptedPrompts() { SetPrompts(this); }

ScriptedPrompts::~ScriptedPrompts() { SetPrompts(nullptr); }

static int firstButton(int style)
{
    switch (style & MessageStyle::ButtonMask) {
    case MessageStyle::AbortRetryIgnore: return MessageResult::Abort;
    case MessageStyle::YesNoCancel:
    case MessageStyle::YesNo: return MessageResult::Yes;
    case MessageStyle::RetryCancel: return MessageResult::Retry;
    default: return MessageResult::Ok;
    }
}

int ScriptedPrompts::message(const QString &prompt, int style, const QString &title)
{
    shown.append({prompt, style, title});
    return messageAnswers.isEmpty() ? firstButton(style) : messageAnswers.dequeue();
}

std::optional<QString> ScriptedPrompts::nextFile(const FileDialogRequest &request)
{
    fileRequests.append(request);
    if (fileAnswers.isEmpty())
        return std::nullopt;
    QString answer = fileAnswers.dequeue();
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

std::optional<QString> ScriptedPrompts::openFileName(const FileDialogRequest &request) { return nextFile(request); }

std::optional<FileChoice> ScriptedPrompts::saveFileName(const FileDialogRequest &request)
{
    const std::optional<QString> path = nextFile(request);
    if (!path)
        return std::nullopt;
    const QStringList filters = request.filter.split(QStringLiteral(";;"));
    if (!filterAnswers.isEmpty())
        return FileChoice { *path, filters.value(filterAnswers.dequeue()) };
    const QString pattern = QStringLiteral("*.") + QFileInfo(*path).suffix();
    for (const QString &filter : filters) {
        if (filter.contains(pattern, Qt::CaseInsensitive))
            return FileChoice { *path, filter };
    }
    return FileChoice { *path, filters.first() };
}

std::optional<int32_t> ScriptedPrompts::chooseColor(int32_t)
{
    if (colorAnswers.isEmpty() || colorAnswers.head() < 0) {
        if (!colorAnswers.isEmpty())
            colorAnswers.dequeue();
        return std::nullopt;
    }
    return colorAnswers.dequeue();
}

QStringList ScriptedPrompts::shownTexts() const
{
    QStringList texts;
    for (const Shown &s : shown)
        texts.append(s.prompt);
    return texts;
}
