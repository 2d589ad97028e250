/*
 * Holds the one program-wide Prompts pointer and translates message-box results into answers,
 * falling back to stderr output while nothing is installed.
 */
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
    // Only the pointer is kept, so the installed object must outlive its use or be replaced first.
    g_installed = prompts;
}

int CancellingButton(int style)
{
    // The mask removes the icon: YesNo with Question is 36, and 36 & 15 is 4, which gives No.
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

Answer Ask(const QString &question, int style)
{
    switch (CurrentPrompts().message(question, style, kApplicationTitle)) {
    case MessageResult::Yes:
        return Answer::Yes;
    case MessageResult::No:
        return Answer::No;
    case MessageResult::Cancel:
        return Answer::Cancel;
    default:
        // OK and None both land here, so a box without a real choice never counts as consent.
        return Answer::NotAsked;
    }
}

int ConsolePrompts::message(const QString &prompt, int style, const QString &title)
{
    QTextStream err(stderr);
    if (!title.isEmpty() && title != kApplicationTitle)
        err << title << ": ";
    err << prompt << Qt::endl;
    return (style & MessageStyle::ButtonMask) == MessageStyle::Ok ? MessageResult::Ok : MessageResult::None;
}
