/*
 * Makes the names, comments and paths under which monitor data is saved. The Is... functions test
 * a text against the rules of the file header, and the ...Text functions bend typed text towards
 * them, with the name's rules built on those of the comment. The Free... functions look on the
 * disk for an unused path.
 */
#include "monitor/monitor_files.h"

#include "core/cp932.h"
#include "documents/data_text.h"
#include "documents/text_field_rules.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QChar kSlashReplacement(0xFF0F); // ／
const QChar kBackslashReplacement(0xFF3C); // ＼
const QChar kLeadingDotReplacement(0xFF0E); // ．

bool IsControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

bool IsPathSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

bool IsHeaderText(const QString &text)
{
    // The limit counts CP932 bytes, not characters: 32 full-width characters of two bytes each
    // already fill 64.
    return IsStorableText(text) && std::none_of(text.begin(), text.end(), IsControl)
        && Cp932::byteLength(text) <= kHeaderTextMaxBytes;
}

} // namespace

QString MonitorFileNameFor(DateTime now)
{
    return QStringLiteral("PC_") + now.toMonthDayText();
}

QString MonitorFileNameOr(const QString &name, DateTime now)
{
    // Only the test trims; a name that is kept is returned with its blanks.
    return name.trimmed().isEmpty() ? MonitorFileNameFor(now) : name;
}

bool IsMonitorFileName(const QString &name)
{
    return IsHeaderText(name) && std::none_of(name.begin(), name.end(), IsPathSeparator)
        && !name.startsWith(u'.');
}

bool IsMonitorComment(const QString &comment)
{
    return IsHeaderText(comment);
}

QString MonitorCommentText(const QString &typed)
{
    QString text = StorableText(typed);
    std::replace_if(text.begin(), text.end(), IsControl, QChar(u' '));
    return text;
}

QString MonitorFileNameText(const QString &typed)
{
    QString text = MonitorCommentText(typed);
    text.replace(u'/', kSlashReplacement).replace(u'\\', kBackslashReplacement);
    // Only the first character matters, so "..a" becomes "．.a".
    if (text.startsWith(u'.'))
        text[0] = kLeadingDotReplacement;
    return text;
}

QString FreeAutosavePath(const QString &folder, const QString &fileName)
{
    return FreeMonitorPath(folder + QLatin1Char('/') + fileName);
}

QString FreeMonitorPath(const QString &base)
{
    const QString extension = QLatin1Char('.') + DataKindName(DataKind::Monitor);
    QString path = base + extension;
    // Takes the first free number, so a gap is filled: with base.LX3 and base_3.LX3 present the
    // result is base_2.LX3.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("_%1").arg(n) + extension;
    return path;
}

DataFileOutcome SaveMonitorData(const MonitorDataSet &data, const MonitorGraphSettings &graph,
    const QString &path, ExistingTarget existing, CsvForm csv)
{
    return SaveDataSet(MonitorFileContent { data, graph }, path, existing, csv);
}
