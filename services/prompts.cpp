#include "services/prompts.h"

#include <QTextStream>

#include <cstdio>

namespace {

ConsolePrompts &consolePrompts()
{
    static ConsolePrompts prompts;
    return prompts;
}

Prompts *g_installed = nullptr;

} // namespace

Prompts &CurrentPrompts()
{
    return g_installed ? *g_installed : consolePrompts();
}

void SetPrompts(Prompts *prompts)
{
    g_installed = prompts;
}

int CancellingButton(int style)
{
    switch (style & MessageStyle::ButtonMask) {
    case MessageStyle::OkCancel:
    case MessageStyle::YesNoCancel:
    case MessageStyle::RetryCancel:
        return MessageResult::Cancel;
    case MessageStyle::YesNo:
        return MessageResult::No;
    case MessageStyle::AbortRetryIgnore:
        return MessageResult::Abort;
    default:
        return MessageResult::Ok;
    }
}

int ConsolePrompts::message(const QString &prompt, int style, const QString &title)
{
    QTextStream err(stderr);
    if (!title.isEmpty() && title != kApplicationTitle)
        err << title << ": ";
    err << prompt << Qt::endl;
    return CancellingButton(style);
}
