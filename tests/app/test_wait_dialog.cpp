#include "app/about_dialog.h"
#include "support/program_reset.h"
#include "services/app_state.h"
#include "services/color_dialog.h"
#include "services/ui_hooks.h"
#include "app/wait_dialog.h"
#include "core/wait.h"
#include "link/status_jobs.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

class RecordingHooks : public UiHooks
{
public:
    QList<bool> watchStates;
    QList<int> menuModes;
    void setMenuWatchRunning(bool enabled) override { watchStates << enabled; }
    void setMenuMode(int mode) override { menuModes << mode; }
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
        {
            frmWait dialog(nullptr, QStringLiteral("job"), true, {});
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

    void runShowsTheLabelAndGivesTheJobsResult()
    {
        RecordingHooks outer;
        SetUiHooks(&outer);
        QString labelWhileRunning;
        bool cancelShown = true;
        const auto job = [&](bool result) {
            return [&, result] {
                auto *dialog = qobject_cast<frmWait *>(QApplication::activeModalWidget());
                labelWhileRunning = dialog ? dialog->lblMsg->text() : QString();
                cancelShown = dialog && !dialog->cmdCancel->isHidden();
                return result;
            };
        };
        QVERIFY(frmWait::Run(nullptr, QStringLiteral("reading"), false, job(true)));
        QCOMPARE(labelWhileRunning, QStringLiteral("reading"));
        QVERIFY(!cancelShown);
        QVERIFY(!frmWait::Run(nullptr, QStringLiteral("writing"), true, job(false)));
        QVERIFY(cancelShown);
        QVERIFY(!frmWait::Run(
            nullptr, QString(), false, []() -> bool { throw std::runtime_error("unexpected"); }));
        QCOMPARE(outer.watchStates, (QList<bool> { false, true, false, true, false, true }));
        QCOMPARE(CurrentUiHooks(), &outer);
    }

    void cancelReachesTheJobThroughTheHooks()
    {
        QList<bool> seen;
        const bool succeeded = frmWait::Run(nullptr, QStringLiteral("downloading"), true, [&seen] {
            auto *dialog = qobject_cast<frmWait *>(QApplication::activeModalWidget());
            seen << JobCancelled();
            dialog->cmdCancel->click();
            seen << JobCancelled();
            return !JobCancelled();
        });
        QVERIFY(!succeeded);
        QCOMPARE(seen, (QList<bool> { false, true }));
        QVERIFY(!JobCancelled()); // the dialog is gone, and its Cancel with it
    }

    void settingsTakeoverWaitAdvancesOncePerSecond()
    {
        // The replaceable clock jumps a second per look, so the 13 s pass at once.
        quint32 now = 0;
        SetTickSource([&now] { return now += 1000; });
        QList<int> values;
        int maximum = 0;
        QVERIFY(frmWait::Run(nullptr, QStringLiteral("ステータス情報書き込み中・・・"), false, [&] {
            auto *dialog = qobject_cast<frmWait *>(QApplication::activeModalWidget());
            QObject::connect(dialog->prgBar, &QProgressBar::valueChanged, [&values](int v) { values << v; });
            WaitForSettingsTakeover();
            maximum = dialog->prgBar->maximum();
            return true;
        }));
        SetTickSource({});
        QCOMPARE(maximum, 13);
        QCOMPARE(values.size(), 13);
        QCOMPARE(values.last(), 13);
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
