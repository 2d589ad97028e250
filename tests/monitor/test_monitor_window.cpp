// The monitor window, its settings and options dialogs, its publishing and
// its place in the main window, on the offscreen platform with scripted prompts and the substitute
// instrument behind an in-process transport.

#include "monitor_samples.h"

#include "app/main_window.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "documents/data_file.h"
#include "instrument/instrument_model.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "monitor/monitor_grid_model.h"
#include "monitor/monitor_graph_view.h"
#include "monitor/monitor_grid_view.h"
#include "monitor/monitor_journal.h"
#include "monitor/device_wait.h"
#include "monitor/monitor_options_dialog.h"
#include "monitor/monitor_set_dialog.h"
#include "monitor/monitor_window.h"
#include "monitor/mqtt_settings.h"
#include "services/app_state.h"
#include "services/ui_hooks.h"
#include "support/child.h"
#include "support/fake_transport.h"
#include "support/patience.h"
#include "support/pdf_tools.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

namespace {

// These three texts go into the message catalog in init(), under 1210, 532 and 1220, and the cases
// compare the shown boxes with the same constants, so a changed wording needs changing here only.
const QString kUnsavedQuestion = QStringLiteral("モニタデータが保存されていません。保存しますか？");
const QString kPortLost = QStringLiteral("通信ポートを開けません。");
const QString kRecoverQuestion = QStringLiteral("復元しますか？");

// Records the menu modes announced while it is installed as the program's hooks. Where it is
// declared decides what it sees: before a window it catches the mode set by the window's
// constructor, after it only the later changes. There is one slot for hooks, so a case should hold
// one of these at a time.
class MenuModes : public UiHooks
{
public:
    MenuModes() { SetUiHooks(this); }
    ~MenuModes() override { SetUiHooks(nullptr); }
    void setMenuMode(MenuMode mode) override { modes.append(int(mode)); }
    // Modes in the order of arrival. The cases expect 4 from an idle monitor window and 5 during a
    // run or while the print preview is open.
    QList<int> modes;
};

QPushButton *Button(QWidget &window, const char *name)
{
    return Child<QPushButton>(window, name);
}

// Reads the display texts of one grid column from the model and not from the view, so rows
// scrolled out of sight are included.
QStringList Column(QWidget &window, int column)
{
    QAbstractItemModel *model = Child<QTableView>(window, "sprMonitor")->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

// The parts of a widget painted since the last take().
class PaintedRegion : public QObject
{
public:
    // Watches exactly the widget given. A table view paints its rows on its viewport, so pass the
    // viewport and not the view.
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    // Hands the region over and leaves an empty one behind, so two calls in a row never report the
    // same paint twice.
    QRegion take() { return std::exchange(m_region, {}); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The regions are united, so a pixel painted twice between two takes counts once.
        if (event->type() == QEvent::Paint)
            m_region += static_cast<QPaintEvent *>(event)->region();
        // False lets the paint event go on to the widget; true would swallow it and leave the
        // widget undrawn.
        return false;
    }

private:
    QRegion m_region;
};

// The area of a region in rows of the given width.
int PixelRows(const QRegion &region, int width)
{
    // The rectangles of a QRegion do not overlap, so their areas can simply be added.
    int area = 0;
    for (const QRect &rect : region)
        area += rect.width() * rect.height();
    // With a width of 280, two full rows of 30 pixels give 16800 / 280 = 60, while a patch 140
    // wide and 30 high counts as 15. The division rounds down, and the width must not be zero.
    return area / width;
}

// What a top-level widget shows on the screen (its backing store), and what
// it shows when drawn afresh.
QImage OnScreen(QWidget &widget)
{
    // Takes the pixels already there without asking the widget to paint, so a stale or wrongly
    // scrolled part stays visible in the image. Both helpers convert to the same format so that a
    // comparison sees only differences in the pixels.
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage DrawnAfresh(QWidget &widget)
{
    // grab() makes the widget paint itself completely, which a PaintedRegion on it records as
    // well.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each slot is one case, which Qt Test runs between init() and cleanup() on a fresh program state,
// an empty folder and a simulated instrument. The cases find widgets by object name and click them
// like a user. A run moves on in the event loop, so after Start or Stop they wait with the QTRY
// macros before they look at samples or at running().
class MonitorWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds the surroundings of one case in a set order: reset the program, make the folder,
    // point the program at it, then fill the settings, the catalog, the clock and the link.
    void init()
    {
        ResetProgramForTesting();
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // Set before the paths below are asked for, so that the settings, journals and queues of a
        // case land in its own folder. Cases that count the files in the autosave folder rely on
        // finding it empty at the start.
        App().appDir = folder->path();
        QVERIFY(QDir().mkpath(App().initDir()));
        QVERIFY(QDir().mkpath(App().autosaveDir()));
        // No file exists at this path yet, so a window starts with its default choices, such as
        // the first interval.
        App().Settings.setFilePath(App().settingsPath());
        App().Settings.setSection(QStringLiteral("MAIN"));
        App().Catalog.set(1210, kUnsavedQuestion, MessageStyle::YesNoCancel | MessageStyle::Question);
        App().Catalog.set(532, kPortLost, MessageStyle::Exclamation);
        App().Catalog.set(1220, kRecoverQuestion, MessageStyle::YesNo | MessageStyle::Question);
        App().Catalog.set(1100, QStringLiteral("印刷するデータがありません。"), MessageStyle::Exclamation);
        // The clock stands still at one moment, so the default name PC_05011000 comes out the same
        // whenever the tests run.
        SetClockSource([] { return kRunStart; });
        model = std::make_unique<InstrumentModel>(*LoadScenario(QStringLiteral("demo")));
        auto transport = std::make_unique<FakeTransport>();
        // The plain pointer is taken before the move below hands the transport to the link. It
        // lets a case make the port fail or answer differently in the middle of a run.
        port = transport.get();
        // Each request goes straight to the instrument model. Cases that replace this responder
        // still call the model for the reply, so that only the trouble they add differs.
        port->responder = [this](const QByteArray &request) { return model->respond(request).bytes; };
        Link().setPort(std::move(transport));
    }
    void cleanup()
    {
        // Runs after a failed case too, so a stopped clock or a half finished run does not reach
        // the next one. The model and the folder stay until the next init() replaces them.
        SetClockSource({});
        ResetProgramForTesting();
    }

    void opensLiveWithTheDefaults()
    {
        ScriptedPrompts prompts;
        MenuModes hooks;
        MonitorWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("PCモニタ"));
        QCOMPARE(Child<QLineEdit>(window, "imtFileName")->text(), QStringLiteral("PC_05011000"));
        QVERIFY(window.graphSettings().AutoRange);
        auto *interval = Child<QComboBox>(window, "cboInterval");
        QCOMPARE(interval->count(), 17);
        QCOMPARE(interval->currentIndex(), 0); // no settings file yet
        // One announcement and no more: opening the window must not pass through other modes
        // first.
        QCOMPARE(hooks.modes, QList<int> { 4 });
        QVERIFY(Button(window, "cmdStartStop0")->isEnabled());
        // Without samples there is nothing to save, clear or print.
        QVERIFY(!Button(window, "cmdSave")->isEnabled());
        QVERIFY(!Button(window, "cmdClear")->isEnabled());
        QVERIFY(!Button(window, "cmdPrint")->isEnabled());
    }

    void startStopAndStartAgain()
    {
        ScriptedPrompts prompts;
        MenuModes hooks;
        MonitorWindow window;
        // isVisible() is false for any child of a window that is not shown, so the checks on the
        // Start and Stop buttons need this.
        window.show();
        Button(window, "cmdStartStop0")->click();
        // The run counts as running from the click on, before its first sample has arrived.
        QVERIFY(window.running());
        QCOMPARE(hooks.modes.last(), 5);
        QVERIFY(Button(window, "cmdStartStop1")->isVisible());
        QVERIFY(!Button(window, "cmdStartStop0")->isVisible());
        QVERIFY(!Button(window, "cmdClose")->isEnabled());
        QVERIFY2(!window.close(), "no Close while running");
        QTRY_COMPARE_WITH_TIMEOUT(Column(window, MonitorGridModel::No), QStringList { "1" }, kPatienceMs);
        QVERIFY(!Child<QLabel>(window, "lblTempch1")->text().isEmpty());
        QCOMPARE(Child<QLabel>(window, "lblSensor2")->text(), QStringLiteral("(Pt)"));

        Button(window, "cmdStartStop1")->click();
        // Stop does not end the run at once: it takes one last sample first, so the case has to
        // wait here.
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        QCOMPARE(Column(window, MonitorGridModel::No), (QStringList { "1", "2" }));
        // Rows is indexed by sample number, counted from 1, so this is sample 2, the one taken by
        // Stop. A stop sample carries mark 2.
        QCOMPARE(window.session().data().Rows[2].Mark, 2);
        QCOMPARE(hooks.modes.last(), 4);
        QVERIFY(Button(window, "cmdSave")->isEnabled());
        QVERIFY(Button(window, "cmdClear")->isEnabled());
        QVERIFY(window.session().unsaved());

        Button(window, "cmdStartStop0")->click();
        // Stop comes before the second run has received anything. The run still takes its first
        // sample and its stop sample, which makes 3 and 4.
        Button(window, "cmdStartStop1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        QCOMPARE(Column(window, MonitorGridModel::No), (QStringList { "1", "2", "3", "4" }));
        // Sample 3 opens the second run and carries mark 1. The numbering goes on from the first
        // run and does not start over.
        QCOMPARE(window.session().data().Rows[3].Mark, 1);
        QCOMPARE(prompts.shown.size(), 0);
    }

    void aLostPortEndsTheRunWithItsMessage()
    {
        ScriptedPrompts prompts;
        MonitorWindow window;
        // The port fails before the run has begun, so the run must end by itself, with one message
        // and no sample.
        port->failOpen = true;
        Button(window, "cmdStartStop0")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        // The box shows the catalog text followed by the message number in brackets.
        QCOMPARE(prompts.shownTexts(), QStringList { kPortLost + QStringLiteral("(532)") });
        QVERIFY(Button(window, "cmdStartStop0")->isEnabled());
        QCOMPARE(window.session().keptCount(), 0);
    }

    void aRunWithoutASampleEndsIdle()
    {
        ScriptedPrompts prompts;
        MonitorWindow window;
        // RY1 and RS1 answer; the adapter is gone before the first RS4.
        port->responder = [this](const QByteArray &request) {
            // Set anew on each request: false for RY1, true for RS1. The RS1 reply is still
            // returned below, and the next opening of the port fails.
            port->failOpen = request.contains("RS1");
            return model->respond(request).bytes;
        };
        Button(window, "cmdStartStop0")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        QCOMPARE(window.session().keptCount(), 0);
        QCOMPARE(prompts.shownTexts(), QStringList { kPortLost + QStringLiteral("(532)") });
        // The run began but kept nothing, so the window must look as if it had never run: nothing
        // to save, clear or print, and the interval still open to choice.
        QVERIFY(!Button(window, "cmdSave")->isEnabled());
        QVERIFY(!Button(window, "cmdClear")->isEnabled());
        QVERIFY(!Button(window, "cmdPrint")->isEnabled());
        QVERIFY(Child<QComboBox>(window, "cboInterval")->isEnabled());
    }

    void samplesFixTheIntervalUntilClear()
    {
        ScriptedPrompts prompts;
        MonitorWindow window;
        auto *interval = Child<QComboBox>(window, "cboInterval");
        Button(window, "cmdStartStop0")->click();
        // Start and Stop in a row are the shortest run and leave two samples, enough to lock the
        // interval.
        Button(window, "cmdStartStop1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        QVERIFY2(!interval->isEnabled(), "the file would name another interval than its samples'");
        QVERIFY(Child<QLineEdit>(window, "imtFileName")->isEnabled());
        prompts.messageAnswers.clear();
        // No discards the samples without saving them. Only then may another interval be chosen.
        prompts.messageAnswers << MessageResult::No;
        Button(window, "cmdClear")->click();
        QVERIFY(interval->isEnabled());
    }

    void theNewestRowIsShownWhole()
    {
        ScriptedPrompts prompts;
        MonitorWindow window;
        window.resize(600, 200); // room for a few rows only
        window.show();
        auto *grid = Child<QTableView>(window, "sprMonitor");
        for (int run = 1; run <= 6; ++run) {
            Button(window, "cmdStartStop0")->click();
            // Each run adds a first and a stop sample, so run n begins with 2 * (n - 1) rows and
            // its first sample makes 2n - 1: run 3 waits for row 5, and after six runs there are
            // 12 rows.
            QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 2 * run - 1, kPatienceMs); // the run's first sample
            const QModelIndex newest = grid->model()->index(grid->model()->rowCount() - 1, 0);
            // The whole rectangle must lie inside the viewport, so a newest row cut off at the
            // bottom edge fails as well.
            QVERIFY2(grid->viewport()->rect().contains(grid->visualRect(newest)),
                qPrintable(QStringLiteral("row %1").arg(newest.row() + 1)));
            Button(window, "cmdStartStop1")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        }
        QCOMPARE(grid->model()->rowCount(), 12);
    }

    // A sample a second must not repaint every visible row, only the few it
    // changes, and yet the grid must show what a full repaint shows.
    void theGridRepaintsOnlyTheRowsASampleChanges()
    {
        // The grid is tested without its window, so that nothing else causes paints. The session
        // comes first because the model is built on its data.
        MonitorSession session;
        MonitorGridModel model(session.data());
        MonitorGridView grid;
        grid.setModel(&model);
        // As in the window during a run; the header's width follows the row count.
        grid.verticalHeader()->hide();
        // A scroll bar that appears once the rows outgrow the view would change the viewport's
        // width and repaint it whole.
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.setEnabled(false);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Installed after the grid is exposed, so the first full paint is not charged to a sample.
        PaintedRegion painted(grid.viewport());
        // Follows one sample from session to screen: the session keeps it, the model announces the
        // row, and the view scrolls to it.
        const auto addSample = [&](int no) {
            session.addSample(SampleKind::Tick, Answered({ 20.0 + 0.1 * no }), kRunStart.addSeconds(no));
            model.sampleAdded();
            grid.showLastRow();
            // Qt collects update requests and paints later. Delivering them here makes the paint
            // happen before the caller takes the region.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        };
        // Thirty rows do not fit into 200 pixels, so the loop covers the grid filling up as well
        // as the scrolling after that.
        for (int no = 0; no < 30; ++no) {
            painted.take(); // drawing afresh below paints the whole grid too
            addSample(no);
            const int repainted = PixelRows(painted.take(), grid.viewport()->width());
            // The new row, the one current before it and a row cut at the top edge.
            QVERIFY2(repainted <= 3 * grid.rowHeight(0),
                qPrintable(QStringLiteral("sample %1: %2 of %3 pixel rows repainted")
                               .arg(no)
                               .arg(repainted)
                               .arg(grid.viewport()->height())));
            // Few repainted rows prove nothing alone: a row wrongly left out would pass the limit
            // above, but it shows here as a difference from the full drawing.
            QCOMPARE(OnScreen(grid), DrawnAfresh(grid));
        }
        // The session and the model are emptied together. Rows painted before must vanish although
        // the grid now holds a single row.
        session.clear(); // as after an automatic save: the grid starts over
        model.reload();
        addSample(30);
        QCOMPARE(OnScreen(grid), DrawnAfresh(grid));
        QCOMPARE(model.rowCount(), 1);
    }

    // Each sample draws the grid again only where its segment lies and the
    // labels only when they change; the graph must still show what drawing
    // it whole shows: through scale changes, a gap, a stop mark and the
    // fixed range's start, end and labels past it.
    void theGraphAddsSamplesAsDrawingItWholeShowsThem()
    {
        MonitorSession session;
        MonitorGraphSettings settings;
        // Both views get their input from this one function, which refers to the one session and
        // the one settings object, so a change to either reaches both views.
        const auto source = [&] { return MonitorGraphInput { session.data(), settings, true }; };
        // live receives only the newest sample each time, while whole is redrawn completely and
        // serves as the reference.
        MonitorGraphView live(source), whole(source);
        for (MonitorGraphView *view : { &live, &whole }) {
            view->resize(520, 300);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view));
        }
        live.clearAll();
        const auto addSample = [&](int no) {
            // The samples are chosen for their drawing cases: 15 jumps to 40 degrees and forces a
            // new scale, 20 fails and leaves a gap, 25 is a stop mark. The others move slowly, so
            // sample 10 is 21.0 and 14.5.
            const SampleKind kind = no == 25 ? SampleKind::Stop : SampleKind::Tick;
            const LiveSample live = no == 20 ? Failed()
                : no == 15                   ? Answered({ 40.0, 15.0 })
                                             : Answered({ 20.0 + 0.1 * no, 15.0 - 0.05 * no });
            // The sample and the statistics are both brought up to date before either view draws,
            // so a difference can only come from the drawing.
            session.addSample(kind, live, kRunStart.addSeconds(no));
            session.refreshStatistics();
        };
        const auto compareAfter = [&](int no) {
            live.plotNewest();
            whole.redrawAll();
            // Comparing after each sample names the first one that goes wrong; a comparison at the
            // end could not.
            QVERIFY2(
                DrawnAfresh(live) == DrawnAfresh(whole), qPrintable(QStringLiteral("sample %1").arg(no)));
        };
        for (int no = 1; no <= 40; ++no) {
            addSample(no);
            compareAfter(no);
        }
        // The range now stays at 45 to 70 while samples 41 to 80 arrive: 41 to 44 lie before its
        // start, 71 to 80 past its end.
        settings.AutoRange = false;
        settings.XStartNo = 45;
        settings.XEndNo = 70;
        settings.YTop = 45;
        live.redrawAll(); // as the window does when the settings change
        for (int no = 41; no <= 80; ++no) {
            addSample(no);
            compareAfter(no);
        }
    }

    void theNameAndCommentFieldsKeepWhatTheFileCanHold()
    {
        ScriptedPrompts prompts;
        MonitorWindow window;
        auto *name = Child<QLineEdit>(window, "imtFileName");
        auto *comment = Child<QLineEdit>(window, "imtComment");
        name->clear();
        // Typed key by key, so that the field treats the characters as it does for a user.
        QTest::keyClicks(name, QStringLiteral(".a/b\\c\"d"));
        // The point in front, the slash, the backslash and the double quote cannot stay in the
        // file name and become their full-width forms; the letters pass unchanged.
        QCOMPARE(name->text(), QStringLiteral("．a／b＼c＂d"));
        QTest::keyClicks(comment, QStringLiteral("1/2 \"x\""));
        // The comment is no file name, so the slash stays. Only the double quote is replaced.
        QCOMPARE(comment->text(), QStringLiteral("1/2 ＂x＂"));

        name->clear();
        // Start with an empty name puts the default name back, both in the field and in the header
        // of the data.
        Button(window, "cmdStartStop0")->click();
        QCOMPARE(name->text(), QStringLiteral("PC_05011000"));
        QCOMPARE(window.session().data().Header.FileName, QStringLiteral("PC_05011000"));
        Button(window, "cmdStartStop1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
    }

    void lineAndSendErrorsDuringARunShowInTheWindowNotInABox()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(
            MessageNumber::SendFailed, QStringLiteral("送信できません。"), MessageStyle::Critical);
        MonitorWindow window;
        // The responder refers to this flag, so the case can switch the line trouble on and off
        // while the run goes on.
        bool noisy = false;
        port->responder = [&](const QByteArray &request) {
            // Only the sample requests are disturbed, so the run itself carries on.
            if (noisy && request.contains("RS4"))
                port->raiseLineError();
            return model->respond(request).bytes;
        };
        auto *status = Child<QLabel>(window, "lblAnswerStatus");
        Button(window, "cmdStartStop0")->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.session().keptCount(), 1, kPatienceMs);
        QVERIFY(status->isHidden());
        noisy = true;
        QTRY_VERIFY_WITH_TIMEOUT(!status->isHidden(), kPatienceMs);
        const MonitorDataRow &second = window.session().data().Rows[2];
        // A sample that fails is still kept as a row, marked as failed, so the numbering has no
        // hole.
        QVERIFY(second.Failed);
        QCOMPARE(status->text(), AnswerTroubleText({ second.Time, MessageNumber::MonitorLineError }));
        QCOMPARE(Child<QLabel>(window, "lblTempch1")->text(), QStringLiteral("-----"));

        noisy = false;
        // The message goes away with the next good sample; nobody has to confirm it.
        QTRY_VERIFY_WITH_TIMEOUT(status->isHidden(), kPatienceMs);
        port->failWrite = true; // a request that cannot be sent
        // 516 is the number of the send failure, whose text was put into the catalog above.
        QTRY_VERIFY_WITH_TIMEOUT(status->text().endsWith(QStringLiteral("(516)")), kPatienceMs);
        port->failWrite = false;
        QTRY_VERIFY_WITH_TIMEOUT(status->isHidden(), kPatienceMs);
        Button(window, "cmdStartStop1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        // Neither kind of trouble may open a box, which would hold up an unattended run.
        QCOMPARE(prompts.shownTexts(), QStringList());
    }

    void clearAndCloseAskAboutUnsavedData()
    {
        ScriptedPrompts prompts;
        auto window = std::make_unique<MonitorWindow>();
        Button(*window, "cmdStartStop0")->click();
        Button(*window, "cmdStartStop1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kPatienceMs);
        QCOMPARE(QDir(App().autosaveDir()).entryList(QDir::Files).size(), 1); // the run's journal

        prompts.messageAnswers.clear();
        // Cancel must leave the samples where they are. The checks that follow do the same for
        // closing the window.
        prompts.messageAnswers << MessageResult::Cancel;
        Button(*window, "cmdClear")->click();
        QCOMPARE(window->session().keptCount(), 2);
        prompts.messageAnswers.clear();
        prompts.messageAnswers << MessageResult::Cancel;
        QVERIFY(!window->close());
        prompts.messageAnswers.clear();
        // An answer of None must count like Cancel: samples may not be lost because a question
        // never reached the user.
        prompts.messageAnswers << MessageResult::None; // no box could be shown
        QVERIFY(!window->close());
        QCOMPARE(window->session().keptCount(), 2);

        prompts.messageAnswers.clear();
        prompts.messageAnswers << MessageResult::No;
        Button(*window, "cmdClear")->click();
        QCOMPARE(window->session().keptCount(), 0);
        QVERIFY(Column(*window, 0).isEmpty());
        QVERIFY2(QDir(App().autosaveDir()).entryList(QDir::Files).isEmpty(), "given up with consent");
        QVERIFY(!Button(*window, "cmdSave")->isEnabled());
        // Four questions: Clear and Close with Cancel, Close with None, and Clear with No.
        QCOMPARE(prompts.shownTexts(), QStringList(4, kUnsavedQuestion));

        Child<QComboBox>(*window, "cboInterval")->setCurrentIndex(3);
        // The window is empty now, so it closes without a question and stores the chosen interval.
        QVERIFY(window->close());
        // The section is switched on a copy, so the program's own settings stay on MAIN.
        IniFile monitor = App().Settings;
        monitor.setSection(QStringLiteral("MONITOR"));
        QCOMPARE(monitor.getIniData(QStringLiteral("INTERVAL_INDEX")), QStringLiteral("3"));
    }

    void savingNamesTheDataAndEndsTheJournal()
    {
        ScriptedPrompts prompts;
        MonitorWindow window;
        Button(window, "cmdStartStop0")->click();
        Button(window, "cmdStartStop1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        const QString path = folder->filePath(QStringLiteral("炉.LX3"));
        prompts.fileAnswers.clear();
        // The answer the scripted file chooser gives when saving asks for a path.
        prompts.fileAnswers << path;
        window.onSaveClicked();
        QVERIFY(QFile::exists(path));
        QVERIFY(!window.session().unsaved());
        // The name field takes the file's name without its extension. The journal is gone as well,
        // since the saved file now holds the samples.
        QCOMPARE(Child<QLineEdit>(window, "imtFileName")->text(), QStringLiteral("炉"));
        QVERIFY(QDir(App().autosaveDir()).entryList(QDir::Files).isEmpty());
        QVERIFY2(window.close(), "nothing unsaved: no question");
        QVERIFY(prompts.shown.isEmpty());
    }

    void fileViewShowsAndCannotRun()
    {
        ScriptedPrompts prompts;
        // A window built from file content is a file view: it shows, saves and prints but cannot
        // run, clear or change what is shown.
        MonitorWindow window(MonitorFileContent { RisingSession(10000).data(), {} });
        QCOMPARE(Child<QTableView>(window, "sprMonitor")->model()->rowCount(), 10000);
        QVERIFY(!Button(window, "cmdStartStop0")->isEnabled());
        QVERIFY(Button(window, "cmdSave")->isEnabled());
        QVERIFY(!Button(window, "cmdClear")->isEnabled());
        QVERIFY(!Button(window, "cmdDrawSet")->isEnabled());
        QCOMPARE(Child<QLabel>(window, "lblSensor1")->text(), QStringLiteral("(K)"));
        // The values rise by 0.1 from 20.0, so the last of 10000 samples is the highest: 20.0 +
        // 0.1 * 9999 = 1019.9.
        QCOMPARE(window.session().data().Header.Ch1Max, 20.0 + 0.1 * 9999);
        QCOMPARE(Child<QTableView>(window, "sprMonitor")->currentIndex().row(), 9999);
        QVERIFY(window.close());
        QVERIFY(prompts.shown.isEmpty());

        MonitorDataSet nothing;
        nothing.reset();
        MonitorWindow empty(MonitorFileContent { nothing, {} });
        // Printing without a single sample is refused with an AppError and not with an empty page.
        QVERIFY_THROWS_EXCEPTION(AppError, empty.printData());
    }

    void fileViewShowsTheFilesIntervalAndItsLastRow()
    {
        ScriptedPrompts prompts;
        MonitorSession run = RisingSession(40);
        // The file keeps its interval as text, so the window must show a text that none of its own
        // choices has.
        run.header().IntervalText = QStringLiteral("7秒"); // not in this machine's list
        MonitorWindow window(MonitorFileContent { run.data(), {} });
        window.show();
        auto *interval = Child<QComboBox>(window, "cboInterval");
        QCOMPARE(interval->currentText(), QStringLiteral("7秒"));
        auto *grid = Child<QTableView>(window, "sprMonitor");
        const QModelIndex last = grid->model()->index(39, 0);
        QCOMPARE(grid->currentIndex(), last);
        QVERIFY(grid->viewport()->rect().contains(grid->visualRect(last)));
        QVERIFY(window.close());
        IniFile monitor = App().Settings;
        monitor.setSection(QStringLiteral("MONITOR"));
        // Closing a file view must not store the file's interval as this machine's choice; the
        // index stays at the first entry.
        QCOMPARE(monitor.getIniData(QStringLiteral("INTERVAL_INDEX")), QStringLiteral("0"));
    }

    void graphPrintShowsTheGraphInThePreviewAndKeepsTheFileView()
    {
        QTemporaryDir pdfFolder;
        ScriptedPrompts prompts;
        prompts.fileAnswers << pdfFolder.filePath(QStringLiteral("graph.pdf"));
        MonitorSession run = RisingSession(30, true);
        run.findExtremePositions();
        MonitorWindow window(MonitorFileContent { run.data(), {} });
        window.show();
        // Created after the window, so it records only the modes of the print.
        MenuModes hooks;

        // The preview is modal: save the print from it, then close it.
        QString title;
        // Queued before the click, because the click does not return until the preview is closed.
        // The timer fires inside the preview's own event loop, and closing the preview there lets
        // the click return.
        QTimer::singleShot(0, [&] {
            QWidget *preview = QApplication::activeModalWidget();
            QVERIFY(preview);
            title = preview->windowTitle();
            QCOMPARE(hooks.modes, QList<int> { 5 });
            preview->findChild<QAction *>(QStringLiteral("cmdSavePdf"))->trigger();
            preview->close();
        });
        Button(window, "cmdPrint")->click();
        QCOMPARE(title, QStringLiteral("プレビュー"));
        // Mode 5 when the preview opened, and 4 again once it closed.
        QCOMPARE(hooks.modes, (QList<int> { 5, 4 }));
        // A data set without a name: the PDF is named for the print.
        QCOMPARE(prompts.fileRequests.value(0).fileName, QStringLiteral("モニタグラフ印刷.pdf"));
        QVERIFY(prompts.shown.isEmpty());
        // Printing must hand back the buttons of a file view: still no Start, but Save and Print.
        QVERIFY(!Button(window, "cmdStartStop0")->isEnabled());
        QVERIFY(Button(window, "cmdSave")->isEnabled());
        QVERIFY(Button(window, "cmdPrint")->isEnabled());
        // The content of the PDF is looked at only where the tools for it are installed; the
        // checks above run in any case.
        if (HavePdfTools()) {
            const QString pdf = pdfFolder.filePath(QStringLiteral("graph.pdf"));
            // 842 by 595 points is A4 lying on its side.
            QCOMPARE(PdfInfoField(pdf, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
            QVERIFY(PdfText(pdf).value_or(QString()).contains(QStringLiteral("10:00:27")));
        }
    }

    void settingsDialog()
    {
        ScriptedPrompts prompts;
        MonitorGraphSettings settings;
        // A start number the dialog does not take over: it shows 1 instead, and the second dialog
        // stores that 1 with OK.
        settings.XStartNo = 10000;
        {
            MonitorSetDialog dialog(settings);
            auto *start = Child<QSpinBox>(dialog, "imNumLiteX1");
            auto *end = Child<QSpinBox>(dialog, "imNumLiteX2");
            auto *top = Child<QSpinBox>(dialog, "imNumLiteY1");
            auto *bottom = Child<QSpinBox>(dialog, "imNumLiteY2");
            QCOMPARE(start->value(), 1);
            QVERIFY2(!start->isEnabled(), "auto range: the fixed fields are off");
            QVERIFY(Child<QCheckBox>(dialog, "chkHabaawase")->isEnabled());
            Child<QCheckBox>(dialog, "chkAutoDraw")->setChecked(false);
            QVERIFY(start->isEnabled());
            QVERIFY(!Child<QCheckBox>(dialog, "chkHabaawase")->isEnabled());
            top->setValue(-199);
            // The bottom must stay below the top: with the top at -199 the bottom gives way to
            // -200.
            QCOMPARE(bottom->value(), -200);
            start->setValue(50);
            end->setValue(20);
            // The start may equal the end but not pass it: an end of 20 pulls the start down from
            // 50 to 20.
            QCOMPARE(start->value(), 20);
            prompts.colorAnswers.clear();
            prompts.colorAnswers << 255;
            Button(dialog, "cmdCH1ColorSet")->click();
            QCOMPARE(dialog.SetColorCH1, 255);
            Button(dialog, "cmdCancel")->click();
        }
        // The first dialog changed the colour and the auto range and was then cancelled. The
        // dialog works on values of its own and writes them back with OK only.
        QCOMPARE(settings.ColorCh1, kColorBlue);
        QVERIFY(settings.AutoRange);
        {
            MonitorSetDialog dialog(settings);
            prompts.colorAnswers.clear();
            // The answers are used in order: 255 for the first curve, then -1, a cancelled
            // chooser, for the second.
            prompts.colorAnswers << 255 << -1;
            prompts.colorRequests.clear();
            Button(dialog, "cmdCH1ColorSet")->click();
            Button(dialog, "cmdCH2ColorSet")->click();
            // Each chooser opens at its curve's colour.
            QCOMPARE(prompts.colorRequests, (QList<int32_t> { kColorBlue, kColorGreen }));
            // Auto range is on, so the user could not type here; the value set by code is stored
            // all the same.
            Child<QSpinBox>(dialog, "imNumLiteX2")->setValue(300);
            Button(dialog, "cmdOk")->click();
        }
        QCOMPARE(settings.ColorCh1, 255);
        QCOMPARE(settings.ColorCh2, kColorGreen); // a cancelled chooser keeps the colour
        QCOMPARE(settings.XStartNo, 1);
        QCOMPARE(settings.XEndNo, 300); // stored as shown, with auto range on
        QVERIFY(settings.AutoRange);
    }

    void optionsDialogChecksAndStoresThePublishingSettings()
    {
        ScriptedPrompts prompts;
        {
            MonitorOptionsDialog dialog(App().Settings, QStringLiteral("labpc-com4"), QStringLiteral("/dev/ttyUSB3"));
            QVERIFY(!Child<QLineEdit>(dialog, "txtMqttHost")->isEnabled());
            // A name like ttyUSB3 is handed out by the system in the order of plugging in, so
            // waiting for it may find another device. The dialog warns of that.
            QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lblDeviceWaitWarning")));
            // Ticked before the refused OK below, to prove that a valid choice is held back too
            // when another field is wrong.
            Child<QCheckBox>(dialog, "chkWaitForDevice")->setChecked(true);
            QCOMPARE(Child<QLineEdit>(dialog, "txtMqttInstrument")->placeholderText(),
                QStringLiteral("labpc-com4"));
            Child<QCheckBox>(dialog, "chkMqttEnabled")->setChecked(true);
            QVERIFY(Child<QLineEdit>(dialog, "txtMqttHost")->isEnabled());
            QVERIFY(Button(dialog, "txtMqttCaFileBrowse")->isEnabled());
            Child<QCheckBox>(dialog, "chkMqttTls")->setChecked(true);
            // Ticking TLS moves the port to 8883, the usual one for MQTT over TLS.
            QCOMPARE(Child<QSpinBox>(dialog, "imNumMqttPort")->value(), 8883);
            Button(dialog, "cmdOk")->click(); // no host
            QVERIFY(prompts.shownTexts().value(0).contains(QStringLiteral("ホスト名")));
            // A refused OK leaves the dialog open with its entries, so only the missing host has
            // to be added.
            QVERIFY(dialog.result() != QDialog::Accepted);
            QVERIFY(!ReadMqttSettings(App().Settings).enabled);
            QVERIFY2(!ReadWaitForDevice(App().Settings), "nothing stored while a field is refused");

            Child<QLineEdit>(dialog, "txtMqttHost")->setText(QStringLiteral("broker.lab"));
            Child<QLineEdit>(dialog, "txtMqttPrefix")->setText(QStringLiteral("lab/floor2"));
            Child<QLineEdit>(dialog, "txtMqttUser")->setText(QStringLiteral("logger"));
            Button(dialog, "cmdOk")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Read back from the settings and not from the dialog, so the case covers what the next
        // window will find.
        const MqttSettings stored = ReadMqttSettings(App().Settings);
        QVERIFY(stored.enabled && stored.tls);
        QCOMPARE(stored.host, QStringLiteral("broker.lab"));
        QCOMPARE(stored.port, 8883);
        QCOMPARE(stored.prefix, QStringLiteral("lab/floor2"));
        QCOMPARE(stored.user, QStringLiteral("logger"));
        QVERIFY(ReadWaitForDevice(App().Settings));

        const MonitorOptionsDialog stable(App().Settings, QStringLiteral("labpc-com4"),
            QStringLiteral("/dev/serial/by-id/usb-FTDI_USB_Serial-if00-port0"));
        QVERIFY2(!stable.findChild<QLabel *>(QStringLiteral("lblDeviceWaitWarning")), "a by-id name needs no warning");
        // A new dialog starts from the stored choice.
        QVERIFY(stable.findChild<QCheckBox *>(QStringLiteral("chkWaitForDevice"))->isChecked());
    }

    void publishingShowsHowManySamplesWait()
    {
        ScriptedPrompts prompts;
        MqttSettings mqtt;
        mqtt.enabled = true;
        mqtt.host = QStringLiteral("127.0.0.1");
        mqtt.port = 1; // nothing listens there: the samples wait
        mqtt.instrument = QStringLiteral("window-test");
        // Written before the window is made, which shows its publishing status from the start.
        QVERIFY(WriteMqttSettings(App().Settings, mqtt));
        MonitorWindow window;
        window.show();
        auto *status = Child<QLabel>(window, "lblMqttStatus");
        QVERIFY(status->isVisible());
        QVERIFY(Button(window, "cmdOptions")->isEnabled());
        Button(window, "cmdStartStop0")->click();
        // The publishing settings are locked during a run and open again after it.
        QVERIFY(!Button(window, "cmdOptions")->isEnabled());
        Button(window, "cmdStartStop1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), kPatienceMs);
        // The two are the first and the stop sample of the run; neither could be delivered.
        QVERIFY2(status->text().contains(QStringLiteral("送信待ち 2 件")), qPrintable(status->text()));
        QVERIFY(Button(window, "cmdOptions")->isEnabled());
        // The waiting samples lie in a file named after the instrument, in the same folder as the
        // journals.
        QVERIFY(QFile::exists(App().autosaveDir() + QStringLiteral("/mqtt-window-test.queue")));
        QCOMPARE(prompts.shown.size(), 0);
    }

    void mainWindowOpensFilesAndKeepsItsCloseWhileTheMonitorIsOpen()
    {
        ScriptedPrompts prompts;
        const QString path = folder->filePath(QStringLiteral("saved.LX3"));
        QVERIFY(SaveDataSet(MonitorFileContent { RisingSession(5).data(), {} }, path, ExistingTarget::Replace).ok);

        MainWindow main;
        main.show();
        prompts.fileAnswers.clear();
        prompts.fileAnswers << path;
        main.onOpenFile();
        QMdiSubWindow *frame = main.mdiArea()->currentSubWindow();
        QVERIFY(frame);
        auto *monitor = qobject_cast<MonitorWindow *>(frame->widget());
        QVERIFY(monitor);
        // A file view carries the path of its file as its title, unlike the live window.
        QCOMPARE(monitor->windowTitle(), path);
        QCOMPARE(monitor->session().keptCount(), 5);
        QVERIFY(!Button(*monitor, "cmdStartStop0")->isEnabled()); // file view
        // The menu command is off while a monitor is open, so the case calls onOpenFile() itself
        // to open the second file.
        QVERIFY(!main.command(QStringLiteral("mnuFileOpen"))->isEnabled());
        QVERIFY(main.command(QStringLiteral("mnuFileSave"))->isEnabled());

        // Another monitor file replaces the window; the old window's closing
        // must not empty the data set just read.
        const QString other = folder->filePath(QStringLiteral("other.LX3"));
        QVERIFY(SaveDataSet(MonitorFileContent { RisingSession(7).data(), {} }, other, ExistingTarget::Replace).ok);
        prompts.fileAnswers.clear();
        prompts.fileAnswers << other;
        main.onOpenFile();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        // Looked up again, because the pointer from above belongs to the window that was replaced.
        monitor = qobject_cast<MonitorWindow *>(main.mdiArea()->currentSubWindow()->widget());
        QVERIFY(monitor);
        QCOMPARE(monitor->windowTitle(), other);
        QCOMPARE(monitor->session().keptCount(), 7);

        QVERIFY2(!main.close(), "the close box does nothing while the monitor is open");
        // The menu's Exit is the way out that works with the monitor open; here it has nothing
        // unsaved to ask about.
        main.onExit();
        QVERIFY2(!main.isVisible(), "File > Exit still closes");
    }

    void abandonedRunIsOfferedAtTheNextStart()
    {
        ScriptedPrompts prompts;
        const MonitorSession session = RisingSession(3);
        {
            // Going out of scope leaves the journal file in place, just as a program that ends
            // without saving does.
            MonitorJournal journal(App().autosaveDir());
            for (int no = 1; no <= 3; ++no)
                QVERIFY(journal.record(session.data(), MonitorGraphSettings {}, no));
        } // the program ended without saving
        // A second journal file with nothing in it. It must neither cause a question nor stay
        // behind.
        const QString other = App().autosaveDir() + "/monitor-0.journal";
        QFile empty(other);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        MainWindow main;
        prompts.messageAnswers.clear();
        prompts.messageAnswers << MessageResult::Yes;
        main.offerRecoveredMonitorData();
        QVERIFY2(!QFile::exists(other), "a journal without samples goes silently");
        auto *monitor = qobject_cast<MonitorWindow *>(main.mdiArea()->subWindowList().value(0)->widget());
        QVERIFY(monitor);
        QCOMPARE(monitor->session().keptCount(), 3);
        QVERIFY(monitor->session().unsaved());
        QCOMPARE(prompts.shownTexts(), QStringList { kRecoverQuestion });
        // The recovered run is still unsaved, so one journal must remain in case the program ends
        // again.
        QCOMPARE(QDir(App().autosaveDir()).entryList(QDir::Files).size(), 1);

        prompts.messageAnswers.clear();
        prompts.messageAnswers << MessageResult::No;
        QVERIFY(main.mdiArea()->subWindowList().value(0)->close());
        // No to the question about unsaved data gives the run up, and its journal goes with it.
        QVERIFY2(QDir(App().autosaveDir()).entryList(QDir::Files).isEmpty(), "given up with consent");
    }

    // Only an explicit No gives a run up; a catalog that hides the question
    // does not stop it being asked.
    void abandonedRunStaysUnlessGivenUp()
    {
        ScriptedPrompts prompts;
        App().Catalog.set(1220, kRecoverQuestion, MessageStyle::Hidden);
        {
            MonitorJournal journal(App().autosaveDir());
            QVERIFY(journal.record(RisingSession(2).data(), MonitorGraphSettings {}, 1));
        }
        MainWindow main;
        // None of these answers is a No, so after each one the journal must still be there and the
        // next offer must ask again. None of them is a Yes either, so no window opens.
        for (const int answer : { MessageResult::None, MessageResult::Cancel, MessageResult::Ok }) {
            prompts.messageAnswers.clear();
            prompts.messageAnswers << answer;
            main.offerRecoveredMonitorData();
            QCOMPARE(QDir(App().autosaveDir()).entryList(QDir::Files).size(), 1);
            QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        }
        QCOMPARE(prompts.shownTexts(), QStringList(3, kRecoverQuestion));
        // The catalog entry was set to hidden, yet the box is asked with Yes and No: the offer
        // brings its own style.
        QCOMPARE(prompts.shown.value(0).style, MessageStyle::YesNo | MessageStyle::Question);
    }

private:
    std::unique_ptr<QTemporaryDir> folder;
    // Answers the requests that reach the port, so it must exist for as long as the link may still
    // send any.
    std::unique_ptr<InstrumentModel> model;
    // Not owned: the link holds the transport. The pointer is renewed by each init() and must not
    // be used once the link has let its port go.
    FakeTransport *port = nullptr;
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(MonitorWindowTest)
#include "test_monitor_window.moc"
