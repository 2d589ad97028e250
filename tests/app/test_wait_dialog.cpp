#include "app/about_dialog.h"
#include "support/program_reset.h"
#include "services/app_state.h"
#include "services/color_dialog.h"
#include "services/ui_hooks.h"
#include "app/wait_dialog.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "support/scripted_prompts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

class RecordingHooks : public UiHooks
{
public:
    QList<bool> watchStates;
    QList<int> menuModes;
    void setMenuWatchEnabled(bool enabled) override { watchStates << enabled; }
    void applyMenuMode(int mode) override { menuModes << mode; }
};

} // namespace

class DialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetProgramForTesting(); }
    void cleanup()
    {
        SetUiHooks(nullptr);
        ResetProgramForTesting();
    }

    void progressDialogTakesTheProgressCallsWhileOpen()
    {
        RecordingHooks outer;
        SetUiHooks(&outer);
        App().Flags.JobAborted = true;
        {
            frmWait dialog;
            QVERIFY(!App().Flags.JobAborted);
            QCOMPARE(dialog.prgBar->maximum(), 1);
            QCOMPARE(dialog.lblMsg->text(), QStringLiteral("通信中・・・"));
            SetProgressMax(5);
            SetProgressValue(3);
            SetProgressValue(6); // above the maximum: the bar stays
            QCOMPARE(dialog.prgBar->value(), 3);
            ApplyMenuMode(3);
            QCOMPARE(outer.menuModes, QList<int> { 3 });
            QCOMPARE(outer.watchStates, QList<bool> { false });
        }
        QCOMPARE(CurrentUiHooks(), &outer);
        QCOMPARE(outer.watchStates, (QList<bool> { false, true }));
    }

    void jobWithoutWorkSucceedsAndClosesItself()
    {
        RecordingHooks outer;
        SetUiHooks(&outer);
        QVERIFY(frmWait::RunJob(3, nullptr));
        QVERIFY(!App().Flags.JobAborted);
        QCOMPARE(outer.watchStates, (QList<bool> { false, true }));
    }

    void statusJobHidesCancel()
    {
        App().Flags.WaitJob = WaitJobCode::StatusRead;
        frmWait dialog;
        QVERIFY(dialog.cmdCancel->isHidden());
        App().Flags.WaitJob = WaitJobCode::ManualDownload;
        frmWait manual;
        QVERIFY(!manual.cmdCancel->isHidden());
        QCOMPARE(manual.cmdCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    }

    void aboutDialogShowsTheAnsweringInstrument()
    {
        ScriptedPrompts prompts;
        DemoInstrument instrument(*LoadScenario(QStringLiteral("normal")));
        QVERIFY(instrument.start());
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
        Ver_Dialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("Ver 1.01"));
        dialog.Form_Load();
        QCOMPARE(dialog.Label7->text(), QStringLiteral("TDL6810"));
        QCOMPARE(dialog.Label8->text(), QStringLiteral("-"));
        QCOMPARE(dialog.Label9->text(), QStringLiteral("1.00    "));
        QVERIFY(prompts.shown.isEmpty());
    }

    void aboutDialogWithoutInstrumentSaysNotConnected()
    {
        ScriptedPrompts prompts;
        Link().setPort(std::make_unique<SerialTransport>(QStringLiteral("/nonexistent/tty")));
        Ver_Dialog dialog;
        dialog.Form_Load();
        QCOMPARE(dialog.Label1->text(), QStringLiteral("Ver 1.01"));
        QCOMPARE(dialog.Label7->text(), QStringLiteral("未接続"));
        QVERIFY(dialog.Label8->text().isEmpty());
        QVERIFY(dialog.Label9->text().isEmpty());
        QVERIFY(prompts.shown.isEmpty());
    }

    void colourDialogGivesTheColourOrMinusOne()
    {
        ScriptedPrompts prompts;
        prompts.colorAnswers << -1 << 65280;
        QCOMPARE(ShowColorDialog(), -1);
        QCOMPARE(ShowColorDialog(), 65280);
    }
};

QTEST_MAIN(DialogTest)
#include "test_wait_dialog.moc"
