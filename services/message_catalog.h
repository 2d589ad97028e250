#pragma once

// The message catalog "errmessage.dat": number, text and message-box style per
// line. Every user-visible error and most questions are shown through it.

#include "services/prompts.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class MessageCatalog
{
public:
    struct Entry {
        QString text;
        uint8_t style = 0;
    };

    // Parses the catalog text (CP932 bytes). A malformed line is skipped, so
    // that one damaged line costs only its own message, and its number
    // (counted from 1) is kept for a warning.
    static MessageCatalog parse(const QByteArray &bytes);

    QString text(int number) const { return m_entries.value(number).text; }
    uint8_t style(int number) const { return m_entries.value(number).style; }
    void set(int number, const QString &text, uint8_t style) { m_entries.insert(number, {text, style}); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<int> &skippedLines() const { return m_skippedLines; }

private:
    QHash<int, Entry> m_entries;
    QList<int> m_skippedLines;
};

// INIT/errmessage.dat of the application folder.
QString MessageCatalogPath();

// Replaces the program's catalog with the one in the file at path; false, with
// nothing shown and the catalog unchanged, when the file is missing, cannot be
// read or holds no message at all.
[[nodiscard]] bool ReadMessageCatalog(const QString &path);

// Reads INIT/errmessage.dat of the application folder into the program's
// catalog and warns once of the lines it skipped. When there is no catalog,
// shows the two fallback messages and returns false; the caller then ends
// the program.
[[nodiscard]] bool LoadMessageCatalog();

// The verbs' reading of the catalog: a missing catalog or skipped lines are
// told once through the current prompts (stderr), and the verb goes on.
void LoadMessageCatalogForVerbs();

// Shows message number with its catalog style; returns the message-box result,
// or 0 when nothing was shown (number 0 or below 513, style 255, show false).
// A number the catalog has no text for is still shown, with its number and a
// built-in text.
int ShowMessage(int number, bool show = true);

// Asks one of the program's questions (1210, 1220, 1310, 1410, 1600..1602)
// with the buttons its caller needs, whatever style the catalog gives it, and
// with a built-in text where the catalog has none.
[[nodiscard]] Answer AskMessage(int number);

// ShowMessage with the subject it concerns (a file, a device) on a line of its
// own after the text.
int ShowMessageAbout(int number, const QString &subject);

// The text of number (as ShowMessage finds it) followed by "(number)", for
// the headless verbs.
QString MessageTextWithNumber(int number);

// The handler at the top of a command: runs it, and shows the message of an
// AppError it raises (numbers below 513 stay silent). False when it raised one.
bool RunShowingErrors(const std::function<void()> &command);
