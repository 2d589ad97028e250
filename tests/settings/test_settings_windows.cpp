// The settings window and the read-only view on the offscreen platform,
// against the substitute instrument: names and captions, the bindings of the
// controls, the clock timer, the focus after a refused check, and the view.

#include "core/wait.h"
#include "instrument/instrument_model.h"
#include "services/app_state.h"
#include "settings/date_field.h"
#include "settings/read_only_settings_view.h"
#include "settings/settings_panel.h"
#include "settings/settings_window.h"
#include "settings_bench.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

QString Caption(const QWidget *window, const char *name)
{
    if (const auto *label = window->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    if (const auto *button = window->findChild<QAbstractButton *>(QLatin1String(name)))
        return button->text();
    return QStringLiteral("(missing %1)").arg(QLatin1String(name));
}

int Checked(const QButtonGroup *group)
{
    return group->checkedId();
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

        SettingsPanel *panel = window.panel();
        QCOMPARE(panel->cboRec->count(), 15);
        QCOMPARE(panel->cboRec->currentText(), QStringLiteral("1分"));
        QCOMPARE(panel->immTime->displayText(), QStringLiteral("2024/05/01 10:00"));
        QCOMPARE(panel->imnWarnch2[2]->minimum(), -200.0);
        QCOMPARE(panel->imnWarnch2[2]->maximum(), 500.0);
        QCOMPARE(panel->imnStartHour->maximum(), 23);
        QCOMPARE(panel->imnEndMin->maximum(), 59);
        QCOMPARE(Checked(panel->optMem), int(MemoryOption::Keep));
        QCOMPARE(Checked(panel->optRec), int(StartOption::Reserved));
        QCOMPARE(panel->imdDate[0]->dateText(), QStringLiteral("2024/05/01"));
        QCOMPARE(panel->imnStartHour->value(), 10);
        QCOMPARE(panel->imnStartMin->value(), 40);
        QCOMPARE(panel->imdDate[1]->dateText(), QStringLiteral("2024/05/08"));
        QCOMPARE(panel->imnEndHour->value(), 9);
        QCOMPARE(panel->imnEndMin->value(), 19);
        QCalendarWidget *calendar = panel->imdDate[0]->calendarWidget();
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
        SettingsPanel *panel = window.panel();
        QCOMPARE(Checked(panel->optSensor[1]), int(SensorOption::K)); // "Pt" on the instrument
        panel->optSensor[1]->button(SensorOption::T)->click();
        QCOMPARE(panel->imnWarnch2[0]->maximum(), 400.0);
        QCOMPARE(panel->imnWarnch2[0]->value(), 110.0);
        QCOMPARE(panel->imnWarnch1[0]->maximum(), 1370.0);
        panel->imnWarnch2[0]->setValue(300);
        panel->optSensor[1]->button(SensorOption::R)->click();
        QCOMPARE(panel->imnWarnch2[0]->value(), 300.0);
        QCOMPARE(panel->imnWarnch2[1]->value(), 0.0); // -10 no longer fits R
        QCOMPARE(window.editor().form().alarms[1][AlarmIndex::TcLower].value, 0.0);
    }

    void anImmediateStartFollowsTheClockUntilTheOperatorTypesOne()
    {
        SettingsBench bench;
        SettingsWindow window(nullptr, {}, bench.recordedWaits());
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        SettingsPanel *panel = window.panel();
        panel->optRec->button(StartOption::Immediate)->click();
        QVERIFY(!panel->imdDate[0]->isEnabled());
        QVERIFY(!panel->imnStartMin->isEnabled());
        QVERIFY(panel->imnEndMin->isEnabled());
        QCOMPARE(panel->imnStartMin->value(), 30);

        bench.now = At(2024, 5, 1, 10, 31, 20);
        QMetaObject::invokeMethod(&window.tmrSec(), "timeout");
        QCOMPARE(panel->immTime->displayText(), QStringLiteral("2024/05/01 10:31"));
        QCOMPARE(panel->imnStartMin->value(), 31);
        QCOMPARE(panel->imnEndHour->value(), 9);
        QCOMPARE(panel->imnEndMin->value(), 10);

        panel->optRec->button(StartOption::Reserved)->click();
        QVERIFY(panel->imdDate[0]->isEnabled());
        bench.now = At(2024, 5, 1, 10, 32);
        QMetaObject::invokeMethod(&window.tmrSec(), "timeout"); // still the computer's clock
        QCOMPARE(panel->immTime->displayText(), QStringLiteral("2024/05/01 10:32"));

        panel->immTime->setFocus();
        panel->immTime->home(false);
        QTest::keyClicks(panel->immTime, QStringLiteral("2025"));
        bench.now = At(2024, 5, 1, 10, 34);
        QMetaObject::invokeMethod(&window.tmrSec(), "timeout");
        QCOMPARE(panel->immTime->displayText(), QStringLiteral("2025/05/01 10:32"));
        QCOMPARE(window.editor().form().clockText, QStringLiteral("2025/05/01 10:32"));

        bench.now = At(2024, 6, 2, 8, 5);
        window.chkSync->click();
        QCOMPARE(panel->immTime->displayText(), QStringLiteral("2024/06/02 08:05"));
        window.chkSync->click(); // off: nothing changes
        QCOMPARE(panel->immTime->displayText(), QStringLiteral("2024/06/02 08:05"));
    }

    void theClockAdvancesFromTheInstrumentsAndATickLeavesOtherFieldsAlone()
    {
        SettingsBench bench; // instrument 10:00, computer 10:30
        SettingsWindow window(nullptr, {}, bench.recordedWaits());
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SettingsPanel *panel = window.panel();
        QVERIFY(window.tmrSec().isActive());

        QDoubleSpinBox *lower = panel->imnWarnch1[AlarmIndex::TcLower];
        lower->setFocus();
        lower->selectAll();
        QTest::keyClicks(lower, QStringLiteral("-"));
        bench.now = At(2024, 5, 1, 10, 33, 10);
        QMetaObject::invokeMethod(&window.tmrSec(), "timeout");
        QCOMPARE(panel->immTime->displayText(), QStringLiteral("2024/05/01 10:03"));
        QCOMPARE(lower->text(), QStringLiteral("-"));
        QTest::keyClicks(lower, QStringLiteral("60"));
        QCOMPARE(window.editor().form().alarms[0][AlarmIndex::TcLower].value, -60.0);

        QTest::mouseClick(window.cmdSet[0], Qt::LeftButton);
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
        SettingsPanel *panel = window.panel();
        panel->imnWarnch1[0]->setValue(-30);
        QTest::mouseClick(window.cmdSet[0], Qt::LeftButton);
        QCOMPARE(bench.shownNumbers(), QList<int> { 1604 });
        QCOMPARE(QApplication::focusWidget(), panel->imnWarnch1[0]);
        QVERIFY(window.cmdSet[0]->isEnabled());
        QVERIFY(window.cmdClose->isEnabled());
        QVERIFY(window.isVisible());
    }

    void aGeneralWriteKeepsTheWindowOpenAndALoggingWriteClosesIt()
    {
        SettingsBench bench;
        QStringList progressLabels;
        const ProgressRunner runner
            = [&](QWidget *, const QString &label, bool cancellable, const std::function<bool()> &job) {
                  progressLabels << label + (cancellable ? " (cancellable)" : "");
                  // The replaceable clock jumps a second per look, so the 13 s pass at once.
                  quint32 ticks = 0;
                  SetTickSource([&ticks] { return ticks += 1000; });
                  const bool done = job();
                  SetTickSource({});
                  return done;
              };
        SettingsWaits waits = bench.recordedWaits();
        waits.memoryClear = nullptr; // the window's own: the wait inside the progress dialog
        SettingsWindow window(nullptr, runner, waits);
        const std::optional<InstrumentStatus> opening = ReadOpening(bench.recordedWaits());
        QVERIFY(opening);
        window.load(*opening);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(window.panel()->optMem->button(MemoryOption::Clear), Qt::LeftButton);
        bench.prompts.messageAnswers << MessageResult::Yes;
        QTest::mouseClick(window.cmdSet[0], Qt::LeftButton);
        QCOMPARE(bench.shownNumbers(), (QList<int> { 1600, 534 }));
        QVERIFY(window.isVisible());

        bench.prompts.messageAnswers << MessageResult::Yes;
        QTest::mouseClick(window.cmdSet[2], Qt::LeftButton);
        QCOMPARE(bench.shownNumbers(), (QList<int> { 1600, 534, 1602, 534 }));
        QCOMPARE(progressLabels, QStringList { QStringLiteral("ステータス情報書き込み中・・・") });
        QCOMPARE(bench.requests().filter(QStringLiteral("WS")).mid(2),
            (QStringList { "WS2---", "WS1---", "WS3---", "WS2---" }));
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void theReadOnlyViewShowsTheRecordsAndSendsNothing()
    {
        SettingsBench bench(QStringLiteral("read_only"));
        InstrumentStatus status;
        status.Settings.Ch1Sensor = Sensor::Pt;
        status.Settings.Ch1TcUpper = 2500;
        status.Settings.Resolution = 1.0;
        status.Settings.Year = 24;
        status.Settings.Month = 5;
        status.Settings.Day = 1;
        status.Settings.Hour = 9;
        status.Recording.ClearManualMemory = true;
        status.Plan.StartDateText = QStringLiteral("2024/05/01");
        status.Plan.StartHour = 10;
        status.Plan.IntervalIndex = 4;

        ReadOnlySettingsView view;
        view.load(status, bench.now);
        SettingsPanel *panel = view.panel();
        QCOMPARE(view.windowTitle(), QStringLiteral("設定"));
        QCOMPARE(panel->lblExp->text(), QStringLiteral("（指定のない場合は収録限界まで）"));
        QCOMPARE(view.findChildren<QPushButton *>(), QList<QPushButton *> { view.cmdClose });
        QVERIFY(!view.findChild<QCheckBox *>());
        QCOMPARE(panel->immTime->displayText(), QStringLiteral("2024/05/01 09:00"));
        QCOMPARE(Checked(panel->optSensor[0]), int(SensorOption::K));
        QCOMPARE(Checked(panel->optRes), int(ResolutionOption::Coarse));
        QCOMPARE(Checked(panel->optMem), int(MemoryOption::Clear));
        QCOMPARE(panel->imnWarnch1[0]->value(), 2500.0);
        QCOMPARE(panel->imdDate[1]->dateText(), QStringLiteral("2024/05/08"));
        QCOMPARE(panel->imnEndHour->value(), 8);
        QCOMPARE(panel->imnEndMin->value(), 39);
        QVERIFY(!panel->fraGeneral->isEnabled());
        QVERIFY(!panel->cboRec->isEnabled());
        QVERIFY(!panel->optRec->button(0)->isEnabled());
        QVERIFY(panel->imnStartHour->isReadOnly());
        QVERIFY(bench.requests().isEmpty());
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "test_settings_windows.moc"
