#pragma once

// The message catalog "errmessage.dat": number, text and message-box style per
// line. Every user-visible error and most questions are shown through it.

#include <QByteArray>
#include <QHash>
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

    // Parses the catalog text (CP932 bytes); nothing when a line is malformed.
    static std::optional<MessageCatalog> parse(const QByteArray &bytes);

    QString text(int number) const { return m_entries.value(number).text; }
    uint8_t style(int number) const { return m_entries.value(number).style; }
    void set(int number, const QString &text, uint8_t style) { m_entries.insert(number, {text, style}); }

private:
    QHash<int, Entry> m_entries;
};

// INIT/errmessage.dat of the application folder.
QString MessageCatalogPath();

// Replaces the program's catalog with the one in the file at path; false, with
// nothing shown and the catalog unchanged, when it is missing or malformed.
[[nodiscard]] bool ReadMessageCatalog(const QString &path);

// Reads INIT/errmessage.dat of the application folder into the program's
// catalog. On failure shows the two fallback messages and returns false; the
// caller then ends the program.
[[nodiscard]] bool LoadMessageCatalog();

// Shows message number with its catalog style; returns the message-box result,
// or 0 when nothing was shown (number 0 or below 513, no text, style 255, show false).
int ShowMessage(int number, bool show = true);

// ShowMessage with the subject it concerns (a file, a device) on a line of its
// own after the text.
int ShowMessageAbout(int number, const QString &subject);

// The catalog text of number followed by "(number)", for the headless verbs.
QString MessageTextWithNumber(int number);

// The handler at the top of a command: runs it, and shows the message of an
// AppError it raises (numbers below 513 stay silent). False when it raised one.
bool RunShowingErrors(const std::function<void()> &command);
