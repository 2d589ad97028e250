/*
 * Drives the main window by its commands, keys and child windows and compares what it shows and
 * sends with expected lists. Questions, messages and file names are answered by ScriptedPrompts,
 * where a test queues an answer before the action that needs it. Tests with communication start a
 * DemoInstrument, join it to the program through a SerialTransport on its device path and read the
 * requests back from its log. Commands that open a modal window do not return until it closes, so
 * helpers watch from timers or an event filter. The program's state is shared by the tests and
 * reset around each one.
 */
#include "app/main_window.h"
#include "app/wait_dialog.h"
#include "documents/data_file.h"
#include "documents/manual_data_window.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "monitor/monitor_window.h"
#include "services/app_state.h"
#include "services/bgr_color.h"
#include "services/child_window.h"
#include "services/widget_prompts.h"
#include "settings/read_only_settings_view.h"
#include "settings/settings_window.h"
#include "support/child.h"
#include "support/patience.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The tests put texts of their own into the message catalogue under these numbers. With style 48
// the number becomes part of the shown text, as in "too many(1104)", while the questions in style
// 35 show the bare text.
constexpr int kCancelledMessage = 1199;
constexpr int kManualUnsavedMessage = 1310;
constexpr int kLoggedUnsavedMessage = 1410;
constexpr int kTooManyWindowsMessage = 1104;
constexpr int kNotADataFileMessage = 1111;

// A child window of a chosen kind whose save button the test switches.
class StubChild : public QWidget, public ChildWindow
{
public:
    explicit StubChild(Kind kind) : m_kind(kind) {}
    // Setting this field sends no event, so a test that changes it calls updateMenus to have
    // saveEnabled read again.
    bool saveButtonEnabled = true;

    Kind windowKind() const override { return m_kind; }
    void printData() override {}
    bool hasSaveButton() const override { return true; }
    bool saveEnabled() const override { return saveButtonEnabled; }

private:
    Kind m_kind;
};

bool enabled(const MainWindow &window, const char *name)
{
    // A name without an action counts as disabled, so a check that a command is off does not prove
    // that the command exists.
    const QAction *action = window.command(QString::fromLatin1(name));
    return action && action->isEnabled();
}

// Clicks Cancel of the progress dialog as soon as it is on the screen, and
// notes whether the menus followed the children while it was open.
class ProgressDialogWatcher : public QObject
{
public:
    ProgressDialogWatcher(MainWindow &window, bool cancel) : m_window(window), m_cancel(cancel)
    {
        // The watched command blocks in the dialog's event loop, so the watcher has to be made
        // before the command is called. Its timer goes on firing in that loop every 10 ms; a
        // dialog that came and went between two ticks would not be seen.
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start(10);
    }
    bool seen = false;
    bool watchRanWhileOpen = false;

private:
    void poll()
    {
        auto *dialog = qobject_cast<WaitDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        // One tick that finds the menus following the children sets the mark for good, so later
        // ticks cannot hide it. The cancel click comes last, since the dialog may close under it.
        watchRanWhileOpen = watchRanWhileOpen || m_window.menusFollowChildren();
        if (m_cancel)
            Child<QPushButton>(*dialog, "cmdCancel")->click();
    }

    MainWindow &m_window;
    bool m_cancel;
    QTimer m_poll;
};

// Notes each time a progress dialog opens, whether the menus followed the children then,
// and how many requests the instrument served while it was open.
class ProgressDialogSpy : public QObject
{
public:
    ProgressDialogSpy(MainWindow &window, std::function<qsizetype()> requestCount)
        : m_window(window)
        , m_requestCount(std::move(requestCount))
    {
        // A filter on the application sees the events of all its widgets, so even a dialog shorter
        // than a timer tick is counted. Qt removes the filter when this object is destroyed.
        qApp->installEventFilter(this);
    }
    void reset()
    {
        shown = 0;
        watchRanWhileOpen = false;
        requestsWhileOpen = 0;
        watchAfterClose.clear();
    }

    int shown = 0;
    bool watchRanWhileOpen = false;
    qsizetype requestsWhileOpen = 0;
    // Whether the menus followed the children just after each dialog closed.
    QList<bool> watchAfterClose;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!qobject_cast<WaitDialog *>(object))
            return false;
        if (event->type() == QEvent::Show) {
            ++shown;
            watchRanWhileOpen = watchRanWhileOpen || m_window.menusFollowChildren();
            // The count at Show is subtracted at Hide: with 2 requests before and 3 at the end,
            // requestsWhileOpen grows by 1. Requests sent while no dialog is open are left out.
            m_requestsAtShow = m_requestCount();
        } else if (event->type() == QEvent::Hide) {
            requestsWhileOpen += m_requestCount() - m_requestsAtShow;
            // Read inside the Hide event, so a dialog has to give the menus back before it hides
            // for its entry to be true.
            watchAfterClose << m_window.menusFollowChildren();
        }
        // False lets the event go on to the dialog; true would keep the dialog from handling its
        // own showing and hiding.
        return false;
    }

private:
    MainWindow &m_window;
    std::function<qsizetype()> m_requestCount;
    qsizetype m_requestsAtShow = 0;
};

// Runs visit on the first modal window of type T once it is on the screen,
// then closes it (when it is still open) with its Close button. The watch
// ends with the returned timer, whether a window came or not.
template <typename T> [[nodiscard]] std::unique_ptr<QTimer> whenModal(std::function<void(T *)> visit)
{
    // The caller owns the timer and has to keep it: a dropped result would delete it at once and
    // nothing would be watched. The lambda holds a plain pointer, since the connection, and the
    // lambda with it, ends when the timer does.
    auto poll = std::make_unique<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [poll = poll.get(), visit = std::move(visit)] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window)
            return;
        // Stopped before visit, because visit may run an event loop of its own, in which a running
        // timer would call it again on the same window.
        poll->stop();
        visit(window);
        // visit may have closed the window already, as a completed write does. It must not let the
        // window be deleted, since the window is still asked here whether it is visible.
        if (window->isVisible())
            Child<QPushButton>(window, "cmdClose")->click();
    });
    poll->start(10);
    return poll;
}

// A child that keeps itself open, as a data window does when the operator
// cancels its save question.
class RefusingChild : public QWidget
{
public:
    // While this is true the close event is ignored, so the child's close fails and the main
    // window has to stay open.
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent *event) override { refuse ? event->ignore() : event->accept(); }
};

// An empty manual data set saved in folder, for File > Open; empty when the save failed.
QString SavedManualFile(const QTemporaryDir &folder, const QString &name)
{
    // reset puts the set into its empty starting state before it is saved. The caller gets the
    // path that SaveDataFile returns and uses that to open the file.
    ManualDataSet empty;
    empty.reset();
    return SaveDataFile(empty, folder.filePath(name));
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and around each row of a
    // data-driven one, so a test starts from the reset state even when the one before it failed.
    void init() { ResetProgramForTesting(); }
    void cleanup() { ResetProgramForTesting(); }

    void opensAsAnEmptyFrameAndCloses()
    {
        // Made before the window and so destroyed after it: a question asked while the window goes
        // away still finds the prompts in place. The other tests that use both keep this order.
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("TEMPVISTA"));
        QCOMPARE(window.centralWidget(), window.mdiArea());
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());
        // With no child open the close goes through without a question, which the empty list of
        // shown prompts confirms below.
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QVERIFY(prompts.shown.isEmpty());
    }

    void aChildThatRefusesKeepsTheProgramOpen()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        auto *child = new RefusingChild;
        window.mdiArea()->addSubWindow(child)->show();
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        // The same child now gives way and the window closes, so the refusal above came from the
        // child's answer alone.
        child->refuse = false;
        QVERIFY(window.close());
    }

    void menusComeInOrderWithTheirAccessKeys()
    {
        MainWindow window;
        QStringList captions;
        // The captions keep their ampersands, so a changed access key fails the comparison just as
        // a changed order does.
        for (const QAction *action : window.menuBar()->actions())
            captions << action->text();
        QCOMPARE(captions,
            QStringList({ "データ(&D)", "設定(&S)", "モニタ(&M)", "グラフ(&G)", "ファイル(&F)",
                "通信設定(&C)", "ウィンドウ(&W)", "ヘルプ(&H)" }));
        QCOMPARE(window.command("tbToolBar15")->toolTip(), QStringLiteral("名前を付けて保存"));
        QCOMPARE(window.command("tbToolBar04")->toolTip(), QStringLiteral("全データ呼び出し"));
    }

    void menuModesFollowTheActiveChildAndItsSaveButton()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The result is a command's name and not a bool, so that a failed comparison prints which
        // command was in the wrong state. An empty result means that no difference was found.
        const auto onlyEnabled = [&](const QList<const char *> &names) {
            for (const char *name : { "mnuData", "mnuSetting", "mnuMonitor", "mnuGraph", "mnuPortSet", "mnuFile",
                     "mnuFileOpen", "mnuFileSave", "mnuFilePrint", "mnuFileClose", "mnuallclose", "mnuHelp",
                     "tbToolBar02", "tbToolBar10", "tbToolBar15", "tbToolBar18" }) {
                if (enabled(window, name) != names.contains(name))
                    return QByteArray(name);
            }
            return QByteArray();
        };
        // With no child open, the commands that work on an open document are off, among them save,
        // print, close and graph.
        QCOMPARE(onlyEnabled({ "mnuData", "mnuSetting", "mnuMonitor", "mnuPortSet", "mnuFile", "mnuFileOpen",
                     "mnuHelp", "tbToolBar02", "tbToolBar18" }),
            QByteArray());

        auto *logged = new StubChild(ChildWindow::Kind::Logged);
        window.mdiArea()->addSubWindow(logged)->show();
        // A child with logged data turns on graph, save, print and the closing commands, and turns
        // off the monitor, the port settings and tbToolBar18. The comparison is repeated until it
        // holds, for at most kPatienceMs.
        QTRY_COMPARE_WITH_TIMEOUT(onlyEnabled({ "mnuData", "mnuSetting", "mnuGraph", "mnuFile", "mnuFileOpen",
                                      "mnuFileSave", "mnuFilePrint", "mnuFileClose", "mnuallclose", "mnuHelp",
                                      "tbToolBar02", "tbToolBar10", "tbToolBar15" }),
            QByteArray(), kPatienceMs);

        logged->saveButtonEnabled = false;
        window.updateMenus();
        QVERIFY(!enabled(window, "mnuFileSave") && !enabled(window, "tbToolBar15"));
        logged->saveButtonEnabled = true;
        window.updateMenus();
        QVERIFY(enabled(window, "mnuFileSave"));

        auto *manual = new StubChild(ChildWindow::Kind::Manual);
        QMdiSubWindow *manualFrame = window.mdiArea()->addSubWindow(manual);
        manualFrame->show();
        window.mdiArea()->setActiveSubWindow(manualFrame);
        // Graph goes off for manual data while print stays on. Waiting for this also makes sure
        // that the menus have followed the change of the active child before the next checks.
        QTRY_VERIFY_WITH_TIMEOUT(!enabled(window, "mnuGraph"), kPatienceMs);
        QVERIFY(enabled(window, "mnuFilePrint"));
        int kind = 0;
        // The kind comes back through the reference. It starts at 0, so the 2 expected for a
        // manual child has to be written by the call.
        window.activeChildKind(kind);
        QCOMPARE(kind, 2);

        QVERIFY(window.enableMenus(MenuMode::MonitorRunning));
        QVERIFY(!enabled(window, "mnuFile") && !enabled(window, "mnuHelp") && !enabled(window, "mnuData"));
        // Mode 6 is out of range: the call has to return false and leave the menus of the last
        // accepted mode, so the file menu is still off from MonitorRunning.
        QVERIFY(!window.enableMenus(MenuMode(6)));
        QVERIFY(!enabled(window, "mnuFile"));
        QVERIFY(prompts.shown.isEmpty());
    }

    // No timer runs: each opening, activation and closing has set the menus
    // by the time it returns, and so has a job's end.
    void menusFollowEachEventAtOnce()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The frame is activated explicitly, so the result does not rest on whether showing it was
        // enough. The checks that follow do not wait, which is the point of this test.
        const auto open = [&](ChildWindow::Kind kind) {
            QMdiSubWindow *frame = window.mdiArea()->addSubWindow(new StubChild(kind));
            frame->show();
            window.mdiArea()->setActiveSubWindow(frame);
            return frame;
        };
        // These two commands tell the cases apart: logged data give (true, true), manual data
        // (false, true) and no child (false, false).
        const auto graphAndClose
            = [&] { return std::pair(enabled(window, "mnuGraph"), enabled(window, "mnuFileClose")); };
        QMdiSubWindow *logged = open(ChildWindow::Kind::Logged);
        QCOMPARE(graphAndClose(), std::pair(true, true));
        QMdiSubWindow *manual = open(ChildWindow::Kind::Manual);
        QCOMPARE(graphAndClose(), std::pair(false, true));
        window.mdiArea()->setActiveSubWindow(logged);
        QCOMPARE(graphAndClose(), std::pair(true, true));
        // The manual child becomes the active one when the logged child closes, so graph goes off
        // while the close command stays on.
        logged->close();
        QCOMPARE(graphAndClose(), std::pair(false, true));
        manual->close();
        QCOMPARE(graphAndClose(), std::pair(false, false));

        // A job's dialog installs its own hooks: the mode the job applies holds
        // until the dialog gives them back.
        {
            WaitDialog job(&window, QStringLiteral("job"), false, {});
            // If the menus followed the logged child opened next, they would give (true, true);
            // (false, true) shows that the mode applied here still holds. At the end of the block
            // the dialog is destroyed, and that child then decides the menus.
            ApplyMenuMode(MenuMode::Communicating);
            open(ChildWindow::Kind::Logged);
            QVERIFY(!window.menusFollowChildren());
            QCOMPARE(graphAndClose(), std::pair(false, true));
        }
        QCOMPARE(graphAndClose(), std::pair(true, true));
        QVERIFY(prompts.shown.isEmpty());
    }

    void closeAllStopsAtTheWindowWhoseSaveQuestionIsCancelled()
    {
        ScriptedPrompts prompts;
        // Style 35 is a question with Yes, No and Cancel, as the rows of
        // messageBoxButtonsGiveTheStandardResults show. Its text is shown without the number.
        App().Catalog.set(kManualUnsavedMessage, QStringLiteral("unsaved"), 35);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A QPointer becomes null when its frame is deleted, so a closed window can be told from
        // an open one without touching freed memory.
        QList<QPointer<QMdiSubWindow>> frames;
        for (int i = 0; i < 3; ++i) {
            // Opened data start saved.
            frames << window.mdiArea()->addSubWindow(new ManualDataWindow(ManualDataSet(), true));
            frames.last()->show();
            window.mdiArea()->setActiveSubWindow(frames.last());
        }
        // Typing a letter makes the data of the middle window unsaved and leaves the other two
        // saved, so one question is expected for three windows.
        auto *worker = frames[1]->widget()->findChild<QLineEdit *>(QStringLiteral("imtWorker"));
        QVERIFY(worker);
        QTest::keyClicks(worker, QStringLiteral("x"));
        window.mdiArea()->setActiveSubWindow(frames[2]);
        prompts.messageAnswers << 2; // Cancel

        // The active window frames[2] closes without a question. frames[1] then asks, gets Cancel
        // and stays, and the closing stops there, so frames[0] stays as well although it has
        // nothing to save.
        window.onCloseAll();
        QTRY_VERIFY_WITH_TIMEOUT(frames[2].isNull(), kPatienceMs);
        QVERIFY(!frames[1].isNull() && frames[1]->isVisible());
        QVERIFY(!frames[0].isNull() && frames[0]->isVisible());
        QCOMPARE(prompts.shownTexts(), QStringList{ "unsaved" });

        // Without unsaved data the rest close.
        prompts.messageAnswers << 7; // No: close without saving
        window.onCloseAll();
        QTRY_VERIFY_WITH_TIMEOUT(window.mdiArea()->subWindowList().isEmpty(), kPatienceMs);
    }

    void closeAllAfterACancelledCloseClosesEveryWindow()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(kManualUnsavedMessage, QStringLiteral("unsaved"), 35);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 3; ++i)
            window.mdiArea()->addSubWindow(new ManualDataWindow(ManualDataSet(), true))->show();
        QMdiSubWindow *edited = window.mdiArea()->subWindowList().last();
        window.mdiArea()->setActiveSubWindow(edited);
        QTest::keyClicks(
            edited->widget()->findChild<QLineEdit *>(QStringLiteral("imtWorker")), QStringLiteral("x"));

        // The cancelled close of one window must not hold back the close-all that follows. All
        // three windows are still there after it, and No then lets the edited one go without
        // saving.
        prompts.messageAnswers << MessageResult::Cancel;
        window.onCloseWindow();
        QCOMPARE(window.mdiArea()->subWindowList().size(), 3);

        prompts.messageAnswers << MessageResult::No;
        window.onCloseAll();
        QTRY_VERIFY_WITH_TIMEOUT(window.mdiArea()->subWindowList().isEmpty(), kPatienceMs);
        // The edited window asks once for each attempt; the two saved windows ask nothing.
        QCOMPARE(prompts.shownTexts(), (QStringList { "unsaved", "unsaved" }));
    }

    // Qt's hidden helpers of the child windows are no windows of the program.
    void theTwelfthChildWindowIsRefused()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(kTooManyWindowsMessage, QStringLiteral("too many"), 48);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The command is tried with 0 to 10 windows open, and each time it gets as far as the file
        // dialog, which has no queued answer and counts as cancelled. With 11 open the next call
        // shows 1104 before the dialog, so the number of file requests stays at 11.
        for (int children = 0; children < 11; ++children) {
            window.onOpenFile(); // the check, then the file dialog, cancelled
            QVERIFY2(prompts.shown.isEmpty(), qPrintable(QStringLiteral("refused at %1").arg(children + 1)));
            window.mdiArea()->addSubWindow(new ManualDataWindow(ManualDataSet(), true))->show();
        }
        QCOMPARE(prompts.fileRequests.size(), 11);
        window.onOpenFile();
        QCOMPARE(prompts.shownTexts(), QStringList { "too many(1104)" });
        QCOMPARE(prompts.fileRequests.size(), 11);
    }

    void aFileOfAnotherKindOpensNothing()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(kNotADataFileMessage, QStringLiteral("not a data file"), 48);
        QTemporaryDir folder;
        // The content is the same empty manual set that the other tests open; what differs is the
        // name, which is given without the .LX2 ending.
        const QString report = SavedManualFile(folder, QStringLiteral("report"));
        QVERIFY(!report.isEmpty());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        prompts.fileAnswers << report;
        window.onOpenFile();

        QVERIFY(window.mdiArea()->subWindowList().isEmpty());
        // The refused file must leave nothing behind, neither a window nor a text in the status
        // bar.
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        QCOMPARE(prompts.shownTexts(), QStringList { "not a data file(1111)" });
    }

    void anOpenedFileIsProposedWhenSavedAgain()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        const QString file = SavedManualFile(folder, QStringLiteral("mess1.LX2"));
        QVERIFY(!file.isEmpty());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        prompts.fileAnswers << file;
        window.onOpenFile();
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
        // The window's title is the full path of its file, not just the name.
        QCOMPARE(window.mdiArea()->subWindowList().first()->widget()->windowTitle(), file);

        window.onSaveAs(); // cancelled
        // The dialog gets no answer, but its request is recorded, and the request shows the folder
        // and the name that were proposed.
        QCOMPARE(prompts.fileRequests.last().folder, folder.path());
        QCOMPARE(prompts.fileRequests.last().fileName, QStringLiteral("mess1.LX2"));
    }

    void desktopKeysReachTheCommands()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        // Shortcuts work in the active window, so waiting until the window is merely on the screen
        // would not be enough here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.command("mnuFileOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(window.command("mnuOphelp")->shortcut(), QKeySequence(QStringLiteral("F1")));
        QCOMPARE(window.command("mnuAppClose")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(prompts.fileRequests.size(), 1);
        QCOMPARE(prompts.fileRequests.last().title, QStringLiteral("ファイルを開く"));

        // The false makes the data count as not yet saved. The save command has to be enabled
        // before its key is pressed, since Qt does not run the shortcut of a disabled action.
        window.mdiArea()->addSubWindow(new ManualDataWindow(ManualDataSet(), false))->show();
        QTRY_VERIFY_WITH_TIMEOUT(window.command("mnuFileSave")->isEnabled(), kPatienceMs);
        // The key goes to an input field of the child and not to the main window, so the shortcut
        // has to work while the operator is typing there.
        QTest::keyClick(window.mdiArea()->subWindowList().first()->widget()->findChild<QLineEdit *>(
                            QStringLiteral("imtWorker")),
            Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts.fileRequests.size(), 2);
        QCOMPARE(prompts.fileRequests.last().title, QStringLiteral("手動収録データを保存"));
        App().Catalog.set(kManualUnsavedMessage, QStringLiteral("unsaved"), 35);
        prompts.messageAnswers << MessageResult::No;
    }

    void newChildWindowsCascade()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        const QString file = SavedManualFile(folder, QStringLiteral("m.LX2"));
        QVERIFY(!file.isEmpty());
        MainWindow window;
        window.resize(1024, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 3; ++i) {
            prompts.fileAnswers << file;
            window.onOpenFile();
        }
        // subWindowList gives the windows in the order they were added, so the difference between
        // neighbours is the cascade step.
        const QList<QMdiSubWindow *> frames = window.mdiArea()->subWindowList();
        QCOMPARE(frames.size(), 3);
        const QPoint step = frames[1]->pos() - frames[0]->pos();
        QVERIFY(step.x() > 0 && step.y() > 0);
        QCOMPARE(frames[2]->pos() - frames[1]->pos(), step);

        // A closed window's place is the next one's.
        frames[1]->close();
        prompts.fileAnswers << file;
        window.onOpenFile();
        // The new window is last in the list but takes the second place on the screen, one step
        // from the first, and not the fourth.
        QCOMPARE(window.mdiArea()->subWindowList().last()->pos(), frames[0]->pos() + step);
    }

    void theWindowMenuArrangesAndListsTheOpenWindowsInEveryMode()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        const QString file = SavedManualFile(folder, QStringLiteral("m.LX2"));
        MainWindow window;
        window.resize(800, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        constexpr int kWindows = 8;
        for (int i = 0; i < kWindows; ++i) {
            prompts.fileAnswers << file;
            window.onOpenFile();
        }
        QMdiArea *area = window.mdiArea();
        const QList<QMdiSubWindow *> frames = area->subWindowList();
        QCOMPARE(frames.size(), kWindows);
        // The newest window reaches beyond the frame, which scrolls to it.
        QVERIFY(frames.last()->geometry().bottom() > area->viewport()->height());
        // The area may need a pass of the event loop to lay itself out before its scroll bar
        // shows.
        QCoreApplication::processEvents();
        QVERIFY(area->verticalScrollBar()->isVisible());

        auto *menu = window.findChild<QMenu *>(QStringLiteral("mnuWindow"));
        QVERIFY(menu);
        // The signal is sent by hand because the menu is not really opened. If the second round
        // only added to the list, there would be 16 entries and not 8.
        for (int round = 0; round < 2; ++round) // listed afresh, not twice
            Q_EMIT menu->aboutToShow();
        QList<QAction *> entries;
        for (QAction *action : menu->actions()) {
            // The window entries begin with their access key, as in "&1 " followed by the title;
            // this sorts out the menu's other actions.
            if (action->text().startsWith(u'&'))
                entries << action;
        }
        QCOMPARE(entries.size(), kWindows);
        QCOMPARE(entries[0]->text(), QStringLiteral("&1 ") + frames[0]->windowTitle());
        // The window opened last is the active one, so its entry carries the check mark.
        // Triggering the first entry then has to move the activation.
        QVERIFY(entries.last()->isChecked());
        entries[0]->trigger();
        QCOMPARE(area->activeSubWindow(), frames[0]);

        window.command(QStringLiteral("mnuWindowTile"))->trigger();
        // Each pair is compared once, which makes 28 pairs for 8 windows, and no pair may overlap
        // after tiling.
        for (qsizetype i = 0; i < frames.size(); ++i) {
            for (qsizetype j = i + 1; j < frames.size(); ++j)
                QVERIFY(!frames[i]->geometry().intersects(frames[j]->geometry()));
        }
        window.command(QStringLiteral("mnuWindowCascade"))->trigger();
        // A set keeps equal heights once, so 8 values mean that no two frames start at the same
        // height.
        QSet<int> rows; // one title bar below the other
        for (const QMdiSubWindow *frame : frames)
            rows.insert(frame->pos().y());
        QCOMPARE(rows.size(), kWindows);

        // The window menu has to stay on in each of the modes 1 to 5, unlike the file and help
        // menus, which MonitorRunning turns off.
        for (int mode = 1; mode <= 5; ++mode) {
            QVERIFY(window.enableMenus(MenuMode(mode)));
            QVERIFY2(
                window.command(QStringLiteral("mnuWindow"))->isEnabled(), qPrintable(QString::number(mode)));
        }
        // The picture is taken on request, when the variable names a folder. popup returns at
        // once, so the wait gives the menu time to be painted before the screen is grabbed.
        if (const QString shots = qEnvironmentVariable("TDL6810_SCREENSHOT_DIR"); !shots.isEmpty()) {
            menu->popup(window.mapToGlobal(QPoint(200, 40)));
            QTest::qWait(300);
            QVERIFY(window.screen()->grabWindow(0).save(shots + QStringLiteral("/window-menu.png")));
            menu->hide();
        }
    }

    // The file dialog has the focus while the window opens; when the main
    // window gets it back, the new window must stay in front.
    void aWindowOpenedWhileADialogHasTheFocusStaysInFront()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        const QString file = SavedManualFile(folder, QStringLiteral("m.LX2"));
        QVERIFY(!file.isEmpty());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        prompts.fileAnswers << file;
        window.onOpenFile();
        QMdiSubWindow *first = window.mdiArea()->activeSubWindow();
        QVERIFY(first);

        // A plain window takes the focus in place of the file dialog, and the second file is
        // opened while it has it. Closing it and activating the main window again is the moment at
        // which the old child could come back to the front.
        QWidget dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        prompts.fileAnswers << file;
        window.onOpenFile();
        dialog.close();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY_WITH_TIMEOUT(window.mdiArea()->activeSubWindow() != first, kPatienceMs);
        QCOMPARE(window.mdiArea()->activeSubWindow(), window.mdiArea()->subWindowList().last());
    }

    // A box shown while no window of the program has the focus still centres on the main window.
    void messageBoxesBelongToTheMainWindow()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(nullptr);
        QWidget *parent = nullptr;
        QTimer clicker;
        // message blocks until its box is answered, so this timer, which goes on in the box's
        // event loop, notes the parent and presses a button. It is stopped first, so that no later
        // tick acts on the box again.
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                clicker.stop();
                parent = box->parentWidget();
                box->buttons().first()->click();
            }
        });
        clicker.start(10);
        // WidgetPrompts is called directly because a real message box is needed; scripted prompts
        // would have no parent to look at.
        WidgetPrompts().message(QStringLiteral("text"), MessageStyle::Ok, QString());
        QCOMPARE(parent, &window);
    }

    void manualDownloadOpensAWindowNewestFirst()
    {
        ScriptedPrompts prompts;
        DemoInstrument instrument(*LoadScenario(QStringLiteral("normal")));
        QVERIFY(instrument.start());
        // The instrument has to be running before this, since the transport is made from its
        // device path.
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ProgressDialogWatcher watcher(window, false);

        window.onDownloadManual();

        QVERIFY(watcher.seen);
        QVERIFY(!watcher.watchRanWhileOpen);
        // The dialog has held the menus while it was open, and they have to follow the children
        // again once the download has returned.
        QVERIFY(window.menusFollowChildren());
        const QStringList requests
            = instrument.withModel([](InstrumentModel &model) { return model.requestLog(); });
        // The four requests count up from 000 to 003, while the list below has three rows,
        // numbered 3 down to 1.
        QCOMPARE(requests.filter(QStringLiteral("RS5")),
            QStringList({ "RS5000", "RS5001", "RS5002", "RS5003" }));
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
        auto *list = window.mdiArea()->subWindowList().first()->findChild<QTableView *>(QStringLiteral("sprList1"));
        QVERIFY(list);
        QStringList numbers;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            numbers << list->model()->index(row, 0).data().toString();
        QCOMPARE(numbers, QStringList({ "3", "2", "1" }));
        QVERIFY(prompts.shown.isEmpty());

        // Downloaded data are unsaved: leaving asks first.
        App().Catalog.set(kManualUnsavedMessage, QStringLiteral("unsaved"), 35);
        prompts.messageAnswers << 7; // No
        QVERIFY(window.close());
        QCOMPARE(prompts.shownTexts(), QStringList{ "unsaved" });
    }

    void cancelledDownloadOpensNoWindow()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(kCancelledMessage, QStringLiteral("cancelled"), 64);
        DemoInstrument instrument(*LoadScenario(QStringLiteral("normal")));
        QVERIFY(instrument.start());
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The watcher presses Cancel on the first tick that finds the dialog, so the download has
        // to be still running at that moment.
        ProgressDialogWatcher watcher(window, true);

        window.onDownloadManual();

        QVERIFY(watcher.seen);
        // A cancelled download is told with message 1199, opens no window for the part already
        // read and gives the menus back.
        QCOMPARE(prompts.shownTexts(), QStringList{ "cancelled" });
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());
        QVERIFY(window.menusFollowChildren());
    }

    void monitorCommandChecksTheInstrumentInsideTheProgressDialog()
    {
        ScriptedPrompts prompts;
        // The monitor window keeps its settings in the settings file.
        QTemporaryDir folder;
        // The folder is set first, because the paths used in the next lines are taken from App()
        // and have to lie inside the temporary folder.
        App().appDir = folder.path();
        QVERIFY(QDir().mkpath(App().initDir()));
        QVERIFY(QDir().mkpath(App().autosaveDir()));
        App().Settings.setFilePath(App().settingsPath());
        DemoInstrument instrument(*LoadScenario(QStringLiteral("normal")));
        QVERIFY(instrument.start());
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto requestCount = [&instrument] {
            return instrument.withModel([](InstrumentModel &model) { return model.requestLog().size(); });
        };
        const auto lastRequests = [&instrument](qsizetype n) {
            return instrument.withModel([n](InstrumentModel &model) { return model.requestLog().last(n); });
        };
        ProgressDialogSpy spy(window, requestCount);
        window.command(QStringLiteral("mnuMonitor"))->trigger();
        QCOMPARE(spy.shown, 1);
        QVERIFY(!spy.watchRanWhileOpen);
        // One exchange, the RS1 of the check, runs inside the dialog. It is also the last request
        // in the log once the monitor window is open.
        QCOMPARE(spy.requestsWhileOpen, 1);
        QCOMPARE(lastRequests(1), QStringList { "RS1---" });
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
        QVERIFY(dynamic_cast<MonitorWindow *>(window.mdiArea()->subWindowList().first()->widget()));
        // The frames may go away only in a later pass of the event loop, and triggering a disabled
        // action does nothing. Both waits are therefore needed before the command can be tried
        // again.
        window.mdiArea()->closeAllSubWindows();
        QTRY_VERIFY_WITH_TIMEOUT(window.mdiArea()->subWindowList().isEmpty(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(window.command(QStringLiteral("mnuMonitor"))->isEnabled(), kPatienceMs);

        // In another operating mode monitoring is refused.
        instrument.withModel([](InstrumentModel &model) { model.state().operatingMode = 1; });
        App().Catalog.set(1102, QStringLiteral("monitor refused"), 48);
        // Without this the second dialog would be counted as 2, and the check below would mix both
        // attempts.
        spy.reset();
        window.command(QStringLiteral("mnuMonitor"))->trigger();
        QCOMPARE(spy.shown, 1);
        QCOMPARE(prompts.shownTexts(), QStringList { "monitor refused(1102)" });
        QVERIFY(window.menusFollowChildren());
    }

    void settingsCommandReadsOnceAndOpensTheSettingsWindow()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(1602, QStringLiteral("write all and clear?"), 36);
        App().Catalog.set(534, QStringLiteral("written"), 64);
        DemoInstrument instrument(*LoadScenario(QStringLiteral("normal")));
        QVERIFY(instrument.start());
        // 2024/05/01 is a Wednesday (3): the window puts the instrument right as it opens.
        instrument.withModel([](InstrumentModel &model) { model.state().weekday = 5; });
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
        const auto requests = [&instrument] {
            return instrument.withModel([](InstrumentModel &m) { return m.requestLog(); });
        };
        MainWindow window;
        // The 13 s the instrument takes to clear its memory pass at once.
        window.setSettingsWaits({ {}, [] { return 0; } });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ProgressDialogSpy spy(window, [&requests] { return requests().size(); });

        // The state is copied at two moments, when the window has opened and after the write. Both
        // lie inside the trigger call, so they could not be observed once it has returned.
        struct Seen {
            int progressDialogs = 0;
            QStringList requests;
            bool watchRan = true;
            QString clock;
        } opened, written;
        bool visited = false;
        // The watch is kept in a variable so that it lives through the trigger call below. The
        // visit runs in the settings window's event loop while the command is still waiting for
        // that window.
        const auto watch = whenModal<SettingsWindow>([&](SettingsWindow *settings) {
            visited = true;
            opened = { spy.shown, requests(), window.menusFollowChildren(),
                Child<QLineEdit>(settings, "immTime")->displayText() };
            Child<QButtonGroup>(settings, "optMem")->button(MemoryOption::Clear)->click();
            Child<QButtonGroup>(settings, "optRec")->button(StartOption::Immediate)->click();
            // Queued before the click, as the question comes up later, when the check job has
            // ended.
            prompts.messageAnswers << MessageResult::Yes;
            Child<QPushButton>(settings, "cmdSet(2)")->click();
            // A written plan closes the window.
            QTRY_VERIFY_WITH_TIMEOUT(!settings->isVisible(), kPatienceMs);
            written = { spy.shown, requests(), window.menusFollowChildren(), QString() };
        });
        window.command(QStringLiteral("mnuSetting"))->trigger();

        // Without a visit the two records would still hold their defaults, so this is checked
        // before they are compared.
        QVERIFY(visited);
        // The command's reads and the window's own, in one progress dialog, the repair last.
        QCOMPARE(opened.progressDialogs, 1);
        QCOMPARE(
            opened.requests, QStringList({ "RS1---", "RS3---", "RS1---", "RS2---", "RS3---", "WS1---" }));
        QVERIFY(!spy.watchRanWhileOpen);
        QVERIFY(!opened.watchRan);
        QCOMPARE(opened.clock, QStringLiteral("2024/05/01 10:00"));
        // The memory clearing waits in a progress dialog over the window, and the
        // menus stay held when it closes: the settings window is still open.
        QCOMPARE(written.progressDialogs, 2);
        // In order: RS2 reads the recorder state for the check, WS2 sends the control record with
        // the clearing, WS1 the general settings, RS1 reads the clock back, WS3 sends the plan and
        // the last WS2 asks for the logging.
        QCOMPARE(written.requests.mid(opened.requests.size()),
            QStringList({ "RS2---", "WS2---", "WS1---", "RS1---", "WS3---", "WS2---" }));
        // The opening's dialog closes before the settings window holds the menus, which gives
        // true. The clearing dialog closes over the settings window, which still holds them, and
        // gives false.
        QCOMPARE(spy.watchAfterClose, QList<bool>({ true, false }));
        QCOMPARE(prompts.shownTexts(), QStringList({ "write all and clear?", "written" }));
        // A written plan closes the window.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(window.menusFollowChildren());
        instrument.withModel([](InstrumentModel &model) {
            // The empty manual memory shows that the request to clear it arrived, and
            // startImmediately that the plan did.
            QVERIFY(model.state().manual.empty());
            QVERIFY(model.state().startImmediately);
        });
    }

    void settingsCommandShowsTheSettingsOfAnInstrumentThatTakesNone()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(1103, QStringLiteral("refused"), 48);
        DemoInstrument instrument(*LoadScenario(QStringLiteral("read_only")));
        QVERIFY(instrument.start());
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
        const auto requests = [&instrument] {
            return instrument.withModel([](InstrumentModel &m) { return m.requestLog(); });
        };
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QString interval;
        bool watchRan = true;
        // The visit leaves the view open, so whenModal presses its Close button afterwards and the
        // command can return.
        const auto viewWatch = whenModal<ReadOnlySettingsView>([&](ReadOnlySettingsView *view) {
            interval = Child<QComboBox>(view, "cboRec")->currentText();
            watchRan = window.menusFollowChildren();
        });
        window.command(QStringLiteral("mnuSetting"))->trigger();
        QCOMPARE(interval, QStringLiteral("10分"));
        QVERIFY(watchRan); // the menus follow the children under the view
        QCOMPARE(requests(), QStringList({ "RS1---", "RS2---", "RS3---" }));

        // While the instrument logs with an immediate start it takes no settings: 1103, no window.
        instrument.withModel([](InstrumentModel &model) {
            model.state().operatingMode = 2;
            model.state().modeIndex = 1;
        });
        bool opened = false;
        // No window is expected here. Should one appear, the watch notes it and closes it, so the
        // test fails and does not hang in the modal window.
        const auto settingsWatch = whenModal<SettingsWindow>([&](SettingsWindow *) { opened = true; });
        window.command(QStringLiteral("mnuSetting"))->trigger();
        QVERIFY(!opened);
        QCOMPARE(prompts.shownTexts(), QStringList { "refused(1103)" });
        // The first three requests belong to the view shown before. After the refusal there are
        // just RS1 and RS3, without the second round of reads that an opening settings window
        // makes.
        QCOMPARE(requests().mid(3), QStringList({ "RS1---", "RS3---" }));
    }

    // Not a check: renders the main window with both downloads for the documentation.
    void demoScreenshot()
    {
        const QString target = qEnvironmentVariable("TDL6810_SCREENSHOT");
        if (target.isEmpty())
            QSKIP("set TDL6810_SCREENSHOT to a PNG path to take the screenshot");
        ScriptedPrompts prompts;
        DemoInstrument instrument(*LoadScenario(QStringLiteral("demo")));
        QVERIFY(instrument.start());
        Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
        MainWindow window;
        window.showDemoMode();
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.onDownloadAll();
        // The samples after the battery alarm are at the end of the list.
        auto *samples = window.findChild<QTableView *>(QStringLiteral("vaSpread1"));
        QVERIFY(samples);
        samples->scrollToBottom();
        // Gives the list time to be painted at its new scroll position before the window is
        // grabbed.
        QTest::qWait(300);
        QVERIFY(window.grab().save(target));
        App().Catalog.set(kManualUnsavedMessage, QStringLiteral("unsaved"), 35);
        App().Catalog.set(kLoggedUnsavedMessage, QStringLiteral("unsaved"), 35);
        // Two answers are queued, since the manual and the logged window each ask about their
        // unsaved data.
        prompts.messageAnswers << 7 << 7; // leave without saving
        QVERIFY(window.close());
    }

    void messageBoxButtonsGiveTheStandardResults_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("icon");
        // The three rows with style 35 press the three buttons of the same kind of box: はい gives
        // 6, いいえ gives 7 and キャンセル gives 2.
        QTest::newRow("yes") << 35 << "はい(&Y)" << 6 << int(QMessageBox::Question);
        QTest::newRow("no") << 35 << "いいえ(&N)" << 7 << int(QMessageBox::Question);
        QTest::newRow("cancel") << 35 << "キャンセル" << 2 << int(QMessageBox::Question);
        QTest::newRow("yes/no") << 36 << "いいえ(&N)" << 7 << int(QMessageBox::Question);
        QTest::newRow("ok") << 48 << "OK" << 1 << int(QMessageBox::Warning);
        QTest::newRow("critical") << 16 << "OK" << 1 << int(QMessageBox::Critical);
        QTest::newRow("plain") << 0 << "OK" << 1 << int(QMessageBox::NoIcon);
    }

    void messageBoxButtonsGiveTheStandardResults()
    {
        QFETCH(int, style);
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(int, icon);
        QString title;
        // No icon has the value -1, while NoIcon is 0. If the box were never seen, even the
        // "plain" row would therefore fail.
        int shownIcon = -1;
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            clicker.stop();
            title = box->windowTitle();
            shownIcon = int(box->icon());
            // The button is found by its exact caption, access key included. If no caption
            // matched, the box would stay open and message would not return, as the timer has
            // already stopped.
            for (QAbstractButton *candidate : box->buttons()) {
                if (candidate->text() == button)
                    candidate->click();
            }
        });
        clicker.start(10);
        WidgetPrompts prompts;
        QCOMPARE(prompts.message(QStringLiteral("text"), style, QString()), result);
        QCOMPARE(title, QStringLiteral("TEMPVISTA"));
        QCOMPARE(shownIcon, icon);
    }

    void coloursKeepRedInTheLowByte()
    {
        // 255 is 0x0000FF, the low byte, and gives red; 16711680 is 0xFF0000 and gives blue; 65280
        // is 0x00FF00, green. In 0x123456 blue is 0x12, green 0x34 and red 0x56, three different
        // values, so a swapped pair in one of the two directions would show in the round trip.
        QCOMPARE(ColorFromBgr(255), QColor(Qt::red));
        QCOMPARE(ColorFromBgr(16711680), QColor(Qt::blue));
        QCOMPARE(BgrFromColor(QColor(Qt::green)), 65280);
        QCOMPARE(BgrFromColor(ColorFromBgr(0x123456)), 0x123456);
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc
// output is included below because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
