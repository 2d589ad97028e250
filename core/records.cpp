/*
 * Maps interval codes to their texts and back through one table, where a text's position is its
 * code. Reordering entries would therefore change what existing codes mean.
 */
#include "core/records.h"

#include <array>

namespace {

// Index = interval code. Code 15 is "no interval".
const std::array<QString, kIntervalCount> &IntervalTable()
{
    static const std::array<QString, kIntervalCount> table = {
        QStringLiteral("5秒"),
        QStringLiteral("10秒"),
        QStringLiteral("20秒"),
        QStringLiteral("30秒"),
        QStringLiteral("1分"),
        QStringLiteral("3分"),
        QStringLiteral("5分"),
        QStringLiteral("10分"),
        QStringLiteral("20分"),
        QStringLiteral("30分"),
        QStringLiteral("1時間"),
        QStringLiteral("2時間"),
        QStringLiteral("6時間"),
        QStringLiteral("12時間"),
        QStringLiteral("24時間"),
        QString(),
    };
    return table;
}

} // namespace

QString IntervalText(int code)
{
    // The fallback makes the mapping one-way for bad codes: 16 gives the text of code 0, which
    // IntervalCode turns back into 0.
    if (code < 0 || code >= kIntervalCount)
        return IntervalTable()[0];
    return IntervalTable()[size_t(code)];
}

int IntervalCode(const QString &text)
{
    const auto &table = IntervalTable();
    for (size_t code = 0; code < table.size(); ++code) {
        // Only an exact match counts; extra spaces give -1.
        if (table[code] == text)
            return int(code);
    }
    return -1;
}
