// What the settings windows show, computed without a window or an instrument:
// sensor options and ranges, fitting of alarm limits, the proposed start, the
// memory-full end and the read-only view's values.

#include "core/date_time_printer.h"
#include "settings/settings_form.h"

#include <gtest/gtest.h>

namespace {

// The result of fromParts is dereferenced at once, so the parts must name a real date and time.
// Tests of impossible dates set the raw fields instead.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return *DateTime::fromParts(year, month, day, hour, minute, second);
}

// Year is held as two digits: 24 comes out as 2024 in the clock text. Second is an odd 37 so that
// a clock text which failed to drop the seconds would differ. The alarm limits keep their defaults
// until a test sets them.
InstrumentSettings Settings(const QString &ch1Sensor, const QString &ch2Sensor)
{
    InstrumentSettings s;
    s.Ch1Sensor = ch1Sensor;
    s.Ch2Sensor = ch2Sensor;
    s.Resolution = 0.1;
    s.Year = 24;
    s.Month = 5;
    s.Day = 1;
    s.Hour = 10;
    s.Minute = 0;
    s.Second = 37;
    return s;
}

double Limit(const SettingsForm &form, int channel, int index)
{
    return form.alarms[size_t(channel)][size_t(index)].value;
}

// A form with a reserved start and an interval, its end at the memory-full end.
SettingsForm Reserved(DateTime start, int intervalIndex)
{
    // The interval goes in before setStart, because setStart works out the memory-full end from
    // the interval the form holds at that moment. The current time passed last lies months before
    // the starts used, so an end counted from it instead of from the start would show up in the
    // comparisons.
    SettingsForm form;
    form.intervalIndex = intervalIndex;
    form.setStart(start.toDateText(), start.time().hour(), start.time().minute(), At(2024, 1, 1));
    return form;
}

} // namespace

TEST(SettingsForm, SensorCodesChooseTheirOptionAndPtShowsAsK)
{
    // A code with no thermocouple option of its own, be it Pt, dashes or nothing, falls back to K,
    // so that the form opens with a sensor chosen and a range to fit the limits to.
    const std::pair<const char *, int> cases[]
        = { { "R", SensorOption::R }, { "K", SensorOption::K }, { "T", SensorOption::T },
              { "Pt", SensorOption::K }, { "--", SensorOption::K }, { "", SensorOption::K } };
    for (const auto &[code, option] : cases)
        EXPECT_EQ(SensorOptionOf(QString::fromLatin1(code)), option) << code;

    // CH1 holds Pt and so takes K's range of -200 to 1370, while CH2 takes T's upper end of 400.
    // The Pt limits have a range of their own, -200 to 500, whatever thermocouple the channel has.
    const SettingsForm form = SettingsForm::forEditing(Settings(Sensor::Pt, Sensor::T), At(2024, 5, 1, 9));
    EXPECT_EQ(form.sensorOption[0], SensorOption::K);
    EXPECT_EQ(form.alarms[0][AlarmIndex::TcUpper].range.minimum, -200);
    EXPECT_EQ(form.alarms[0][AlarmIndex::TcUpper].range.maximum, 1370);
    EXPECT_EQ(form.alarms[1][AlarmIndex::TcLower].range.maximum, 400);
    EXPECT_EQ(form.alarms[1][AlarmIndex::PtLower].range.minimum, -200);
    EXPECT_EQ(form.alarms[1][AlarmIndex::PtLower].range.maximum, 500);
}

TEST(SettingsForm, LimitsOutsideTheirFieldTakeTheRangesEnd)
{
    InstrumentSettings s = Settings(Sensor::R, Sensor::T);
    // The end taken depends on the kind of limit and not on which side it overshot. An upper limit
    // of -50 is below R's range yet becomes the maximum 1760, and a lower limit of 2000 is above
    // it yet becomes the minimum 0. Clamping to the nearest end would give 0 and 1760 and fail
    // here.
    s.Ch1TcUpper = -50; // R: 0 .. 1760
    s.Ch1TcLower = 2000;
    s.Ch2TcUpper = 500; // T: -200 .. 400, whatever CH1 has
    s.Ch2TcLower = -250;
    s.Ch1PtUpper = 600; // Pt: -200 .. 500
    s.Ch1PtLower = -300;
    // Values inside their range must come through unchanged, fractions included.
    s.Ch2PtUpper = 55.5;
    s.Ch2PtLower = 2.5;
    const SettingsForm form = SettingsForm::forEditing(s, At(2024, 5, 1, 9));
    EXPECT_EQ(Limit(form, 0, AlarmIndex::TcUpper), 1760);
    EXPECT_EQ(Limit(form, 0, AlarmIndex::TcLower), 0);
    EXPECT_EQ(Limit(form, 1, AlarmIndex::TcUpper), 400);
    EXPECT_EQ(Limit(form, 1, AlarmIndex::TcLower), -200);
    EXPECT_EQ(Limit(form, 0, AlarmIndex::PtUpper), 500);
    EXPECT_EQ(Limit(form, 0, AlarmIndex::PtLower), -200);
    EXPECT_EQ(Limit(form, 1, AlarmIndex::PtUpper), 55.5);
    EXPECT_EQ(Limit(form, 1, AlarmIndex::PtLower), 2.5);
}

TEST(SettingsForm, ChoosingASensorRefitsOnlyTheLimitsThatNoLongerFit)
{
    InstrumentSettings s = Settings(Sensor::K, Sensor::K);
    s.Ch1TcUpper = 1000;
    s.Ch1TcLower = -100;
    // CH2 starts with the same upper limit as CH1, so a refit that reached the wrong channel would
    // be noticed at the end.
    s.Ch2TcUpper = 1000;
    SettingsForm form = SettingsForm::forEditing(s, At(2024, 5, 1, 9));
    // T ends at 400, so 1000 is cut to 400, while -100 lies within -200 to 400 and stays.
    form.selectSensor(0, SensorOption::T);
    EXPECT_EQ(Limit(form, 0, AlarmIndex::TcUpper), 400);
    EXPECT_EQ(Limit(form, 0, AlarmIndex::TcLower), -100);
    // R runs from 0 to 1760. The upper limit stays at 400 although the first value, 1000, would
    // fit again: a refit starts from the current value and does not bring back an earlier one. The
    // lower limit -100 no longer fits and becomes 0.
    form.selectSensor(0, SensorOption::R);
    EXPECT_EQ(Limit(form, 0, AlarmIndex::TcUpper), 400);
    EXPECT_EQ(Limit(form, 0, AlarmIndex::TcLower), 0);
    EXPECT_EQ(Limit(form, 1, AlarmIndex::TcUpper), 1000);
}

TEST(SettingsForm, OpensOnTheInstrumentsClockWithAReservedStartTenMinutesAhead)
{
    // The two clocks differ on purpose: the instrument says 10:00:37 and the computer 09:55:30.
    // The clock text comes from the instrument, but the proposed start is the computer's time plus
    // ten minutes, 10:05 with the seconds dropped. Counted from the instrument it would be 10:10.
    const DateTime now = At(2024, 5, 1, 9, 55, 30);
    const SettingsForm form = SettingsForm::forEditing(Settings(Sensor::K, Sensor::K), now);
    EXPECT_EQ(form.clockText, "2024/05/01 10:00");
    EXPECT_EQ(form.resolutionOption, ResolutionOption::Fine);
    EXPECT_EQ(form.memoryOption, MemoryOption::Keep);
    EXPECT_EQ(form.intervalText(), "1分");
    EXPECT_EQ(form.startOption, StartOption::Reserved);
    EXPECT_EQ(form.start(), At(2024, 5, 1, 10, 5));
    // 9999 minutes are 6 days, 22 hours and 39 minutes, so a start on 1 May at 10:05 ends on 8 May
    // at 08:44.
    EXPECT_EQ(form.end(), At(2024, 5, 8, 8, 44));
    EXPECT_EQ(form.memoryFullEnd, At(2024, 5, 8, 8, 44));

    InstrumentSettings unreadable = Settings(Sensor::K, Sensor::K);
    // Month 13 gives no valid instrument clock, so the editing form falls back to the computer's
    // time. A resolution of 0.5 matches neither option and leaves the group without a choice
    // rather than picking the nearest.
    unreadable.Month = 13;
    unreadable.Resolution = 0.5;
    const SettingsForm fallback = SettingsForm::forEditing(unreadable, now);
    EXPECT_EQ(fallback.clockText, "2024/05/01 09:55");
    EXPECT_EQ(fallback.resolutionOption, kNoOption);
}

TEST(SettingsForm, MemoryFullEndLies9999IntervalsAfterTheStart)
{
    struct Case {
        int interval;
        DateTime start, end;
    };
    // The 5 second case shows where the seconds go: 49995 s are 13 h 53 min 15 s, which takes
    // 10:00 to 23:53:15, and the form keeps 23:53.
    const Case cases[] = {
        { 4, At(2024, 5, 1, 10, 0), At(2024, 5, 8, 8, 39) }, // 1分: 9999 minutes
        { 14, At(2024, 5, 1, 10, 0), At(2024, 5, 1, 10, 0).addDays(9999) }, // 24時間: 9999 days
        { 0, At(2024, 5, 1, 10, 0), At(2024, 5, 1, 23, 53) }, // 5秒: 49995 s, seconds dropped
    };
    for (const Case &c : cases) {
        const SettingsForm form = Reserved(c.start, c.interval);
        EXPECT_EQ(form.memoryFullEnd, c.end) << c.interval;
        EXPECT_EQ(form.end(), c.end) << c.interval;
    }

    SettingsForm immediate = Reserved(At(2024, 5, 1, 10, 0), 4);
    // Choosing an immediate start replaces the reserved 1 May 10:00 with the time passed in, and
    // the end is counted anew from there.
    immediate.selectStartOption(StartOption::Immediate, At(2024, 5, 2, 7, 15, 40));
    EXPECT_EQ(immediate.start(), At(2024, 5, 2, 7, 15));
    EXPECT_EQ(immediate.end(), At(2024, 5, 9, 5, 54)); // from now, seconds and all

    // Without a chosen interval the form behaves as if the first one, 5 seconds, were set, both in
    // its text and in the end it works out.
    SettingsForm noInterval = Reserved(At(2024, 5, 1, 10, 0), kNoOption);
    EXPECT_EQ(noInterval.intervalText(), "5秒");
    noInterval.setStart(QString(), 10, 0, At(2024, 1, 1)); // no start date: the end stays
    EXPECT_EQ(noInterval.end(), At(2024, 5, 1, 23, 53));
}

TEST(SettingsForm, AnImmediateStartFollowsTheClockButKeepsAnEndTheOperatorChose)
{
    SettingsForm form = Reserved(At(2024, 5, 1, 10, 0), 4);
    form.selectStartOption(StartOption::Immediate, At(2024, 5, 1, 10, 0, 10));
    // The end has not been touched yet, so it moves along with the start: one minute later on the
    // clock gives 08:40 instead of 08:39.
    form.followClock(At(2024, 5, 1, 10, 1, 5));
    EXPECT_EQ(form.start(), At(2024, 5, 1, 10, 1));
    EXPECT_EQ(form.end(), At(2024, 5, 8, 8, 40));

    // Once the operator sets an end, ticks move the start and the memory-full end but leave the
    // chosen end alone. The two ends are therefore separate values and must not be merged.
    form.setEnd(At(2024, 5, 2, 12, 0));
    form.followClock(At(2024, 5, 1, 10, 2, 0));
    EXPECT_EQ(form.start(), At(2024, 5, 1, 10, 2));
    EXPECT_EQ(form.end(), At(2024, 5, 2, 12, 0));
    EXPECT_EQ(form.memoryFullEnd, At(2024, 5, 8, 8, 41));

    // Going back to a reserved start freezes the last minute followed, 10:02. Neither the time
    // passed with the choice, 10:03, nor the later tick at 10:04 may reach it.
    form.selectStartOption(StartOption::Reserved, At(2024, 5, 1, 10, 3));
    form.followClock(At(2024, 5, 1, 10, 4));
    EXPECT_EQ(form.start(), At(2024, 5, 1, 10, 2));
}

TEST(SettingsForm, TheReadOnlyViewShowsTheRecordsAndAnEndOfItsOwn)
{
    InstrumentStatus status;
    status.Settings = Settings(Sensor::Pt, Sensor::T);
    status.Settings.Ch1TcUpper = 3000; // no sensor ranges in this view
    status.Recording.ClearManualMemory = true;
    status.Plan.StartDateText = QStringLiteral("2024/05/01");
    status.Plan.StartHour = 10;
    status.Plan.IntervalIndex = 4;
    // The present lies a month after the planned start, so an end counted from the wrong one of
    // the two is easy to tell apart.
    const DateTime now = At(2024, 6, 1, 12, 0);

    SettingsForm form = SettingsForm::forViewing(status, now);
    EXPECT_EQ(form.sensorOption[0], SensorOption::K);
    EXPECT_EQ(Limit(form, 0, AlarmIndex::TcUpper), 3000);
    EXPECT_EQ(form.memoryOption, MemoryOption::Clear);
    EXPECT_EQ(form.end(), At(2024, 5, 8, 8, 39));
    const QStringList lines = SettingsViewLines(form);
    for (const char *line : { "時計設定=2024/05/01 10:00", "本体の表示分解能=０．１",
             "手動収録データクリア=手動収録データクリアする", "熱電対設定 1CH=K", "熱電対設定 2CH=T",
             "熱電対設定 警報 1CH 上限=3000.0", "収録間隔=1分", "自動データ収録設定=予約収録",
             "開始時刻=2024/05/01 10:00", "終了時刻=2024/05/08 08:39" })
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;

    // With an immediate start the planned date is passed over and the end is counted from the
    // present: 1 June 12:00 plus 9999 minutes is 8 June 10:39.
    status.Plan.StartImmediately = true;
    EXPECT_EQ(SettingsForm::forViewing(status, now).end(), At(2024, 6, 8, 10, 39));

    // A known end is taken from the record as it stands and wins over the computed one.
    status.Plan.EndTimeKnown = true;
    status.Plan.EndDateText = QStringLiteral("2024/05/03");
    status.Plan.EndHour = 7;
    status.Plan.EndMinute = 30;
    EXPECT_EQ(SettingsForm::forViewing(status, now).end(), At(2024, 5, 3, 7, 30));

    // Unlike the editing form, the view does not put the computer's time in place of an unreadable
    // instrument clock. It leaves the text empty, since it must not show a time the instrument did
    // not give.
    status.Settings.Month = 13;
    status.Plan.StartDateText = QStringLiteral("2000/00/00");
    status.Plan.EndTimeKnown = false;
    form = SettingsForm::forViewing(status, now);
    EXPECT_TRUE(form.clockText.isEmpty());
    EXPECT_EQ(form.sensorOption[1], SensorOption::T); // the rest is shown all the same
}
