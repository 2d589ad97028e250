/*
 * Writes and reads the fields of the data files one at a time. RecordWriter puts a comma before a
 * field unless it opens a record, a state that endRecord() restores. RecordReader takes one field
 * with its separator, moves its position past both and then checks the field's kind and content.
 * Fields carry no names, so a caller must read them in exactly the order in which they were
 * written.
 */
#include "documents/record_syntax.h"

#include "core/cp932.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <limits>

namespace {

constexpr char kQuote = '"';
constexpr char kHash = '#';
constexpr char kComma = ',';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
// A date-time on this day stands for a time alone: DateTimeText leaves the day out and
// ParseDateTimeText puts it back.
const QDate kZeroDate(1899, 12, 30);

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QByteArray encodeText(const QString &text)
{
    // ASCII text has the same bytes in CP932, so it needs no conversion and cannot fail.
    if (isAscii(text))
        return text.toLatin1();
    std::optional<QByteArray> bytes = Cp932::encode(text);
    if (!bytes)
        throw DataTextError("a text has a character without a CP932 code");
    return *bytes;
}

QString decodeText(const QByteArray &bytes)
{
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes);
    std::optional<QString> text = Cp932::decode(bytes);
    if (!text)
        throw DataTextError("a text is not valid CP932");
    return *text;
}

bool isDigits(QByteArrayView text, qsizetype minDigits, qsizetype maxDigits)
{
    // The digit check matters because toInt() would also accept a sign or surrounding spaces. The
    // length limits used for dates and times keep the later conversion far from overflow.
    if (text.size() < minDigits || text.size() > maxDigits)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// [sign] digits [. digits] [E [sign] digits], with digits on at least one side of the point.
bool isDecimalNumber(QByteArrayView text)
{
    qsizetype i = 0;
    auto digitsFrom = [&](qsizetype from) {
        qsizetype j = from;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        return j - from;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    qsizetype mantissaDigits = digitsFrom(i);
    i += mantissaDigits;
    // Digits on both sides of the point are added up: ".5" counts 0 + 1 and "5." counts 1 + 0, so
    // both pass, while "." counts 0 and fails.
    if (i < text.size() && text[i] == '.') {
        const qsizetype fraction = digitsFrom(i + 1);
        i += 1 + fraction;
        mantissaDigits += fraction;
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        const qsizetype exponentDigits = digitsFrom(i);
        if (exponentDigits == 0)
            return false;
        i += exponentDigits;
    }
    // Anything left over makes the text invalid: in "1.2.3" the scan stops at the second point.
    return i == text.size();
}

std::optional<QTime> parseTime(const QByteArray &text)
{
    const QList<QByteArray> fields = text.split(':');
    // Hours, minutes and seconds must all be there, so "12:30" is refused while "7:05:09" passes.
    if (fields.size() != 3)
        return std::nullopt;
    for (const QByteArray &field : fields)
        if (!isDigits(field, 1, 2))
            return std::nullopt;
    const QTime time(fields[0].toInt(), fields[1].toInt(), fields[2].toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

std::optional<QDate> parseDate(const QByteArray &text)
{
    // The replacement changes its object in place and therefore works on a copy. With one
    // separator left, a single split serves both spellings.
    const QList<QByteArray> fields = QByteArray(text).replace('/', '-').split('-');
    if (fields.size() != 3 || !isDigits(fields[0], 1, 4) || !isDigits(fields[1], 1, 2)
        || !isDigits(fields[2], 1, 2))
        return std::nullopt;
    const QDate date(fields[0].toInt(), fields[1].toInt(), fields[2].toInt());
    // Days that pass the digit checks but do not exist, such as 2023-02-29, are turned down here.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

QByteArray NumberText(double value)
{
    // Fifteen digits keep the texts of one-decimal readings short; a value
    // they do not carry exactly takes the shortest text that does.
    const QByteArray text = QByteArray::number(value, 'g', 15);
    // 23.4 returns as "23.4". The sum 0.1 + 0.2 gives "0.3" at fifteen digits, which is another
    // double, so it goes on to "0.30000000000000004".
    if (text.toDouble() == value)
        return text;
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
}

QByteArray DateTimeText(DateTime value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const QByteArray timeText = time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
    const QByteArray dateText = date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    // Midnight is tested first, so midnight of the zero date is written as a date, "1899-12-30".
    // The parser supplies the part that is left out.
    if (time == QTime(0, 0))
        return dateText;
    if (date == kZeroDate)
        return timeText;
    return dateText + ' ' + timeText;
}

std::optional<DateTime> ParseDateTimeText(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    const qsizetype space = trimmed.indexOf(' ');
    std::optional<QDate> date;
    std::optional<QTime> time;
    if (space >= 0) {
        date = parseDate(trimmed.first(space));
        // The second trim allows several spaces between the date and the time.
        time = parseTime(trimmed.sliced(space + 1).trimmed());
    } else if (trimmed.contains(':')) {
        date = kZeroDate;
        time = parseTime(trimmed);
    } else {
        date = parseDate(trimmed);
        time = QTime(0, 0);
    }
    if (!date || !time)
        return std::nullopt;
    return DateTime::fromParts(
        date->year(), date->month(), date->day(), time->hour(), time->minute(), time->second());
}

// ---------------------------------------------------------------------------

void RecordWriter::beginField()
{
    if (!m_atRecordStart)
        m_bytes += kComma;
    m_atRecordStart = false;
}

void RecordWriter::text(const QString &value)
{
    // The syntax has no escape for a double quote; the reader would end the text at the first one.
    if (value.contains(QLatin1Char(kQuote)) || value.contains(QLatin1Char(kCr))
        || value.contains(QLatin1Char(kLf)))
        throw DataTextError("a text holds a double quote or a line break");
    beginField();
    m_bytes += kQuote;
    m_bytes += encodeText(value);
    m_bytes += kQuote;
}

void RecordWriter::integer(qint64 value)
{
    beginField();
    m_bytes += QByteArray::number(value);
}

void RecordWriter::number(double value)
{
    if (!std::isfinite(value))
        throw DataTextError("a number is not finite");
    // The field begins after the check, so a refused number leaves no stray comma behind.
    beginField();
    m_bytes += NumberText(value);
}

void RecordWriter::flag(bool value)
{
    beginField();
    m_bytes += value ? "#TRUE#" : "#FALSE#";
}

void RecordWriter::dateTime(DateTime value)
{
    beginField();
    m_bytes += kHash;
    m_bytes += DateTimeText(value);
    m_bytes += kHash;
}

void RecordWriter::optionalNumber(const OptionalMargin &value)
{
    if (value) {
        number(*value);
        return;
    }
    // Beginning a field without content keeps the later fields in place: an unset value followed
    // by 2 and 3 gives ",2,3" at the start of a record.
    beginField();
}

void RecordWriter::endRecord()
{
    m_bytes += "\r\n";
    m_atRecordStart = true;
}

// ---------------------------------------------------------------------------

void RecordReader::skipSpaces()
{
    while (m_pos < m_bytes.size() && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t'))
        ++m_pos;
}

void RecordReader::consumeSeparator()
{
    skipSpaces();
    // The last field may end with the text itself and needs no separator.
    if (m_pos >= m_bytes.size())
        return;
    const char c = m_bytes[m_pos];
    if (c == kComma || c == kLf) {
        ++m_pos;
    } else if (c == kCr) {
        ++m_pos;
        // CR LF counts as one separator; a leftover LF would be read as an extra empty field.
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == kLf)
            ++m_pos;
    } else {
        throw DataTextError("unexpected characters after a field");
    }
}

RecordReader::Field RecordReader::nextField()
{
    skipSpaces();
    // An empty field at the very end is therefore read only if a line end follows it: "1,\r\n"
    // holds two fields, while "1," throws on the second read.
    if (m_pos >= m_bytes.size())
        throw DataTextError("the text ends before the layout");
    const char first = m_bytes[m_pos];
    if (first == kQuote || first == kHash) {
        // Searching the raw bytes is sound before decoding, because the second byte of a CP932
        // character is 0x40 or higher and cannot be a quote or a "#".
        const qsizetype end = m_bytes.indexOf(first, m_pos + 1);
        if (end < 0)
            throw DataTextError("a field is not closed");
        Field field { first == kQuote ? FieldKind::Quoted : FieldKind::Hashed,
            m_bytes.sliced(m_pos + 1, end - m_pos - 1) };
        m_pos = end + 1;
        consumeSeparator();
        return field;
    }
    qsizetype end = m_pos;
    while (end < m_bytes.size() && m_bytes[end] != kComma && m_bytes[end] != kCr && m_bytes[end] != kLf)
        ++end;
    Field field { FieldKind::Bare, m_bytes.sliced(m_pos, end - m_pos).trimmed() };
    m_pos = end;
    consumeSeparator();
    return field;
}

// Serves all three kinds despite its name. It returns the content without its delimiters, and the
// caller's message is thrown on a wrong kind.
QByteArray RecordReader::bareField(FieldKind expectedKind, const char *what)
{
    Field field = nextField();
    if (field.kind != expectedKind)
        throw DataTextError(what);
    return field.content;
}

QString RecordReader::text()
{
    return decodeText(bareField(FieldKind::Quoted, "a text was expected"));
}

int32_t RecordReader::integer()
{
    const QByteArray content = bareField(FieldKind::Bare, "an integer was expected");
    bool ok = false;
    const qlonglong value = content.toLongLong(&ok);
    const bool plain
        = isDigits(content.startsWith('-') || content.startsWith('+') ? content.sliced(1) : content, 1, 20);
    // Parsing in 64 bits lets 2147483648 be seen and refused instead of wrapping in the cast.
    if (!ok || !plain || value < std::numeric_limits<int32_t>::min()
        || value > std::numeric_limits<int32_t>::max())
        throw DataTextError("an integer was expected");
    return int32_t(value);
}

double RecordReader::number()
{
    const QByteArray content = bareField(FieldKind::Bare, "a number was expected");
    bool ok = false;
    const double value = content.toDouble(&ok);
    if (!isDecimalNumber(content) || !ok || !std::isfinite(value))
        throw DataTextError("a number was expected");
    return value;
}

bool RecordReader::flag()
{
    const QByteArray content = bareField(FieldKind::Hashed, "a flag was expected").trimmed().toUpper();
    if (content == "TRUE")
        return true;
    if (content == "FALSE")
        return false;
    throw DataTextError("a flag was expected");
}

DateTime RecordReader::dateTime()
{
    const std::optional<DateTime> value
        = ParseDateTimeText(bareField(FieldKind::Hashed, "a date-time was expected"));
    if (!value)
        throw DataTextError("a date-time was expected");
    return *value;
}

OptionalMargin RecordReader::optionalNumber()
{
    const qsizetype start = m_pos;
    const Field field = nextField();
    if (field.kind == FieldKind::Bare && field.content.isEmpty())
        return std::nullopt;
    // The field was read only to see whether it is empty, so the position goes back and number()
    // reads it again with its own checks.
    m_pos = start;
    return number();
}

void RecordReader::expectEnd()
{
    for (; m_pos < m_bytes.size(); ++m_pos) {
        const char c = m_bytes[m_pos];
        // A comma throws here too, since the separator after the last field was already taken
        // together with that field.
        if (c != ' ' && c != '\t' && c != kCr && c != kLf)
            throw DataTextError("fields are left over after the layout");
    }
}
