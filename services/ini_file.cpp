#include "services/ini_file.h"

#include "services/prompts.h"
#include "core/cp932.h"
#include "core/file_write.h"

#include <QFile>
#include <QList>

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

// One line of the file, kept as its original bytes (terminator included) so
// that everything a write does not touch goes back unchanged.
struct ProfileLine {
    enum class Kind { Other, Section, Entry };

    QByteArray bytes;
    Kind kind = Kind::Other;
    QString name; // section name or key, trimmed
    QString value; // entry value, trimmed

    static ProfileLine parse(const QByteArray &bytes)
    {
        ProfileLine line;
        line.bytes = bytes;
        const QString text = trimmedProfile(Cp932::decodeLossy(bytes));
        if (text.startsWith(u'[')) {
            const qsizetype close = text.lastIndexOf(u']');
            if (close > 0) {
                line.kind = Kind::Section;
                line.name = trimmedProfile(QStringView(text).sliced(1, close - 1));
            }
            return line;
        }
        const qsizetype equals = text.indexOf(u'=');
        if (equals > 0) {
            line.name = trimmedProfile(QStringView(text).left(equals));
            line.value = trimmedProfile(QStringView(text).sliced(equals + 1));
            line.kind = line.name.isEmpty() ? Kind::Other : Kind::Entry;
        }
        return line;
    }

    bool isSection(const QString &section) const { return kind == Kind::Section && sameName(name, section); }
    bool isKey(const QString &key) const { return kind == Kind::Entry && sameName(name, key); }
    bool isBlank() const
    {
        return kind == Kind::Other && trimmedProfile(Cp932::decodeLossy(bytes)).isEmpty();
    }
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
        qsizetype start = 0;
        while (start < content.size()) {
            qsizetype end = content.indexOf('\n', start);
            end = end < 0 ? content.size() : end + 1;
            m_lines.append(ProfileLine::parse(content.sliced(start, end - start)));
            start = end;
        }
    }

    // Nothing when the section or the key is absent.
    std::optional<QString> value(const QString &section, const QString &key) const
    {
        const auto [first, end] = sectionRange(section);
        for (qsizetype i = first; i < end; ++i) {
            if (m_lines[i].isKey(key))
                return m_lines[i].value;
        }
        return std::nullopt;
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
                const QByteArray keyAsWritten = Cp932::encode(line.name).value_or(*Cp932::encode(key));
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
            while (end < m_lines.size() && m_lines[end].kind != ProfileLine::Kind::Section)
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
    const ProfileDocument document(content);
    const QString value = document.value(trimmedProfile(section), trimmedProfile(key)).value_or(QString());
    return Cp932::truncateToBytes(upToFirstNul(withoutQuotes(value)), kMaxValueBytes);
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

QString clsINIFile::getIniData(const QString &key) const
{
    QFile file(pIniPathName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ProfileValue(file.readAll(), pIniSectionName, key);
}

void clsINIFile::writeIniData(const QString &key, const QString &value)
{
    if (!tryWriteIniData(key, value))
        CurrentPrompts().message(kWriteFailedPrompt, MessageStyle::Critical, kWriteFailedTitle);
}

bool clsINIFile::tryWriteIniData(const QString &key, const QString &value)
{
    if (pIniPathName.isEmpty())
        return false;
    QByteArray content;
    QFile existing(pIniPathName);
    if (existing.exists()) {
        // Rewriting a file we cannot read would lose everything else in it.
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        content = existing.readAll();
        existing.close();
    }
    const std::optional<QByteArray> changed = WithProfileValue(content, pIniSectionName, key, value);
    if (!changed)
        return false;
    return WriteWholeFile(pIniPathName, *changed);
}
