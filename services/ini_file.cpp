#include "services/ini_file.h"

#include "services/prompts.h"
#include "core/cp932.h"
#include "core/file_write.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace {

// Values are read through a 256-byte buffer, so at most 255 bytes come back.
constexpr qsizetype kMaxValueBytes = 255;

const QString kWriteFailedPrompt = QStringLiteral("Iniﾌｧｲﾙに書き込めません。");
const QString kWriteFailedTitle = QStringLiteral("Iniﾌｧｲﾙの書込みに失敗しました。");

bool isProfileSpace(QChar c)
{
    // The end-of-file mark 0x1A counts as blank, as old editors leave it behind.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'
        || c == QChar(0x1A);
}

QString trimmedProfile(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isProfileSpace(text[begin]))
        ++begin;
    while (end > begin && isProfileSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// The blanks above as bytes. None of them, nor "=", can be the second byte of
// a CP932 pair, so a line can be cut at them before it is decoded.
QByteArrayView trimmedProfileBytes(QByteArrayView bytes)
{
    const auto blank = [](char c) { return isProfileSpace(QChar(uchar(c))); };
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && blank(bytes[begin]))
        ++begin;
    while (end > begin && blank(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

QString decodedProfile(QByteArrayView bytes)
{
    return Cp932::decodeLossy(bytes.toByteArray());
}

QString upToFirstNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value written in quotes is read without them.
QString withoutQuotes(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// Whether a key in the file's bytes is the name wanted, in any letter case. No
// CP932 character beyond ASCII is a case of an ASCII letter, so a key with
// other bytes is no ASCII name and needs no decoding to tell.
bool isNamed(QByteArrayView key, const QString &wanted)
{
    if (isAscii(QStringView(wanted)) && !isAscii(key))
        return false;
    return sameName(decodedProfile(key), wanted);
}

// What a line of the file is, found on its bytes; an entry's key and value
// are decoded only when asked for: decoding every line was most of the cost
// of reading the file.
struct LineShape {
    enum class Kind { Other, Section, Entry };
    // Where a trimmed part of the line lies in its bytes.
    struct Span {
        qsizetype start = 0;
        qsizetype size = 0;
        QByteArrayView of(QByteArrayView line) const { return line.sliced(start, size); }
    };

    Kind kind = Kind::Other;
    QString sectionName; // trimmed
    Span key, value; // an entry's, trimmed

    static LineShape of(QByteArrayView line)
    {
        LineShape shape;
        const QByteArrayView text = trimmedProfileBytes(line);
        if (text.startsWith('[')) {
            // "]" can be the second byte of a pair: the section is found in the decoded text.
            const QString decoded = decodedProfile(text);
            const qsizetype close = decoded.lastIndexOf(u']');
            if (close > 0) {
                shape.kind = Kind::Section;
                shape.sectionName = trimmedProfile(QStringView(decoded).sliced(1, close - 1));
            }
            return shape;
        }
        // The text is trimmed, so a "=" after its first byte leaves a key that is not blank.
        const qsizetype equals = text.indexOf('=');
        if (equals > 0) {
            const auto spanOf = [&](QByteArrayView part) {
                return Span { part.data() - line.data(), part.size() };
            };
            shape.kind = Kind::Entry;
            shape.key = spanOf(trimmedProfileBytes(text.first(equals)));
            shape.value = spanOf(trimmedProfileBytes(text.sliced(equals + 1)));
        }
        return shape;
    }

    bool isSection(const QString &section) const
    {
        return kind == Kind::Section && sameName(sectionName, section);
    }
    bool isKey(QByteArrayView line, const QString &wanted) const
    {
        return kind == Kind::Entry && isNamed(key.of(line), wanted);
    }
};

// Each line of content with its terminator, until visit returns false.
template <typename Visit> void forEachLine(QByteArrayView content, Visit visit)
{
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        end = end < 0 ? content.size() : end + 1;
        if (!visit(content.sliced(start, end - start)))
            return;
        start = end;
    }
}

// The value of key in the first section named section, read off the bytes
// without keeping the lines; nothing when the section or the key is absent.
std::optional<QString> valueIn(QByteArrayView content, const QString &section, const QString &key)
{
    bool inSection = false;
    std::optional<QString> found;
    forEachLine(content, [&](QByteArrayView line) {
        const LineShape shape = LineShape::of(line);
        if (shape.kind == LineShape::Kind::Section) {
            if (inSection)
                return false;
            inSection = shape.isSection(section);
        } else if (inSection && shape.isKey(line, key)) {
            found = decodedProfile(shape.value.of(line));
            return false;
        }
        return true;
    });
    return found;
}

// One line of the file, kept as its original bytes (terminator included) so
// that everything a write does not touch goes back unchanged.
struct ProfileLine {
    using Kind = LineShape::Kind;

    QByteArray bytes;
    LineShape shape;

    static ProfileLine parse(const QByteArray &bytes) { return { bytes, LineShape::of(bytes) }; }

    Kind kind() const { return shape.kind; }
    QString keyText() const { return decodedProfile(shape.key.of(bytes)); }
    bool isSection(const QString &section) const { return shape.isSection(section); }
    bool isKey(const QString &wanted) const { return shape.isKey(bytes, wanted); }
    bool isBlank() const { return kind() == Kind::Other && trimmedProfileBytes(bytes).isEmpty(); }
    QByteArray terminator() const
    {
        return bytes.endsWith("\r\n") ? QByteArray("\r\n")
            : bytes.endsWith('\n')    ? QByteArray("\n")
                                      : QByteArray();
    }
};

class ProfileDocument
{
public:
    explicit ProfileDocument(const QByteArray &content)
    {
        m_lineEnd = content.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
        m_lines.reserve(content.count('\n') + 1);
        forEachLine(content, [this](QByteArrayView line) {
            m_lines.append(ProfileLine::parse(line.toByteArray()));
            return true;
        });
    }

    // Replaces the key's line, else adds it after the section's last line, else
    // adds the section at the end of the file.
    void setValue(const QString &section, const QString &key, const QByteArray &encodedValue)
    {
        const auto [first, end] = sectionRange(section);
        if (first < 0) {
            appendLine('[' + *Cp932::encode(section) + ']');
            appendLine(*Cp932::encode(key) + '=' + encodedValue);
            return;
        }
        for (qsizetype i = first; i < end; ++i) {
            ProfileLine &line = m_lines[i];
            if (line.isKey(key)) {
                const QByteArray keyAsWritten = Cp932::encode(line.keyText()).value_or(*Cp932::encode(key));
                line = ProfileLine::parse(keyAsWritten + '=' + encodedValue + line.terminator());
                return;
            }
        }
        qsizetype insertAt = end;
        while (insertAt > first && m_lines[insertAt - 1].isBlank())
            --insertAt;
        insertLine(insertAt, *Cp932::encode(key) + '=' + encodedValue);
    }

    QByteArray content() const
    {
        QByteArray bytes;
        for (const ProfileLine &line : m_lines)
            bytes += line.bytes;
        return bytes;
    }

private:
    // The lines after the first header of section up to the next header;
    // first is -1 when the section is absent.
    std::pair<qsizetype, qsizetype> sectionRange(const QString &section) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (!m_lines[i].isSection(section))
                continue;
            qsizetype end = i + 1;
            while (end < m_lines.size() && m_lines[end].kind() != ProfileLine::Kind::Section)
                ++end;
            return { i + 1, end };
        }
        return { -1, -1 };
    }

    void insertLine(qsizetype index, const QByteArray &text)
    {
        if (index > 0 && m_lines[index - 1].terminator().isEmpty())
            m_lines[index - 1].bytes += m_lineEnd;
        m_lines.insert(index, ProfileLine::parse(text + m_lineEnd));
    }

    void appendLine(const QByteArray &text) { insertLine(m_lines.size(), text); }

    QList<ProfileLine> m_lines;
    QByteArray m_lineEnd;
};

} // namespace

QString ProfileValue(const QByteArray &content, const QString &section, const QString &key)
{
    const QString found = valueIn(content, trimmedProfile(section), trimmedProfile(key)).value_or(QString());
    const QString value = upToFirstNul(withoutQuotes(found));
    // No character takes more than two bytes, so a short value needs no counting.
    return 2 * value.size() <= kMaxValueBytes ? value : Cp932::truncateToBytes(value, kMaxValueBytes);
}

std::optional<QByteArray> WithProfileValue(
    const QByteArray &content, const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = trimmedProfile(section);
    const QString name = trimmedProfile(key);
    if (sectionName.isEmpty() || name.isEmpty())
        return std::nullopt;
    // Names and values travel as C strings, so a NUL ends them. A character
    // without a CP932 code would be changed on disk, and a line break or a
    // delimiter inside a name would change the file's structure: refused.
    const QString cleanValue = upToFirstNul(value);
    const std::optional<QByteArray> encodedValue = Cp932::encode(cleanValue);
    if (!encodedValue || !Cp932::canEncode(sectionName) || !Cp932::canEncode(name) || hasLineBreak(cleanValue)
        || hasLineBreak(name) || hasLineBreak(sectionName) || name.contains(u'=')
        || sectionName.contains(u']'))
        return std::nullopt;
    ProfileDocument document(content);
    document.setValue(sectionName, name, *encodedValue);
    return document.content();
}

QString IniFile::getIniData(const QString &key) const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ProfileValue(file.readAll(), m_section, key);
}

void IniFile::writeIniData(const QString &key, const QString &value)
{
    if (!tryWriteIniData(key, value))
        CurrentPrompts().message(kWriteFailedPrompt, MessageStyle::Critical, kWriteFailedTitle);
}

bool IniFile::tryWriteIniData(const QString &key, const QString &value)
{
    if (m_filePath.isEmpty())
        return false;
    QByteArray content;
    QFile existing(m_filePath);
    if (existing.exists()) {
        // Rewriting a file we cannot read would lose everything else in it.
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        content = existing.readAll();
        existing.close();
    }
    const std::optional<QByteArray> changed = WithProfileValue(content, m_section, key, value);
    if (!changed)
        return false;
    return WriteWholeFile(m_filePath, *changed);
}
