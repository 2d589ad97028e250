#pragma once

#include <QDateTime>
#include <QString>

#include <compare>
#include <functional>
#include <optional>

// A calendar date and time with one-second resolution, counted from the zero
// date-time 1899-12-30 00:00:00 (the epoch the data files and the instrument's
// clock arithmetic use). A default-constructed value is the zero date-time.
class DateTime
{
public:
    constexpr DateTime() = default;

    // The value for the given fields, or nothing when they do not form a valid
    // date and time (month 13, February 30, hour 24, ...).
    static std::optional<DateTime> fromParts(int year, int month, int day,
                                             int hour = 0, int minute = 0, int second = 0);
    // The clock rule of the instrument: a two-digit year 00..29 is 2000..2029,
    // 30..99 is 1930..1999.
    static std::optional<DateTime> fromInstrumentClock(int twoDigitYear, int month, int day,
                                                       int hour, int minute, int second);
    // Reads "yyyy/m/d", "yyyy/m/d h:n", "yyyy/m/d h:n:s" or a time alone ("h:n[:s]",
    // on the zero date); nothing when the text is not one of these or not a valid date.
    static std::optional<DateTime> fromText(const QString &text);
    // The local wall-clock date and time of value (milliseconds dropped); the zero
    // date-time for an invalid value.
    static DateTime fromQDateTime(const QDateTime &value);
    static constexpr DateTime fromSeconds(qint64 secondsSinceZero) { return DateTime(secondsSinceZero); }

    // The same wall-clock date and time as a local QDateTime.
    QDateTime toQDateTime() const;
    QDate date() const;
    QTime time() const;

    // Seconds since 1899-12-30 00:00:00 (negative before it).
    constexpr qint64 seconds() const { return m_seconds; }
    // Days since the zero date, with the time of day as the fraction.
    double serial() const { return double(m_seconds) / 86400.0; }
    constexpr bool isZero() const { return m_seconds == 0; }

    DateTime addSeconds(qint64 seconds) const { return DateTime(m_seconds + seconds); }
    DateTime addDays(qint64 days) const { return DateTime(m_seconds + days * 86400); }
    qint64 secondsTo(DateTime other) const { return other.m_seconds - m_seconds; }

    QString toDisplayText() const;    // yyyy/mm/dd hh:nn:ss
    QString toDateText() const;       // yyyy/mm/dd
    QString toCompactText() const;    // yyyymmddhhnnss
    QString toMonthDayText() const;   // mmddhhnn
    QString toShortDateText() const;  // yy-mm-dd
    QString toTimeText() const;       // hh:nn:ss

    constexpr auto operator<=>(const DateTime &) const = default;

private:
    constexpr explicit DateTime(qint64 seconds) : m_seconds(seconds) {}
    qint64 m_seconds = 0;
};

// The computer's current date and time. Tests replace the source.
DateTime CurrentDateTime();
// Installs a replacement clock; an empty function restores the system clock.
void SetClockSource(std::function<DateTime()> source);
