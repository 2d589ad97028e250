// The settings window and the read-only view on the offscreen platform,
// against the substitute instrument: names and captions, the bindings of the
// controls, the clock timer, the focus after a refused check, and the view.

#include "instrument/instrument_model.h"
#include "services/app_state.h"
#include "settings/date_field.h"
#include "settings/read_only_settings_view.h"
#include "settings/settings_window.h"
#include "settings_bench.h"
#include "support/child.h"
#include "support/patience.h"
#include "support/run_job.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Looks for a label first and then for any kind of button. A missing control gives a text with its
// name instead of a null pointer, so the comparison fails with a readable message and the test
// does not crash.
QString Caption(const QWidget *window, const char *name)
{
    if (const auto *label = window->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    if (const auto *button = window->findChild<QAbstractButton *>(QLatin1String(name)))
        return button->text();
    return QStringLiteral("(missing %1)").arg(QLatin1String(name));
}

// The ids in a group are the option values of the form, so the result compares directly with them.
// Qt gives -1 when nothing is checked.
int Checked(const QWidget *window, const char *group)
{
    return Child<QButtonGroup>(window, group)->checkedId();
}

// Finds the button by its option value, not by its position in the window.
QAbstractButton *Option(const QWidget *window, const char *group, int option)
{
    return Child<QButtonGroup>(window, group)->button(option);
}

// Takes the text as displayed, so that the comparison is with what the operator sees.
QString Shown(const QWidget *window, const char *field)
{
    return Child<QLineEdit>(window, field)->displayText();
}

} // namespace

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsCarryTheirNamesCaptionsAndRanges()
    {
        SettingsBench bench;
        SettingsWindow window(nullptr, {}, bench.recordedWaits());
        // The reading may fail and give nothing. QVERIFY leaves the test in that case, so load is
        // not reached without a status.
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        QCOMPARE(window.windowTitle(), QStringLiteral("設定画面"));
        const std::pair<const char *, const char *> captions[] = { { "lblClock", "時計設定" },
            { "chkSync", "パソコンの時計に合わせる" }, { "optRes(0)", "０．１" },
            { "optMem(1)", "手動収録データクリアしない" }, { "optSensor2(2)", "T" },
            { "Label10", "測温抵抗体設定" }, { "Label11", "(Pt100)" }, { "lblKaishi", "スタート" },
            { "lblExp", "（指定のない場合はメモリフルまで）" }, { "cmdSet(0)", "設定" },
            { "cmdSet(2)", "全て設定" }, { "cmdClose", "閉じる" }, { "optRec(0)", "すぐに収録開始" } };
        for (const auto &[name, caption] : captions)
            QCOMPARE(Caption(&window, name), QString::fromUtf8(caption));

        const auto *interval = Child<QComboBox>(&window, "cboRec");
        // Fifteen entries match the interval indexes 0 to 14 of the form, from 5 seconds to 24
        // hours.
        QCOMPARE(interval->count(), 15);
        QCOMPARE(interval->currentText(), QStringLiteral("1分"));
        // This is the instrument's clock. The computer's clock on the bench is half an hour ahead,
        // at 10:30.
        QCOMPARE(Shown(&window, "immTime"), QStringLiteral("2024/05/01 10:00"));
        QCOMPARE(Child<QDoubleSpinBox>(&window, "imnWarnch2(2)")->minimum(), -200.0);
        QCOMPARE(Child<QDoubleSpinBox>(&window, "imnWarnch2(2)")->maximum(), 500.0);
        QCOMPARE(Child<QSpinBox>(&window, "imnStartHour")->maximum(), 23);
        QCOMPARE(Child<QSpinBox>(&window, "imnEndMin")->maximum(), 59);
        QCOMPARE(Checked(&window, "optMem"), int(MemoryOption::Keep));
        QCOMPARE(Checked(&window, "optRec"), int(StartOption::Reserved));
        QCOMPARE(Child<DateField>(&window, "imdDate(0)")->dateText(), QStringLiteral("2024/05/01"));
        // The proposed start is the computer's 10:30 plus ten minutes. With 9999 intervals of one
        // minute, or 6 days 22:39, the end falls on 8 May at 09:19, which the end fields below
        // must show.
        QCOMPARE(Child<QSpinBox>(&window, "imnStartHour")->value(), 10);
        QCOMPARE(Child<QSpinBox>(&window, "imnStartMin")->value(), 40);
        QCOMPARE(Child<DateField>(&window, "imdDate(1)")->dateText(), QStringLiteral("2024/05/08"));
        QCOMPARE(Child<QSpinBox>(&window, "imnEndHour")->value(), 9);
        QCOMPARE(Child<QSpinBox>(&window, "imnEndMin")->value(), 19);
        QCalendarWidget *calendar = Child<DateField>(&window, "imdDate(0)")->calendarWidget();
        // Changing the selected date turns the calendar's page, and its title must follow, with
        // the month written in two digits.
        calendar->setSelectedDate(QDate(2024, 6, 1));
        QCOMPARE(calendar->findChild<QLabel *>(QStringLiteral("calendarTitle"))->text(),
            QStringLiteral("2024年 06月"));
    }

    void aSensorChoiceGivesItsChannelItsRange()
    {
        SettingsBench bench;
        SettingsWindow window(nullptr, {}, bench.recordedWaits());
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        auto *ch2Upper = Child<QDoubleSpinBox>(&window, "imnWarnch2(0)");
        QCOMPARE(Checked(&window, "optSensor2"), int(SensorOption::K)); // "Pt" on the instrument
        // click() goes through the button's signals as an operator's click would, so the binding
        // to the form is tested too. T lowers the maximum to 400, the value 110 still fits and
        // stays, and CH1 keeps its own range of K.
        Option(&window, "optSensor2", SensorOption::T)->click();
        QCOMPARE(ch2Upper->maximum(), 400.0);
        QCOMPARE(ch2Upper->value(), 110.0);
        QCOMPARE(Child<QDoubleSpinBox>(&window, "imnWarnch1(0)")->maximum(), 1370.0);
        // 300 fits T as well as R, so the change to R must leave it. The lower limit has to move,
        // because R begins at 0.
        ch2Upper->setValue(300);
        Option(&window, "optSensor2", SensorOption::R)->click();
        QCOMPARE(ch2Upper->value(), 300.0);
        QCOMPARE(Child<QDoubleSpinBox>(&window, "imnWarnch2(1)")->value(), 0.0); // -10 no longer fits R
        // The form is checked beside the spin box, because a control refitted on its own would
        // leave the old limit to be written.
        QCOMPARE(window.editor().form().alarms[1][AlarmIndex::TcLower].value, 0.0);
    }

    void anImmediateStartFollowsTheClockUntilTheOperatorTypesOne()
    {
        SettingsBench bench;
        SettingsWindow window(nullptr, {}, bench.recordedWaits());
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        auto *startMinute = Child<QSpinBox>(&window, "imnStartMin");
        auto *endMinute = Child<QSpinBox>(&window, "imnEndMin");
        // An immediate start locks the start fields, as the clock now fills them, but the end
        // remains the operator's to choose.
        Option(&window, "optRec", StartOption::Immediate)->click();
        QVERIFY(!Child<DateField>(&window, "imdDate(0)")->isEnabled());
        QVERIFY(!startMinute->isEnabled());
        QVERIFY(endMinute->isEnabled());
        QCOMPARE(startMinute->value(), 30);

        // After an immediate start was chosen, the clock field shows the computer's time and no
        // longer the instrument's. The end is counted from the same tick: 10:31 plus 6 days 22:39
        // is 09:10 on 8 May.
        bench.now = At(2024, 5, 1, 10, 31, 20);
        QMetaObject::invokeMethod(&window.tmrSec(), "timeout");
        QCOMPARE(Shown(&window, "immTime"), QStringLiteral("2024/05/01 10:31"));
        QCOMPARE(startMinute->value(), 31);
        QCOMPARE(Child<QSpinBox>(&window, "imnEndHour")->value(), 9);
        QCOMPARE(endMinute->value(), 10);

        Option(&window, "optRec", StartOption::Reserved)->click();
        QVERIFY(Child<DateField>(&window, "imdDate(0)")->isEnabled());
        bench.now = At(2024, 5, 1, 10, 32);
        QMetaObject::invokeMethod(&window.tmrSec(), "timeout"); // still the computer's clock
        QCOMPARE(Shown(&window, "immTime"), QStringLiteral("2024/05/01 10:32"));

        auto *clock = Child<QLineEdit>(&window, "immTime");
        clock->setFocus();
        // The cursor goes to the front without selecting anything, so the four digits typed
        // replace the year in place and the rest of the text stays.
        clock->home(false);
        QTest::keyClicks(clock, QStringLiteral("2025"));
        // Once the operator has typed a clock, a tick must not overwrite it: the field still says
        // 10:32 although the computer is at 10:34. The form has to hold the typed text as well.
        bench.now = At(2024, 5, 1, 10, 34);
        QMetaObject::invokeMethod(&window.tmrSec(), "timeout");
        QCOMPARE(clock->displayText(), QStringLiteral("2025/05/01 10:32"));
        QCOMPARE(window.editor().form().clockText, QStringLiteral("2025/05/01 10:32"));

        bench.now = At(2024, 6, 2, 8, 5);
        auto *sync = Child<QCheckBox>(&window, "chkSync");
        // Ticking the box replaces even a typed clock with the computer's time at once, without
        // waiting for a tick.
        sync->click();
        QCOMPARE(clock->displayText(), QStringLiteral("2024/06/02 08:05"));
        sync->click(); // off: nothing changes
        QCOMPARE(clock->displayText(), QStringLiteral("2024/06/02 08:05"));
    }

    void theClockAdvancesFromTheInstrumentsAndATickLeavesOtherFieldsAlone()
    {
        SettingsBench bench; // instrument 10:00, computer 10:30
        SettingsWindow window(nullptr, {}, bench.recordedWaits());
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        // The window has to be on screen here, because the test depends on keyboard focus and on a
        // real mouse click.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.tmrSec().isActive());

        auto *lower = Child<QDoubleSpinBox>(&window, "imnWarnch1(1)");
        // A lone minus sign is a number half typed. If a tick filled all the controls from the
        // form again, the sign would be lost and the 60 typed afterwards would give 60 instead of
        // -60.
        lower->setFocus();
        lower->selectAll();
        QTest::keyClicks(lower, QStringLiteral("-"));
        // The shown clock moves on by the time that has passed on the computer: 3 min 10 s after
        // 10:30 turns the instrument's 10:00 into 10:03. It does not jump to the computer's 10:33.
        bench.now = At(2024, 5, 1, 10, 33, 10);
        QMetaObject::invokeMethod(&window.tmrSec(), "timeout");
        QCOMPARE(Shown(&window, "immTime"), QStringLiteral("2024/05/01 10:03"));
        QCOMPARE(lower->text(), QStringLiteral("-"));
        QTest::keyClicks(lower, QStringLiteral("60"));
        QCOMPARE(window.editor().form().alarms[0][AlarmIndex::TcLower].value, -60.0);

        QTest::mouseClick(Child<QPushButton>(&window, "cmdSet(0)"), Qt::LeftButton);
        // The write goes on after the click has returned, so the closing message is waited for.
        // The instrument is looked at only after that.
        QTRY_COMPARE_WITH_TIMEOUT(bench.shownNumbers(), QList<int> { 534 }, kPatienceMs);
        const auto [clock, lowerLimit]
            = bench.model([](InstrumentModel &m) { return std::pair(m.clockNow(), m.state().ch1TcLower); });
        QCOMPARE(clock.time().minute(), 3); // the minute shown, not the one read at opening
        QCOMPARE(lowerLimit, -60.0);
    }

    void aRefusedCheckPutsTheFocusOnItsField()
    {
        SettingsBench bench;
        SettingsWindow window(nullptr, {}, bench.recordedWaits());
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *ch1Upper = Child<QDoubleSpinBox>(&window, "imnWarnch1(0)");
        auto *set = Child<QPushButton>(&window, "cmdSet(0)");
        // The spin box itself accepts -30, which lies inside K's range. The refusal therefore
        // comes from the check made when the button is pressed, not from the control.
        ch1Upper->setValue(-30);
        QTest::mouseClick(set, Qt::LeftButton);
        // The click returns at once; the command goes on as the window's loop runs.
        QVERIFY(!set->isEnabled());
        // No message can have appeared yet, as the event loop has not run since the click.
        QVERIFY(bench.shownNumbers().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(bench.shownNumbers(), QList<int> { 1604 }, kPatienceMs);
        // The button coming back marks the end of the command, so the focus is compared after it
        // has settled. A refusal must leave the window open and usable for a correction.
        QTRY_VERIFY_WITH_TIMEOUT(set->isEnabled(), kPatienceMs);
        QCOMPARE(QApplication::focusWidget(), ch1Upper);
        QVERIFY(Child<QPushButton>(&window, "cmdClose")->isEnabled());
        QVERIFY(window.isVisible());
    }

    void aGeneralWriteKeepsTheWindowOpenAndALoggingWriteClosesIt()
    {
        SettingsBench bench;
        QStringList progressLabels;
        // Takes the place of the progress window: it notes the label and runs the job to its end
        // on the spot, with true for a job that ended in 0. The suffix for a cancellable job makes
        // the label comparison below fail if the write could be broken off.
        const ProgressRunner runner = [&](QWidget *, const QString &label, bool cancellable, LinkJob &job) {
            progressLabels << label + (cancellable ? " (cancellable)" : "");
            return RunJobToEnd(job) == 0;
        };
        SettingsWindow window(nullptr, runner, bench.recordedWaits());
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(Option(&window, "optMem", MemoryOption::Clear), Qt::LeftButton);
        // The answer is queued before the click, since the question comes up while the event loop
        // is being waited on and the test cannot step in then.
        bench.prompts.messageAnswers << MessageResult::Yes;
        QTest::mouseClick(Child<QPushButton>(&window, "cmdSet(0)"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(bench.shownNumbers(), (QList<int> { 1600, 534 }), kPatienceMs);
        // A click on a disabled button is ignored by Qt, so the second command has to wait until
        // the first has given the buttons back.
        QTRY_VERIFY_WITH_TIMEOUT(Child<QPushButton>(&window, "cmdSet(2)")->isEnabled(), kPatienceMs);
        QVERIFY(window.isVisible());

        bench.prompts.messageAnswers << MessageResult::Yes;
        QTest::mouseClick(Child<QPushButton>(&window, "cmdSet(2)"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kPatienceMs);
        // The numbers add up over both commands: each asks its own question, 1600 and then 1602,
        // and each ends with 534.
        QCOMPARE(bench.shownNumbers(), (QList<int> { 1600, 534, 1602, 534 }));
        // There is one label for two writes, so just one of them goes through the progress runner.
        QCOMPARE(progressLabels, QStringList { QStringLiteral("ステータス情報書き込み中・・・") });
        // The first two WS requests belong to the general write and are skipped. What is left must
        // be the same four writes, in the same order, as the configure verb sends for all
        // settings.
        QCOMPARE(bench.requests().filter(QStringLiteral("WS")).mid(2),
            (QStringList { "WS2---", "WS1---", "WS3---", "WS2---" }));
        QVERIFY(!window.isVisible());
        // Closing after the write counts as accepted, which lets the caller tell it from a window
        // that was dismissed.
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void theReadOnlyViewShowsTheRecordsAndSendsNothing()
    {
        // The view gets its data straight from the status built here. The bench supplies the
        // current time and a request log in which any traffic would show.
        SettingsBench bench(QStringLiteral("read_only"));
        InstrumentStatus status;
        status.Settings.Ch1Sensor = Sensor::Pt;
        // 2500 is beyond the range of K, to which Pt is mapped. The spin box would cut it if the
        // view gave it the sensor's range, so a recorded limit has to pass unfitted.
        status.Settings.Ch1TcUpper = 2500;
        status.Settings.Resolution = 1.0;
        status.Settings.Year = 24;
        status.Settings.Month = 5;
        status.Settings.Day = 1;
        status.Settings.Hour = 9;
        status.Recording.ClearManualMemory = true;
        status.Plan.StartDateText = QStringLiteral("2024/05/01");
        // No end is recorded, so the view counts one from this start: 10:00 plus 6 days 22:39 is
        // 08:39 on 8 May.
        status.Plan.StartHour = 10;
        status.Plan.IntervalIndex = 4;

        ReadOnlySettingsView view;
        view.load(status, bench.now);
        QCOMPARE(view.windowTitle(), QStringLiteral("設定"));
        QCOMPARE(Child<QLabel>(&view, "lblExp")->text(), QStringLiteral("（指定のない場合は収録限界まで）"));
        // Comparing the whole list proves that the close button is the one push button there is.
        // The set buttons and the box for the computer's clock must be absent, not merely
        // disabled.
        QCOMPARE(view.findChildren<QPushButton *>(),
            QList<QPushButton *> { Child<QPushButton>(&view, "cmdClose") });
        QVERIFY(!view.findChild<QCheckBox *>());
        QCOMPARE(Shown(&view, "immTime"), QStringLiteral("2024/05/01 09:00"));
        QCOMPARE(Checked(&view, "optSensor1"), int(SensorOption::K));
        QCOMPARE(Checked(&view, "optRes"), int(ResolutionOption::Coarse));
        QCOMPARE(Checked(&view, "optMem"), int(MemoryOption::Clear));
        QCOMPARE(Child<QDoubleSpinBox>(&view, "imnWarnch1(0)")->value(), 2500.0);
        QCOMPARE(Child<DateField>(&view, "imdDate(1)")->dateText(), QStringLiteral("2024/05/08"));
        QCOMPARE(Child<QSpinBox>(&view, "imnEndHour")->value(), 8);
        QCOMPARE(Child<QSpinBox>(&view, "imnEndMin")->value(), 39);
        // The controls are locked in two ways, some disabled and the start hour read-only, so a
        // change to one way does not cover the other.
        QVERIFY(!Child<QFrame>(&view, "fraGeneral")->isEnabled());
        QVERIFY(!Child<QComboBox>(&view, "cboRec")->isEnabled());
        QVERIFY(!Option(&view, "optRec", 0)->isEnabled());
        QVERIFY(Child<QSpinBox>(&view, "imnStartHour")->isReadOnly());
        QVERIFY(bench.requests().isEmpty());
    }
};

// QTEST_MAIN supplies main() and the QApplication that the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(SettingsWindowTest)
#include "test_settings_windows.moc"
