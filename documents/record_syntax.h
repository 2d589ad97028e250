#pragma once

// The record syntax of the data files' plain text: comma-separated fields,
// records ending with CR LF, texts between double quotes, flags and date-times
// between "#" signs, numbers as decimal text. CP932 bytes.

#include "core/date_time.h"
#include "core/graph_settings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

// The text does not match the layout being read, or a value cannot be written.
class DataTextError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class RecordWriter
{
public:
    // Texts containing a double quote or a line break, or a character without
    // a CP932 code, cannot be read back: the writer refuses them.
    void text(const QString &value);
    void integer(qint64 value);
    // Written so that it reads back to the same value; NaN and infinity refused.
    void number(double value);
    void flag(bool value);
    void dateTime(DateTime value);
    // A number, or nothing between the commas when unset.
    void optionalNumber(const OptionalMargin &value);
    void endRecord();

    // Raw bytes appended as they stand (plain CSV lines).
    void appendRaw(const QByteArray &bytes) { m_bytes += bytes; }

    const QByteArray &bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    void beginField();
    QByteArray m_bytes;
    bool m_atRecordStart = true;
};

// Reads fields in order; commas and line ends alike separate them. Every
// mismatch throws DataTextError.
class RecordReader
{
public:
    explicit RecordReader(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }

    QString text();
    int32_t integer();
    double number();
    bool flag();
    DateTime dateTime();
    OptionalMargin optionalNumber();
    // Throws DataTextError unless only spaces and line ends are left: fields
    // after the layout mean the text is not the layout that was read.
    void expectEnd();

private:
    enum class FieldKind { Quoted, Hashed, Bare };
    struct Field {
        FieldKind kind;
        QByteArray content;
    };
    Field nextField();
    QByteArray bareField(FieldKind expectedKind, const char *what);
    void skipSpaces();
    void consumeSeparator();

    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// The shortest decimal text of a number that reads back to it (at most 15
// significant digits when they suffice).
QByteArray NumberText(double value);
// The text of a date-time between "#" signs, as the reader accepts it.
QByteArray DateTimeText(DateTime value);
// Parses "yyyy-mm-dd", "hh:mm:ss" or "yyyy-mm-dd hh:mm:ss" ('/' accepted for '-').
std::optional<DateTime> ParseDateTimeText(const QByteArray &text);
