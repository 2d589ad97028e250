/*
 * Converts between calendar fields, text, QDateTime and the single count of seconds that a
 * DateTime holds. The factories validate their input and reduce it to that count; date() and
 * time() split it again, and the text methods format what those two return. Splitting rounds down,
 * so values before the zero date still give a time of day from 0 to 86399 seconds. CurrentDateTime
 * reads the system clock unless SetClockSource has installed a replacement in state shared by the
 * whole program.
 */
#include "core/date_time.h"

#include <QRegularExpression>

// A DateTime is a naive wall-clock value: the instrument's clock and the data
// files carry no time zone. Conversions to and from QDateTime therefore always
// use the local time of this computer (Qt::LocalTime), so that a value shown
// or compared with "now" means the same wall-clock time; all arithmetic stays in
// DateTime seconds, which never jump at a daylight-saving change.

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// The range of years a date field can hold (four-digit years in every text form).
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
// Two-digit instrument years below this belong to the 2000s.
constexpr int kInstrumentCenturyPivot = 30;

QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

// Division rounding toward minus infinity, where C++ rounds toward zero. For -1 second, -1 / 86400
// is 0 with a nonzero remainder and differing signs, so the result is -1: the day before the zero
// date.
qint64 FloorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

QString Padded(int value, int width = 2)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// The function-local static is built on first use, and returning a reference lets SetClockSource
// assign to the same object that CurrentDateTime reads.
std::function<DateTime()> &ClockSource()
{
    static std::function<DateTime()> source;
    return source;
}

// An optional group that took no part in the match is empty and counts as 0, so a date without a
// time means midnight.
int CapturedInt(const QRegularExpressionMatch &match, int group)
{
    return match.captured(group).isEmpty() ? 0 : match.captured(group).toInt();
}

} // namespace

std::optional<DateTime> DateTime::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    if (year < kMinYear || year > kMaxYear)
        return std::nullopt;
    // Validity must be settled before daysTo, which returns 0 for an invalid date and would
    // silently yield the zero date.
    const QDate date(year, month, day);
    if (!date.isValid() || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    return DateTime(ZeroDate().daysTo(date) * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

std::optional<DateTime> DateTime::fromInstrumentClock(
    int twoDigitYear, int month, int day, int hour, int minute, int second)
{
    // Without this check 100 would pass as 1900 + 100 = 2000, a valid year.
    if (twoDigitYear < 0 || twoDigitYear > 99)
        return std::nullopt;
    const int century = twoDigitYear < kInstrumentCenturyPivot ? 2000 : 1900;
    return fromParts(century + twoDigitYear, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::fromText(const QString &text)
{
    // The patterns are compiled once. Their digit limits keep each captured number far inside the
    // range of int.
    static const QRegularExpression dateTimePattern(
        QStringLiteral(R"(^\s*(\d{4})/(\d{1,2})/(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression timePattern(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));

    if (const auto match = dateTimePattern.match(text); match.hasMatch()) {
        return fromParts(CapturedInt(match, 1), CapturedInt(match, 2), CapturedInt(match, 3),
            CapturedInt(match, 4), CapturedInt(match, 5), CapturedInt(match, 6));
    }
    if (const auto match = timePattern.match(text); match.hasMatch()) {
        const int hour = CapturedInt(match, 1), minute = CapturedInt(match, 2),
                  second = CapturedInt(match, 3);
        if (!QTime::isValid(hour, minute, second))
            return std::nullopt;
        // The zero date contributes no seconds, so "7:05" becomes 25200 + 300 = 25500.
        return DateTime(hour * 3600 + minute * 60 + second);
    }
    return std::nullopt;
}

DateTime DateTime::fromQDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return DateTime();
    const QDateTime local = value.toLocalTime();
    return DateTime(
        ZeroDate().daysTo(local.date()) * kSecondsPerDay + local.time().msecsSinceStartOfDay() / 1000);
}

QDateTime DateTime::toQDateTime() const
{
    return QDateTime(date(), time(), Qt::LocalTime);
}

QDate DateTime::date() const
{
    return ZeroDate().addDays(FloorDiv(m_seconds, kSecondsPerDay));
}

QTime DateTime::time() const
{
    // Subtracting the floored days leaves 0..86399: for -1 this is -1 + 86400, or 23:59:59. In
    // milliseconds that still fits an int.
    const qint64 secondOfDay = m_seconds - FloorDiv(m_seconds, kSecondsPerDay) * kSecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(secondOfDay * 1000));
}

QString DateTime::toDisplayText() const
{
    return toDateText() + QLatin1Char(' ') + toTimeText();
}

QString DateTime::toDateText() const
{
    const QDate d = date();
    return Padded(d.year(), 4) + QLatin1Char('/') + Padded(d.month()) + QLatin1Char('/') + Padded(d.day());
}

QString DateTime::toCompactText() const
{
    const QDate d = date();
    const QTime t = time();
    return Padded(d.year(), 4) + Padded(d.month()) + Padded(d.day()) + Padded(t.hour()) + Padded(t.minute())
        + Padded(t.second());
}

QString DateTime::toMonthDayText() const
{
    const QDate d = date();
    const QTime t = time();
    return Padded(d.month()) + Padded(d.day()) + Padded(t.hour()) + Padded(t.minute());
}

QString DateTime::toShortDateText() const
{
    const QDate d = date();
    // The century is dropped, so 1999 and 2099 both print as 99.
    return Padded(d.year() % 100) + QLatin1Char('-') + Padded(d.month()) + QLatin1Char('-') + Padded(d.day());
}

QString DateTime::toTimeText() const
{
    const QTime t = time();
    return Padded(t.hour()) + QLatin1Char(':') + Padded(t.minute()) + QLatin1Char(':') + Padded(t.second());
}

DateTime CurrentDateTime()
{
    // An empty std::function tests false, which selects the system clock.
    if (const auto &source = ClockSource())
        return source();
    return DateTime::fromQDateTime(QDateTime::currentDateTime());
}

void SetClockSource(std::function<DateTime()> source)
{
    ClockSource() = std::move(source);
}
