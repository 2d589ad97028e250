#pragma once

// The texts of the graph: axis titles and values in their six-character
// cells, time labels, the tooltip, the statistics grid and the captions of
// the header fields.

#include "core/date_time.h"
#include "core/records.h"

#include <QString>

#include <array>
#include <cstdint>

// Right-aligned in six characters: a shorter text is padded with spaces on
// the left, a longer one stays whole.
QString SixCell(const QString &text);
// A value axis label: tenths of a degree with one decimal, in its cell.
QString AxisValueText(int32_t tenths);
// "  CH1 ", "  CH2 " or "  差分", in its cell.
QString AxisTitleText(int channel);
// The unit above each value axis, in its cell.
QString AxisUnitText();
// "CH1", "CH2" or "差分".
QString ChannelName(int channel);
// "CH1-CH2", or "CH2-CH1" for direction 1.
QString DiffDirectionName(int direction);

// A time label's two lines, "yy-mm-dd" and "hh:nn:ss"; in parentheses when
// the time is a stored end time that the samples do not reach.
struct TimeLabelText {
    QString date;
    QString time;
};
TimeLabelText TimeLabel(DateTime time, bool parenthesized = false);

// A channel's name, the difference's with its direction: "差分 (CH2-CH1)".
QString ChannelLabel(int channel, int diffDirection);
// The tooltip of a sample: its channel, its date and time (the date alone at
// midnight) and its value, e.g. "CH1 2010/05/01 10:02:00 25.3ﾟC ".
QString SampleTooltipText(const QString &channelLabel, DateTime time, int32_t tenths);

// The statistics texts of one row (CH1, CH2, difference): the alarm cell and
// the maximum, minimum, average and integral; empty for a hidden row. The
// window's grid names the limits ("上限:30／2"); the printed table gives the
// bare numbers ("30 / 2").
enum class AlarmTextForm { Grid, Printed };
struct StatisticsRowText {
    QString alarms;
    QString maximum, minimum, average, integral;
};
StatisticsRowText StatisticsRow(const GraphSettings &graph, const LoggedDataHeader &header, int channel,
    AlarmTextForm form = AlarmTextForm::Grid);

// The captions and values of the window's header fields, shared with the
// image of the graph.
namespace GraphCaption {
inline const QString FileName = QStringLiteral("ファイル名　：");
inline const QString DateTimeField = QStringLiteral("日時　：");
inline const QString Worker = QStringLiteral("作業者　：");
inline const QString Comment = QStringLiteral("コメント　：");
inline const QString StartTime = QStringLiteral("収録開始日時　：");
inline const QString EndTime = QStringLiteral("収録終了日時　：");
inline const QString Interval = QStringLiteral("収録インターバル　：");
inline const QString DataCount = QStringLiteral("データ数　：");
} // namespace GraphCaption

// The start and end labels of the header: "yyyy/mm/dd hh:nn:ss" when the data
// have a start time, else empty.
QString StartTimeText(const LoggedDataHeader &header);
QString EndTimeText(const LoggedDataHeader &header);
