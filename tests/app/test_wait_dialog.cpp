/*
 * Opens the wait dialog around small jobs, and the about, colour and file list parts beside it, to
 * check what they show and what they leave behind. While a WaitDialog is open, its own hooks stand
 * in for the current UI hooks: progress calls and cancel queries go to the dialog, and the earlier
 * hooks come back when it closes. A job given to WaitDialog::Run executes while the dialog is the
 * active modal widget, so tests note what they see inside the job and compare it once Run has
 * returned. Hooks, message catalog and link port are shared by the whole program, hence the reset
 * before and after each test.
 */
#include "app/about_dialog.h"
#include "support/program_reset.h"
#include "services/app_state.h"
#include "services/color_dialog.h"
#include "services/ui_hooks.h"
#include "app/wait_dialog.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "link/status_jobs.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "services/localized_file_list.h"
#include "support/child.h"
#include "support/patience.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QMap>
#include <QTemporaryDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Plays the hooks that were current before a dialog opened, and notes what reaches them or happens
// to them.
class RecordingHooks : public UiHooks
{
public:
    // How often these hooks were installed or given back.
    int installs = 0;
    // Kept as numbers so a test can compare them with a plain list.
    QList<int> menuModes;
    void installed() override { ++installs; }
    void setMenuMode(MenuMode mode) override { menuModes << int(mode); }
};

} // namespace

class DialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ResetProgramForTesting(); }
    void cleanup()
    {
        // The hooks are local variables of the tests. The pointer is cleared here because a failed
        // check returns from a test early, and later code must not call hooks that are gone.
        SetUiHooks(nullptr);
        ResetProgramForTesting();
    }

    void progressDialogTakesTheProgressCallsWhileOpen()
    {
        RecordingHooks outer;
        SetUiHooks(&outer);
        {
            // The inner block ends the dialog's life before the checks that follow it. The outer
            // hooks are declared outside it because the dialog hands them back as it is destroyed.
            WaitDialog dialog(nullptr, QStringLiteral("job"), true, {});
            QCOMPARE(Child<QProgressBar>(dialog, "prgBar")->maximum(), 1);
            // The text given to the constructor is not in the label yet; the next test finds it
            // there while a job runs.
            QCOMPARE(Child<QLabel>(dialog, "lblMsg")->text(), QStringLiteral("通信中・・・"));
            SetProgressMax(5);
            SetProgressValue(3);
            SetProgressValue(6); // above the maximum: the bar stays
            QCOMPARE(Child<QProgressBar>(dialog, "prgBar")->value(), 3);
            // Menu modes are not the dialog's concern and pass on to the hooks beneath it, which
            // record 3 for Communicating.
            ApplyMenuMode(MenuMode::Communicating);
            QCOMPARE(outer.menuModes, QList<int> { 3 });
            QVERIFY(CurrentUiHooks() != &outer);
            QCOMPARE(outer.installs, 1);
        }
        QCOMPARE(CurrentUiHooks(), &outer);
        // The count was 1 from the call above; giving the hooks back installs them a second time.
        QCOMPARE(outer.installs, 2);
    }

    void runShowsTheLabelAndGivesTheJobsResult()
    {
        RecordingHooks outer;
        SetUiHooks(&outer);
        QString labelWhileRunning;
        // Starts as the opposite of what the first run expects, so a job that never ran would be
        // noticed.
        bool cancelShown = true;
        const auto job = [&](bool result) {
            // The result is captured by value because the parameter is gone once this outer lambda
            // returns. The captured test variables live until the end of the test.
            return [&, result] {
                // With no wait dialog in front, the cast gives null; the label text is then empty
                // and Cancel counts as not shown.
                auto *dialog = qobject_cast<WaitDialog *>(QApplication::activeModalWidget());
                labelWhileRunning = dialog ? Child<QLabel>(*dialog, "lblMsg")->text() : QString();
                cancelShown = dialog && !Child<QPushButton>(*dialog, "cmdCancel")->isHidden();
                return result;
            };
        };
        QVERIFY(WaitDialog::Run(nullptr, QStringLiteral("reading"), false, job(true)));
        QCOMPARE(labelWhileRunning, QStringLiteral("reading"));
        QVERIFY(!cancelShown);
        QVERIFY(!WaitDialog::Run(nullptr, QStringLiteral("writing"), true, job(false)));
        QVERIFY(cancelShown);
        // An exception that is not an AppError must not escape from Run either; it counts as a
        // failed job.
        QVERIFY(!WaitDialog::Run(
            nullptr, QString(), false, []() -> bool { throw std::runtime_error("unexpected"); }));
        QCOMPARE(outer.installs, 4); // given back after each of the three
        QCOMPARE(CurrentUiHooks(), &outer);
    }

    void fileDialogsListSizesDatesAndFoldersInTheProgramsLocale()
    {
        // Set before the model is read, since the sizes, types and dates are turned into text in
        // the default locale.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QFile file(folder.filePath(QStringLiteral("a.LX1")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc");
        // The bytes must reach the file before its time is set. Left in the buffer, they would be
        // written at close and move the time to now.
        QVERIFY(file.flush());
        QVERIFY(
            file.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0)), QFileDevice::FileModificationTime));
        file.close();
        QFileSystemModel files;
        files.setRootPath(folder.path());
        LocalizedFileList list;
        list.setSourceModel(&files);
        const QModelIndex root = list.mapFromSource(files.index(folder.path()));
        // QFileSystemModel reads folders on another thread and delivers the rows through the event
        // loop, so both entries are waited for.
        QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(root), 2, int(kPatienceMs));
        QMap<QString, QStringList> rows;
        // Columns 1 to 3 are size, type and date, which land in the list at 0, 1 and 2. Rows are
        // keyed by name, so their order does not matter.
        for (int row = 0; row < 2; ++row) {
            QStringList columns;
            for (int column = 1; column < 4; ++column)
                columns << list.index(row, column, root).data().toString();
            rows.insert(list.index(row, 0, root).data().toString(), columns);
        }
        // The texts are already collected. The locale goes back before the comparisons because a
        // failed one returns at once and would leave Japanese set for later tests.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(rows.value(QStringLiteral("a.LX1"))[0], QStringLiteral("3 バイト"));
        QCOMPARE(rows.value(QStringLiteral("a.LX1"))[2], QStringLiteral("2024/05/01 10:00"));
        QCOMPARE(rows.value(QStringLiteral("sub"))[1], QStringLiteral("フォルダー"));
    }

    void aJobsRaisedErrorIsShown()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(MessageNumber::PortUnavailable, QStringLiteral("no port"), MessageStyle::Critical);
        // Unlike the runtime_error above, an AppError carries a message number. Run shows the
        // catalog's text for it once and still returns false.
        QVERIFY(!WaitDialog::Run(
            nullptr, QString(), false, []() -> bool { throw AppError(MessageNumber::PortUnavailable); }));
        QCOMPARE(prompts.shownTexts().size(), 1);
        QVERIFY(prompts.shownTexts()[0].contains(QStringLiteral("no port")));
    }

    void cancelReachesTheJobThroughTheHooks()
    {
        QList<bool> seen;
        const bool succeeded = WaitDialog::Run(nullptr, QStringLiteral("downloading"), true, [&seen] {
            auto *dialog = qobject_cast<WaitDialog *>(QApplication::activeModalWidget());
            seen << JobCancelled();
            // click() calls the connected slots before it returns, so the next query already sees
            // the cancellation. A running job learns of it by asking; nothing interrupts it.
            Child<QPushButton>(*dialog, "cmdCancel")->click();
            seen << JobCancelled();
            return !JobCancelled();
        });
        QVERIFY(!succeeded);
        QCOMPARE(seen, (QList<bool> { false, true }));
        QVERIFY(!JobCancelled()); // the dialog is gone, and its Cancel with it
    }

    void settingsTakeoverWaitAdvancesOncePerSecond()
    {
        // Its seconds shortened to a millisecond, the 13 pass at once.
        SettingsTakeoverJob takeover(1);
        QList<int> values;
        int maximum = 0;
        // The first progress call comes once the dialog shows the job.
        QObject::connect(&takeover, &LinkJob::progressMaximumChanged, [&] {
            // The bar exists only while Run has its dialog open, so it can't be connected before
            // the job starts. The inner lambda copies the pointer, which is local to this one.
            auto *progress = Child<QProgressBar>(QApplication::activeModalWidget(), "prgBar");
            QObject::connect(progress, &QProgressBar::valueChanged, [&, progress](int v) {
                values << v;
                maximum = progress->maximum();
            });
        });
        QVERIFY(WaitDialog::Run(nullptr, QStringLiteral("ステータス情報書き込み中・・・"), false, takeover));
        QCOMPARE(maximum, 13);
        // valueChanged fires only on a real change, so 13 values ending in 13 mean the bar did not
        // jump ahead.
        QCOMPARE(values.size(), 13);
        QCOMPARE(values.last(), 13);
    }

    void aboutDialogShowsTheAnsweringInstrument()
    {
        ScriptedPrompts prompts;
        DemoInstrument instrument(*LoadScenario(QStringLiteral("normal")));
        // The demo instrument is started first, and the transport is then given its device path.
        // It is declared before the dialog, so it outlives it.
        QVERIFY(instrument.start());
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
        AboutDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(Child<QLabel>(dialog, "Label1")->text(), QStringLiteral("Ver 1.01"));
        QSignalSpy loaded(&dialog, &AboutDialog::loaded);
        dialog.readIdentity();
        // The answer arrives after readIdentity() has returned; wait() runs the event loop until
        // loaded is emitted or the time is up.
        QVERIFY(loaded.wait(int(kPatienceMs)));
        QCOMPARE(Child<QLabel>(dialog, "Label7")->text(), QStringLiteral("TDL6810"));
        QCOMPARE(Child<QLabel>(dialog, "Label8")->text(), QStringLiteral("-"));
        // The version keeps its trailing spaces, eight characters in all; the label shows it
        // untrimmed.
        QCOMPARE(Child<QLabel>(dialog, "Label9")->text(), QStringLiteral("1.00    "));
        QVERIFY(prompts.shown.isEmpty());
    }

    void aboutDialogWithoutInstrumentSaysNotConnected()
    {
        ScriptedPrompts prompts;
        // A port that can't be opened is an ordinary state for this dialog: it still emits loaded,
        // says so in Label7, leaves the next two labels empty and raises no prompt.
        Link().setPort(std::make_unique<SerialTransport>(QStringLiteral("/nonexistent/tty")));
        AboutDialog dialog;
        QSignalSpy loaded(&dialog, &AboutDialog::loaded);
        dialog.readIdentity();
        QVERIFY(loaded.wait(int(kPatienceMs)));
        QCOMPARE(Child<QLabel>(dialog, "Label1")->text(), QStringLiteral("Ver 1.01"));
        QCOMPARE(Child<QLabel>(dialog, "Label7")->text(), QStringLiteral("未接続"));
        QVERIFY(Child<QLabel>(dialog, "Label8")->text().isEmpty());
        QVERIFY(Child<QLabel>(dialog, "Label9")->text().isEmpty());
        QVERIFY(prompts.shown.isEmpty());
    }

    void colourDialogGivesTheColourOrMinusOne()
    {
        ScriptedPrompts prompts;
        // Answers are handed out in order. 65280 is 0xFF00, a pure green; −1 lies outside the
        // range of 24-bit colours and so can't be mistaken for one.
        prompts.colorAnswers << -1 << 65280;
        QCOMPARE(ShowColorDialog(), -1);
        QCOMPARE(ShowColorDialog(), 65280);
    }
};

QTEST_MAIN(DialogTest)
#include "test_wait_dialog.moc"
