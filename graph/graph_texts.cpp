/*
 * Builds the graph's display strings through free functions that keep no state, so the same
 * arguments give the same text. Temperatures of samples and axes arrive as tenths of a degree and
 * are divided by ten only while being formatted, whereas limits and statistics arrive as doubles.
 * The axis functions finish in SixCell, which gives labels a common width. Channel and direction
 * names come from one pair of functions, which the longer labels build on.
 */
#include "graph/graph_texts.h"

#include "core/temperature.h"
#include "documents/logged_data_logic.h"
#include "graph/graph_state.h"

namespace {

constexpr qsizetype kCellWidth = 6;

// The shortest general text of a number.
QString PlainNumber(double value)
{
    // Format 'g' drops trailing zeros: 30.0 becomes "30" and 0.5 stays "0.5".
    return QString::number(value, 'g', 15);
}

QString Parenthesized(const QString &text)
{
    return QLatin1Char('(') + text + QLatin1Char(')');
}

} // namespace

QString SixCell(const QString &text)
{
    return text.rightJustified(kCellWidth, QLatin1Char(' '));
}

QString AxisValueText(int32_t tenths)
{
    // 253 becomes "25.3" and gets two leading spaces; the lowest drawable value, -2500, becomes
    // "-250.0" and fills the cell exactly.
    return SixCell(QString::number(tenths / 10.0, 'f', 1));
}

QString AxisTitleText(int channel)
{
    // The channel titles already have six characters; the difference title has four and gains two
    // more spaces on the left.
    return SixCell(channel == GraphChannel::Diff ? QStringLiteral("  差分")
                                                 : QStringLiteral("  %1 ").arg(ChannelName(channel)));
}

QString AxisUnitText()
{
    return SixCell(QStringLiteral("[ﾟC ]"));
}

QString ChannelName(int channel)
{
    switch (channel) {
    case GraphChannel::Ch1:
        return QStringLiteral("CH1");
    case GraphChannel::Ch2:
        return QStringLiteral("CH2");
    }
    // Any number other than 1 or 2 ends here, so an unknown channel is named as the difference.
    return QStringLiteral("差分");
}

QString DiffDirectionName(int direction)
{
    return direction == 1 ? QStringLiteral("CH2-CH1") : QStringLiteral("CH1-CH2");
}

TimeLabelText TimeLabel(DateTime time, bool parenthesized)
{
    if (parenthesized)
        return { Parenthesized(time.toShortDateText()), Parenthesized(time.toTimeText()) };
    return { time.toShortDateText(), time.toTimeText() };
}

QString ChannelLabel(int channel, int diffDirection)
{
    if (channel != GraphChannel::Diff)
        return ChannelName(channel);
    return ChannelName(channel) + QStringLiteral(" (%1)").arg(DiffDirectionName(diffDirection));
}

QString SampleTooltipText(const QString &channelLabel, DateTime time, int32_t tenths)
{
    const QString when = time.time().msecsSinceStartOfDay() == 0 ? time.toDateText() : time.toDisplayText();
    return channelLabel + QLatin1Char(' ') + when + QLatin1Char(' ') + QString::number(tenths / 10.0, 'f', 1)
        + QStringLiteral("ﾟC ");
}

StatisticsRowText StatisticsRow(
    const GraphSettings &graph, const LoggedDataHeader &header, int channel, AlarmTextForm form)
{
    // Borrows the header by reference, so the lambda must not outlive this call.
    const auto fmt
        = [&header](double value) { return FormatTemperature(value, header.Resolution, QString()); };
    const bool printed = form == AlarmTextForm::Printed;
    const QString separator = printed ? QStringLiteral(" / ") : QStringLiteral("／");
    const QString upperCaption = printed ? QString() : QStringLiteral("上限:");
    const QString lowerCaption = printed ? QString() : QStringLiteral("下限:");
    const auto alarms = [&](double upper, int32_t upperCount, double lower, int32_t lowerCount) {
        // In grid form, limits 30 and -5 with counts 2 and 0 give "上限:30／2", a line break, then
        // "下限:-5／0".
        return upperCaption + PlainNumber(upper) + separator + PlainNumber(upperCount) + QLatin1Char('\n')
            + lowerCaption + PlainNumber(lower) + separator + PlainNumber(lowerCount);
    };
    switch (channel) {
    case GraphChannel::Ch1:
        if (!graph.ShowCh1)
            return {};
        return { alarms(header.Ch1UpperLimit, graph.Ch1UpperCount, header.Ch1LowerLimit, graph.Ch1LowerCount),
            fmt(graph.Ch1Max), fmt(graph.Ch1Min), fmt(graph.Ch1Average), fmt(graph.Ch1Integral) };
    case GraphChannel::Ch2:
        if (!graph.ShowCh2)
            return {};
        return { alarms(header.Ch2UpperLimit, graph.Ch2UpperCount, header.Ch2LowerLimit, graph.Ch2LowerCount),
            fmt(graph.Ch2Max), fmt(graph.Ch2Min), fmt(graph.Ch2Average), fmt(graph.Ch2Integral) };
    }
    // The difference has neither alarms nor an integral.
    if (!graph.ShowDiff)
        return {};
    // The row is filled by position, so the empty first and last strings keep the three values in
    // their own columns.
    return { QString(), fmt(graph.DiffMax), fmt(graph.DiffMin), fmt(graph.DiffAverage), QString() };
}

QString StartTimeText(const LoggedDataHeader &header)
{
    return IsSetDateTime(header.StartTime) ? header.StartTime.toDisplayText() : QString();
}

QString EndTimeText(const LoggedDataHeader &header)
{
    // The start time is tested here too: without one, no end time is worked out.
    return IsSetDateTime(header.StartTime) ? LoggedEndTime(header).toDisplayText() : QString();
}
