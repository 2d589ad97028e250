#include "core/temperature.h"

#include "core/error.h"
#include "core/message_numbers.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kRawZero = 5000; // raw value of 0.0 °C
constexpr double kRawPerDegree = 10; // raw steps per degree
constexpr double kLowestShown = -500; // readings at or below this are shown as "-----"
const QString kNoReadingText = QStringLiteral("-----");

const QString kHourUnit = QStringLiteral("時間");
const QString kMinuteUnit = QStringLiteral("分");
const QString kSecondUnit = QStringLiteral("秒");
const QString kOneDay = QStringLiteral("24時間");

// An interval text split into its leading number and its unit.
struct Interval {
    enum Unit { None, Second, Minute, Hour };
    double number = 0;
    Unit unit = None;
    qint64 unitSeconds() const { return unit == Hour ? 3600 : unit == Minute ? 60 : unit == Second ? 1 : 0; }
};

// The number an interval text starts with, 0 when it starts with none.
double LeadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*([-+]?(?:\d+\.?\d*|\.\d+)))"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

Interval ParseInterval(const QString &text)
{
    Interval interval;
    interval.number = LeadingNumber(text);
    if (text.contains(kHourUnit))
        interval.unit = Interval::Hour;
    else if (text.contains(kMinuteUnit))
        interval.unit = Interval::Minute;
    else if (text.contains(kSecondUnit))
        interval.unit = Interval::Second;
    return interval;
}

// A whole count as the instrument's arithmetic takes it: nearest integer, ties to even.
qint64 WholeCount(double value)
{
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || std::abs(rounded) > double(std::numeric_limits<qint32>::max()))
        throw AppError(MessageNumber::Overflow);
    return qint64(rounded);
}

double PowerOfTen(int exponent)
{
    return std::pow(10.0, exponent);
}

} // namespace

double RawToTemperature(int raw)
{
    // Only the low 16 bits travel on the wire; they are a signed two's-complement number.
    const auto signedRaw = static_cast<int16_t>(static_cast<uint16_t>(raw & 0xFFFF));
    return (signedRaw - kRawZero) / kRawPerDegree;
}

int32_t TemperatureToRaw(double reading)
{
    return int32_t(WholeCount(reading * kRawPerDegree + kRawZero));
}

QString FormatTemperature(double reading, double resolution, const QString &sensor)
{
    if (resolution != 1.0 && resolution != 0.1)
        return QString();

    double shown = 0;
    QString text;
    if (sensor == QLatin1String("R")) {
        shown = std::trunc(reading);
        text = QString::number(shown + 0.0, 'f', 0);
    } else {
        // One decimal, halves away from zero; "+ 0.0" keeps a negative zero from showing as "-0.0".
        shown = std::round(reading * 10) / 10;
        text = QString::number(shown + 0.0, 'f', 1);
    }
    return shown > kLowestShown ? text : kNoReadingText;
}

DateTime AddIntervals(DateTime start, const QString &intervalText, int n)
{
    if (intervalText == kOneDay)
        return start.addDays(n);
    const Interval interval = ParseInterval(intervalText);
    if (interval.unit == Interval::None)
        return DateTime();
    return start.addSeconds(WholeCount(interval.number * n) * interval.unitSeconds());
}

double IntegralStep(double value, double base, const QString &intervalText)
{
    return IntegralStepHours(value, base, IntervalHours(intervalText));
}

double IntervalHours(const QString &intervalText)
{
    const Interval interval = ParseInterval(intervalText);
    return interval.number * double(interval.unitSeconds()) / 3600.0;
}

double IntegralStepHours(double value, double base, double hours)
{
    return RoundHalfUp((value - base) * hours, 3);
}

double RoundHalfUp(double x, int digits)
{
    if (!std::isfinite(x))
        return x;
    // Round the decimal value the number stands for (15 significant digits, all a
    // double holds), not its binary approximation: 1.2345 is stored as
    // 1.23449999..., which would otherwise round down.
    char text[32];
    std::snprintf(text, sizeof text, "%.14e", x);
    const bool negative = text[0] == '-';
    const char *digitsStart = negative ? text + 1 : text;
    qint64 mantissa = digitsStart[0] - '0';
    for (const char *c = digitsStart + 2; *c != 'e'; ++c)
        mantissa = mantissa * 10 + (*c - '0');
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);

    // |x| × 10^digits = mantissa × 10^shift
    const int shift = exponent - 14 + digits;
    if (shift >= 0)
        return x;
    if (shift < -15)
        return 0;
    qint64 divisor = 1;
    for (int i = 0; i < -shift; ++i)
        divisor *= 10;
    const qint64 quotient = mantissa / divisor;
    const qint64 twiceRemainder = 2 * (mantissa % divisor);
    // floor(v + 0.5): a half rounds up, which is away from zero above zero and toward it below.
    const qint64 rounded = negative ? -(quotient + (twiceRemainder > divisor ? 1 : 0))
                                    : quotient + (twiceRemainder >= divisor ? 1 : 0);
    return digits >= 0 ? double(rounded) / PowerOfTen(digits) : double(rounded) * PowerOfTen(-digits);
}

int16_t CountIntervals(DateTime start, DateTime end, const QString &intervalText)
{
    const Interval interval = ParseInterval(intervalText);
    if (interval.unit == Interval::None)
        throw AppError(MessageNumber::InvalidArgument);
    const qint64 perInterval = WholeCount(interval.number);
    if (perInterval == 0)
        throw AppError(MessageNumber::DivisionByZero);
    const qint64 wholeUnits = start.secondsTo(end) / interval.unitSeconds();
    const qint64 count = wholeUnits / perInterval + 1;
    if (count < std::numeric_limits<int16_t>::min() || count > std::numeric_limits<int16_t>::max())
        throw AppError(MessageNumber::Overflow);
    return int16_t(count);
}
