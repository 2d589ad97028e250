/*
 * Answers the program's dialogs from queues: the constructor registers the object through
 * SetPrompts and the destructor passes null. Each dialog call records its request, then takes the
 * next answer, or a default when its queue is empty. Both file dialogs draw on one queue in
 * nextFile, so their answers must be queued in the order the dialogs open.
 */
#include "support/scripted_prompts.h"

#include <QFileInfo>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

ScriptedPrompts::ScriptedPrompts() { SetPrompts(this); }

ScriptedPrompts::~ScriptedPrompts() { SetPrompts(nullptr); }

namespace {

// Fails the running test, whether GoogleTest or Qt Test runs it.
void failTest(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Null outside a Qt Test run, which leaves GoogleTest to take the failure.
    if (QTest::currentTestFunction())
        QTest::qFail(bytes.constData(), __FILE__, __LINE__);
    else
        ADD_FAILURE() << bytes.constData();
}

} // namespace

int ScriptedPrompts::message(const QString &prompt, int style, const QString &title)
{
    shown.append({ prompt, style, title });
    if (!messageAnswers.isEmpty())
        return messageAnswers.dequeue();
    if ((style & MessageStyle::ButtonMask) != MessageStyle::Ok)
        failTest(
            QStringLiteral("A question without a scripted answer: \"%1\" (title \"%2\")").arg(prompt, title));
    return CancellingButton(style);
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
    // A cancelled dialog has returned by now and uses up no filter answer; an index outside the
    // list gives an empty filter.
    if (!filterAnswers.isEmpty())
        return FileChoice { *path, filters.value(filterAnswers.dequeue()) };
    // For "plot.PNG" the pattern "*.PNG" finds "Images (*.png)", as case is ignored.
    const QString pattern = QStringLiteral("*.") + QFileInfo(*path).suffix();
    for (const QString &filter : filters) {
        if (filter.contains(pattern, Qt::CaseInsensitive))
            return FileChoice { *path, filter };
    }
    return FileChoice { *path, filters.first() };
}

std::optional<int32_t> ScriptedPrompts::chooseColor(int32_t initial)
{
    colorRequests << initial;
    // A negative answer leaves the queue too, so the next dialog gets the one after it.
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
