/*
 * Turns prompt requests into Qt dialogs and their answers back into plain values. A message box is
 * assembled from a style number whose button bits pick a row of prepared buttons and whose icon
 * bits pick the picture; the pressed button is then looked up to find its result code. The file
 * and colour dialogs answer with an empty optional when the operator cancels. No state is kept
 * between calls, and each call blocks until its dialog closes.
 */
#include "services/widget_prompts.h"

#include "services/bgr_color.h"
#include "services/localized_file_list.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Ties the code a caller gets back to a button's caption and Qt role. The & in a caption makes the
// next letter its Alt shortcut, so the Retry button answers to Alt+R; buttons on one box need
// different letters.
struct ButtonSpec {
    int result;
    QString text;
    QMessageBox::ButtonRole role;
};

const ButtonSpec kOk { MessageResult::Ok, QStringLiteral("OK"), QMessageBox::AcceptRole };
const ButtonSpec kCancel { MessageResult::Cancel, QStringLiteral("キャンセル"), QMessageBox::RejectRole };
const ButtonSpec kAbort { MessageResult::Abort, QStringLiteral("中止(&A)"), QMessageBox::RejectRole };
const ButtonSpec kRetry { MessageResult::Retry, QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole };
const ButtonSpec kIgnore { MessageResult::Ignore, QStringLiteral("無視(&I)"), QMessageBox::AcceptRole };
const ButtonSpec kYes { MessageResult::Yes, QStringLiteral("はい(&Y)"), QMessageBox::YesRole };
const ButtonSpec kNo { MessageResult::No, QStringLiteral("いいえ(&N)"), QMessageBox::NoRole };

// The buttons of a style in their order on the box; the first is the default.
QList<ButtonSpec> buttonsOf(int style)
{
    // The mask drops the icon bits, so YesNo combined with Question still picks the YesNo row.
    // Plain Ok and unlisted values both reach default, so the list is never empty.
    switch (style & MessageStyle::ButtonMask) {
    case MessageStyle::OkCancel:
        return { kOk, kCancel };
    case MessageStyle::AbortRetryIgnore:
        return { kAbort, kRetry, kIgnore };
    case MessageStyle::YesNoCancel:
        return { kYes, kNo, kCancel };
    case MessageStyle::YesNo:
        return { kYes, kNo };
    case MessageStyle::RetryCancel:
        return { kRetry, kCancel };
    default:
        return { kOk };
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & MessageStyle::IconMask) {
    case MessageStyle::Critical:
        return QMessageBox::Critical;
    case MessageStyle::Question:
        return QMessageBox::Question;
    case MessageStyle::Exclamation:
        return QMessageBox::Warning;
    case MessageStyle::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The key Escape and the close box answer with Cancel where there is one, OK on
// a box with only OK, and not at all where neither is offered.
int escapeResult(int style)
{
    switch (style & MessageStyle::ButtonMask) {
    case MessageStyle::Ok:
        return MessageResult::Ok;
    case MessageStyle::OkCancel:
    case MessageStyle::YesNoCancel:
    case MessageStyle::RetryCancel:
        return MessageResult::Cancel;
    default:
        return MessageResult::None;
    }
}

// Joins folder and name into the path the dialog starts from: folder "C:/data" and name "a.txt"
// give "C:/data/a.txt". With one of them empty the other is used alone; a name that is already
// absolute comes out unchanged.
QString initialPath(const FileDialogRequest &request)
{
    if (request.fileName.isEmpty())
        return request.folder;
    return request.folder.isEmpty() ? request.fileName : QDir(request.folder).filePath(request.fileName);
}

std::optional<QString> chosen(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

// Boxes and dialogs belong over the window the operator works in; when none
// has the focus (another program has it, or the desktop has not given it
// yet) over the program's main window rather than the middle of the screen.
QWidget *dialogParent()
{
    // A modal dialog goes first because it blocks input to the windows beneath it, and a new box
    // has to open above it.
    if (QWidget *active = QApplication::activeModalWidget())
        return active;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList topLevel = QApplication::topLevelWidgets();
    const auto mainWindow = std::find_if(topLevel.begin(), topLevel.end(), [](const QWidget *widget) {
        // A hidden main window is passed over, since it gives a box no place on the screen.
        // Without a visible one the parent is null and the dialog stands alone.
        return qobject_cast<const QMainWindow *>(widget) && widget->isVisible();
    });
    return mainWindow == topLevel.end() ? nullptr : *mainWindow;
}

} // namespace

int WidgetPrompts::message(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(iconOf(style), title.isEmpty() ? kApplicationTitle : title, prompt, QMessageBox::NoButton,
        dialogParent());
    QList<std::pair<QAbstractButton *, int>> results;
    for (const ButtonSpec &spec : buttonsOf(style)) {
        // The box owns its buttons, so the pointers in results are good only while box exists.
        QPushButton *button = box.addButton(spec.text, spec.role);
        results.append({ button, spec.result });
        if (results.size() == 1)
            box.setDefaultButton(button);
        if (spec.result == escapeResult(style))
            box.setEscapeButton(button);
    }
    box.exec();
    // With buttons of its own the box returns no usable code from exec(), so the answer is found
    // by comparing the clicked button's pointer.
    for (const auto &[button, result] : results) {
        if (box.clickedButton() == button)
            return result;
    }
    return escapeResult(style);
}

std::optional<QString> WidgetPrompts::openFileName(const FileDialogRequest &request)
{
    QFileDialog dialog(dialogParent(), request.title, initialPath(request), request.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    LocalizeFileList(dialog);
    // Cancelling and an empty selection are treated alike, which also guards the first() below.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return chosen(dialog.selectedFiles().first());
}

std::optional<FileChoice> WidgetPrompts::saveFileName(const FileDialogRequest &request)
{
    QFileDialog dialog(dialogParent(), request.title, initialPath(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative one, hence the inversion: confirmOverwrite true leaves it off,
    // and the dialog asks before an existing file is accepted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    LocalizeFileList(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileChoice { dialog.selectedFiles().first(), dialog.selectedNameFilter() };
}

std::optional<int32_t> WidgetPrompts::chooseColor(int32_t initial)
{
    const QColor color = QColorDialog::getColor(ColorFromBgr(initial), dialogParent());
    // An invalid colour is how the Qt dialog reports Cancel. Black is a valid choice with the
    // value 0, so callers must test the optional and not the number.
    if (!color.isValid())
        return std::nullopt;
    return BgrFromColor(color);
}
