#pragma once

// Prompts that answer from a script and record what was shown, so that no test
// ever blocks on a modal box. Installed for the lifetime of the object.

#include "services/prompts.h"

#include <QList>
#include <QQueue>
#include <QString>

class ScriptedPrompts : public Prompts
{
public:
    struct Shown {
        QString prompt;
        int style = 0;
        QString title;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // Answers for the next message boxes, in order. When the script runs out, a
    // box with one button is answered OK; a question (more buttons) fails the
    // running test, naming the question, and is answered with its cancelling button.
    QQueue<int> messageAnswers;
    // Answers for the next file dialogs, in order; an empty text cancels. When
    // the script runs out the dialog is cancelled.
    QQueue<QString> fileAnswers;
    // The filters (index into the request's list) chosen in the next save
    // dialogs. When the script runs out: the filter whose pattern the answered
    // path's extension matches, else the first.
    QQueue<int> filterAnswers;
    // Answers for the next colour dialogs; a negative value cancels.
    QQueue<int32_t> colorAnswers;

    QList<Shown> shown;
    QList<FileDialogRequest> fileRequests;
    // The colours the colour dialogs opened at.
    QList<int32_t> colorRequests;

    int message(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> openFileName(const FileDialogRequest &request) override;
    std::optional<FileChoice> saveFileName(const FileDialogRequest &request) override;
    std::optional<int32_t> chooseColor(int32_t initial) override;

    // The prompts shown so far, texts only.
    QStringList shownTexts() const;

private:
    std::optional<QString> nextFile(const FileDialogRequest &request);
};
