#include "support/scripted_prompts.h"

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

std::optional<QString> ScriptedPrompts::saveFileName(const FileDialogRequest &request) { return nextFile(request); }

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
