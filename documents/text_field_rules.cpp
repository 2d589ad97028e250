/*
 * Checks and cleans texts for the data files, one UTF-16 unit at a time. Both functions handle
 * quotes and line breaks apart from the CP932 test, because these characters do have CP932 codes
 * and would pass it.
 */
#include "documents/text_field_rules.h"

#include "core/cp932.h"

namespace {

const QChar kQuoteReplacement(0xFF02); // ＂ FULLWIDTH QUOTATION MARK, has a CP932 code
const QChar kUnencodableReplacement(0xFF1F); // ？

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

bool IsStorableText(const QString &text)
{
    for (QChar c : text)
        if (c == u'"' || isLineBreak(c))
            return false;
    return Cp932::canEncode(text);
}

QString StorableText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each unit is replaced by one unit, so CR LF becomes two spaces; a surrogate pair shrinks
        // to a single "？".
        const QChar c = text[i];
        if (c == u'"') {
            result += kQuoteReplacement;
        } else if (isLineBreak(c)) {
            result += QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // No character outside the basic plane has a CP932 code.
            result += kUnencodableReplacement;
            ++i;
        } else {
            result += Cp932::canEncode(QString(c)) ? c : kUnencodableReplacement;
        }
    }
    return result;
}
