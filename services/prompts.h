#pragma once

// Every message box, file dialog and colour dialog of the program goes through
// one Prompts object, so that tests can answer them without a modal window.

#include <QString>

#include <cstdint>
#include <optional>

// Button-and-icon codes of a standard message box (the styles of the message catalog).
namespace MessageStyle {
inline constexpr int Ok = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int ButtonMask = 0x0F;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int IconMask = 0x70;
inline constexpr int Hidden = 255;  // a catalog style that is never shown
} // namespace MessageStyle

// Standard message-box results.
namespace MessageResult {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MessageResult

// The application title shown on message boxes without a title of their own.
inline const QString kApplicationTitle = QStringLiteral("TEMPVISTA");

struct FileDialogRequest {
    QString title;
    QString filter;          // Qt filter text, e.g. "ロガーデータ (*.LX1);;CSV (*.csv)"
    QString folder;          // initial folder
    QString fileName;        // initial file name
    bool confirmOverwrite = false;
};

// What the operator chose in a save dialog: the path as typed or picked, and
// the filter that was selected (one of the request's, as written there).
struct FileChoice {
    QString path;
    QString filter;
};

class Prompts
{
public:
    virtual ~Prompts() = default;
    // Shows a message box with the style's buttons and icon; returns a MessageResult.
    virtual int message(const QString &prompt, int style, const QString &title) = 0;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<QString> openFileName(const FileDialogRequest &request) = 0;
    virtual std::optional<FileChoice> saveFileName(const FileDialogRequest &request) = 0;
    // The chosen colour as 0x00BBGGRR, or nothing when cancelled.
    virtual std::optional<int32_t> chooseColor(int32_t initial) = 0;
};

// The program-wide prompts; ConsolePrompts until the windows install theirs.
Prompts &CurrentPrompts();
// Installs prompts (not owned); nullptr restores the console prompts.
void SetPrompts(Prompts *prompts);

// The answer that changes nothing: Cancel, No or Abort (OK for a box with one button).
int CancellingButton(int style);

// The operator's answer to a question. Only Yes consents to a write and only
// No lets data go unsaved; NotAsked (no box could be shown, or it was closed
// without a button) changes nothing, as Cancel does.
enum class Answer { Yes, No, Cancel, NotAsked };

// Shows question with the buttons and icon of style through the current prompts.
[[nodiscard]] Answer Ask(const QString &question, int style);

// Prompts for the headless verbs: messages go to stderr; a question is not
// answered (there is no operator to ask) and dialogs are cancelled.
class ConsolePrompts : public Prompts
{
public:
    int message(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> openFileName(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<FileChoice> saveFileName(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<int32_t> chooseColor(int32_t) override { return std::nullopt; }
};
