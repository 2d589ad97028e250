/*
 * Wraps a masked line edit so that callers exchange DateTime values instead of text.
 */
#include "documents/date_time_field.h"

#include <QRegularExpression>

DateTimeField::DateTimeField(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("9999/99/99 99:99:99;_"));
}

void DateTimeField::setDateTime(DateTime value)
{
    if (value.isZero())
        clear();
    else
        setText(value.toDisplayText());
}

std::optional<DateTime> DateTimeField::dateTime() const
{
    static const QRegularExpression complete(
        QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    // displayText() keeps the "_" of empty positions, which text() drops, so a half-filled field
    // fails the digit pattern and yields nothing.
    const QRegularExpressionMatch match = complete.match(displayText());
    if (!match.hasMatch())
        return std::nullopt;
    auto part = [&match](int n) { return match.captured(n).toInt(); };
    return DateTime::fromParts(part(1), part(2), part(3), part(4), part(5), part(6));
}
