// The graph window on the offscreen platform, over the shared logged data set,
// with scripted prompts; and the main window's graph command around it.

#include "app/main_window.h"
#include "core/message_numbers.h"
#include "documents/data_file.h"
#include "documents/logged_data_window.h"
#include "graph/graph_image.h"
#include "graph/graph_picture.h"
#include "graph/graph_print.h"
#include "graph/graph_window.h"
#include "services/app_state.h"
#include "services/bgr_color.h"
#include "services/data_folder.h"
#include "support/child.h"
#include "support/patience.h"
#include "support/pdf_tools.h"
#include "support/program_reset.h"
#include "support/scripted_prompts.h"
#include "tests/graph/graph_samples.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// A sawtooth that climbs by 0.1 per sample and falls back to its start after 50 samples. Sample
// 100 has index 99, and 99 % 50 = 49 puts it 4.9 above the start.
Samples Ramp(int n, double from)
{
    Samples samples;
    for (int i = 0; i < n; ++i)
        samples.push_back(from + (i % 50) / 10.0);
    return samples;
}

// Both channels climb in step from 20.0 and 15.0, so CH1 minus CH2 is 5.0 at each sample, whatever
// range is shown.
LoggedDataSet SampleSet(int n)
{
    return GraphSamples(Ramp(n, 20.0), Ramp(n, 15.0));
}

// Only for cells that hold an item: QTableWidget::item() gives null for a cell without one.
QString GridText(GraphWindow &window, int row, int column)
{
    return Child<QTableWidget>(window, "vaSpread1")->item(row, column)->text();
}

// The picture's pixel under a point in twips.
QPoint PixelOf(const GraphPicture &picture, QPointF twips)
{
    // Rounds to the nearest pixel, so a point can land up to half a pixel off the twips asked for;
    // checks on sample numbers need some play.
    return (twips / picture.twipsPerPixel()).toPoint();
}

// Takes twips, the unit of the picture's layout. The stop at the midpoint gives the picture a
// position on the way with the button held, as in a drag by hand.
void Drag(GraphPicture &picture, QPointF fromTwips, QPointF toTwips)
{
    const QPoint from = PixelOf(picture, fromTwips), to = PixelOf(picture, toTwips);
    QTest::mousePress(&picture, Qt::LeftButton, {}, from);
    QTest::mouseMove(&picture, (from + to) / 2);
    QTest::mouseMove(&picture, to);
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, to);
}

// Works on the modal graph window once it is on the screen, then closes it.
class GraphWindowDriver : public QObject
{
public:
    // Must be built before the call that opens the graph, because that call does not return while
    // the modal window is up. The timer then fires inside the modal event loop.
    explicit GraphWindowDriver(std::function<void(GraphWindow &)> work)
        : m_work(std::move(work))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *graph = qobject_cast<GraphWindow *>(QApplication::activeModalWidget());
            // Another modal window, or a graph not yet on the screen, is passed over and looked
            // for again at the next tick.
            if (!graph || !graph->isVisible())
                return;
            // Stopped before the work, which may run events itself: a further tick would start the
            // work again. It also keeps a finished driver that is still in scope away from a graph
            // opened later.
            m_poll.stop();
            seen = true;
            m_work(*graph);
            // Closing the graph ends its modal loop, so the blocked caller can go on.
            Child<QAction>(*graph, "mnuGraphEnd")->trigger();
        });
        m_poll.start(10);
    }
    // Tells the test that the work really ran; without it, a command that opened no graph would
    // look like one that changed nothing.
    bool seen = false;

private:
    std::function<void(GraphWindow &)> m_work;
    QTimer m_poll;
};

} // namespace

// Qt Test runs init() before and cleanup() after each slot, so a slot may change the program
// state, the message catalogue or m_samples without touching the next one. Windows are shown and
// waited for before they are read, since visibility, layout and drawing are part of what is
// checked.
class GraphWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProgramForTesting();
        m_samples = SampleSet(250);
    }
    void cleanup() { ResetProgramForTesting(); }

    void opensOnTheDataSetGiven()
    {
        // Samples count from 1 and both ends are included, so this range holds 100 of the 250. It
        // starts at the first sample and stops short of the last, which hides the button for the
        // previous page and shows the one for the next.
        m_samples.Graph.SavedFirst = 1;
        m_samples.Graph.SavedLast = 100;
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(Child<QLineEdit>(window, "imtFileName")->text(), QStringLiteral("Log_05011000"));
        QCOMPARE(Child<QLabel>(window, "lblStartDate")->text(), QStringLiteral("2010/05/01 10:00:00"));
        // The dates span the whole data set, not the shown range: sample 250 lies 249 one-minute
        // steps after 10:00:00, at 14:09:00.
        QCOMPARE(Child<QLabel>(window, "lblEndDate")->text(), QStringLiteral("2010/05/01 14:09:00"));
        QCOMPARE(Child<QLabel>(window, "lblDataNum")->text(), QStringLiteral("100"));
        QCOMPARE(GridText(window, 0, 5), QStringLiteral("24.9"));
        QCOMPARE(GridText(window, 0, 4), QStringLiteral("上限:30／0\n下限:10／0"));
        // Row 2 holds the difference of the channels, here 24.9 - 19.9.
        QCOMPARE(GridText(window, 2, 5), QStringLiteral("5.0"));
        QVERIFY(GridText(window, 2, 8).isEmpty());
        QVERIFY(!window.session().edited());
        QVERIFY(!window.picture()->drawing().isNull());
        QVERIFY(!Child<QToolButton>(window, "gPrevPage")->isVisible());
        QVERIFY(Child<QToolButton>(window, "gNextPage")->isVisible());
    }

    void curveControlsChangeTheSettingsAndMarkTheGraphEdited()
    {
        ScriptedPrompts prompts;
        // Answers are used in the order they were queued: -1 cancels the first chooser, and the
        // second click gets the new colour.
        prompts.colorAnswers.enqueue(-1);
        prompts.colorAnswers.enqueue(0x000080FF);
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Bound once and read after each step, so the checks rely on session() handing out its
        // live settings and not a copy.
        const GraphSettings &settings = window.session().settings();

        Child<QPushButton>(window, "cmdColor1")->click(); // cancelled
        QVERIFY(!window.session().edited());
        QCOMPARE(settings.Ch1Color, kColorBlue);
        Child<QPushButton>(window, "cmdColor1")->click();
        QVERIFY(window.session().edited());
        QCOMPARE(settings.Ch1Color, 0x000080FF);
        QCOMPARE(window.session().state().PlotColor[1], 0x000080FF);
        auto *grid = Child<QTableWidget>(window, "vaSpread1");
        QCOMPARE(grid->item(0, 9)->background().color(), ColorFromBgr(0x000080FF));
        QCOMPARE(grid->item(0, 0)->foreground().color(), ColorFromBgr(0x000080FF));
        // The chooser opens at the curve's colour.
        QCOMPARE(prompts.colorRequests, (QList<int32_t> { kColorBlue, kColorBlue }));

        window.session().open(); // opening again clears the edited mark
        // The click turns CH2 off, and its grid cells must be emptied, not left with the last
        // values.
        Child<QCheckBox>(window, "chkIndication2")->click();
        QVERIFY(window.session().edited());
        QCOMPARE(settings.ShowCh2, 0);
        QVERIFY(GridText(window, 1, 5).isEmpty());
        QVERIFY(GridText(window, 1, 4).isEmpty());

        Child<QRadioButton>(window, "optDiff1")->click();
        QCOMPARE(settings.DiffDirection, 1);
        // The difference is still worked out while CH2 is hidden; direction 1 turns it round to
        // 15.0 - 20.0 = -5.0.
        QCOMPARE(GridText(window, 2, 5), QStringLiteral("-5.0"));
        Child<QRadioButton>(window, "optRange0")->click();
        QCOMPARE(settings.RangeMode, 0);

        window.session().open();
        // Typed keys are added to the text already in the field, so the exact comparison also
        // needs the note to start empty.
        QTest::keyClicks(Child<QLineEdit>(window, "imtNote3"), QStringLiteral("ok"));
        QCOMPARE(settings.DiffNote, QStringLiteral("ok"));
        QVERIFY(window.session().edited());
    }

    void zoomPagesAndTheWholeDataLeaveTheGraphUnedited()
    {
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        GraphPicture &picture = *window.picture();
        const QRectF plot = picture.layout().plot();
        const GraphState &state = window.session().state();

        // A rectangle over the second fifth of the time axis.
        Drag(picture, plot.topLeft() + QPointF(plot.width() * 0.2, 100),
            plot.topLeft() + QPointF(plot.width() * 0.4, 600));
        const int32_t first = state.FirstShown, last = state.LastShown;
        // 250 samples make 249 steps, so 0.2 and 0.4 of the width fall near samples 1 + 49.8 =
        // 50.8 and 1 + 99.6 = 100.6. The play of two samples covers the rounding to pixels.
        QVERIFY2(first >= 48 && first <= 52 && last >= 98 && last <= 102,
            qPrintable(QStringLiteral("%1..%2").arg(first).arg(last)));
        // The zoom reaches the settings as well as the shown state, yet it must not count as an
        // edit.
        QCOMPARE(window.session().settings().SavedFirst, first);
        QCOMPARE(Child<QLabel>(window, "lblDataNum")->text(), QString::number(last - first + 1));

        // Both ends outside the plot area: nothing happens.
        Drag(picture, plot.topLeft() - QPointF(300, 300), plot.bottomRight() + QPointF(300, 300));
        QCOMPARE(state.FirstShown, first);

        Child<QToolButton>(window, "gNextPage")->click();
        // The next page starts right after the last shown sample and keeps the length: 51..101
        // would be followed by 102..152, and going back restores the zoomed range.
        QCOMPARE(state.FirstShown, last + 1);
        QCOMPARE(state.LastShown, last + 1 + (last - first));
        Child<QToolButton>(window, "gPrevPage")->click();
        QCOMPARE(state.FirstShown, first);

        Child<QAction>(window, "popRange")->trigger();
        QCOMPARE(state.FirstShown, 1);
        QCOMPARE(state.LastShown, 250);
        QVERIFY(!window.session().edited());
    }

    // Resizes between two paints make one drawing, at the paint, and no
    // resize or repaint changes what a save writes; a zoom still does.
    void resizesDrawOnceAtTheNextPaintAndLeaveTheDataSetAlone()
    {
        QTemporaryDir folder;
        ScriptedPrompts prompts;
        GraphWindow window(m_samples);
        // Saves the window's data set and reads the file back; a failed save or read gives an
        // empty array. The file name is the same in each subfolder, so it cannot be what makes two
        // saves differ.
        const auto savedBytes = [&](const QString &subfolder) {
            QDir(folder.path()).mkdir(subfolder);
            const QString path = folder.filePath(subfolder + QStringLiteral("/graph.LX1"));
            QFile file(path);
            const bool saved = !SaveDataFile(AnyDataSet(window.session().data()), path).isEmpty();
            return saved && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QByteArray opened = savedBytes(QStringLiteral("opened"));
        // Without this check, two failed saves would compare as equal further down.
        QVERIFY(!opened.isEmpty());

        GraphPicture &picture = *window.picture();
        // Attached after the first exposure, so the drawing made on opening is not counted.
        QSignalSpy drawings(&picture, &GraphPicture::redrawn);
        for (const int width : { 700, 760, 820 })
            window.resize(width, window.height() + 20);
        // Read before the event loop runs again: the three resizes are in, but their paint is
        // still to come.
        QCOMPARE(drawings.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(drawings.count(), 1, kPatienceMs);
        picture.update();
        QCoreApplication::processEvents();
        QCOMPARE(drawings.count(), 1); // a repaint without a change shows the last drawing
        QCOMPARE(savedBytes(QStringLiteral("resized")), opened);

        const QRectF plot = picture.layout().plot();
        Drag(picture, plot.topLeft() + QPointF(plot.width() * 0.2, 100),
            plot.topLeft() + QPointF(plot.width() * 0.4, 600));
        // The shown range is part of the data set being saved, which is why a zoom changes the
        // bytes although it is no edit.
        QVERIFY(window.session().data().Graph.SavedFirst > 1);
        QVERIFY(savedBytes(QStringLiteral("zoomed")) != opened);
    }

    void headerFieldsEditTheHeader()
    {
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(Child<QLineEdit>(window, "imtComment"), QStringLiteral("re"));
        QCOMPARE(window.session().data().Header.Comment, QStringLiteral("re"));
        QVERIFY(window.session().edited());

        window.session().open(); // opening again clears the edited mark
        auto *date = Child<QLineEdit>(window, "immDateTime");
        // QLineEdit::setText() emits textChanged but not textEdited, so these steps need the
        // window to take the date on textChanged.
        date->setText(QStringLiteral("2010/13/01 10:00:00")); // no date: nothing changes
        QVERIFY(!window.session().edited());
        date->setText(QStringLiteral("2010/06/01 10:00:00"));
        QCOMPARE(window.session().data().Header.ReadTime, *DateTime::fromParts(2010, 6, 1, 10, 0, 0));
        QVERIFY(window.session().edited());
    }

    void printShowsTheViewInThePreviewAndSavesItAsPdf()
    {
        QTemporaryDir folder;
        ScriptedPrompts prompts;
        prompts.fileAnswers.enqueue(folder.filePath("graph.pdf"));
        // 51..150 is 100 samples, and sample 51 lies 50 minutes after 10:00:00. The count 100 and
        // the time 10:50:00 are what the PDF text is searched for.
        m_samples.Graph.SavedFirst = 51;
        m_samples.Graph.SavedLast = 150;
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The preview is modal: save the print from it, then close it.
        QString title;
        int pages = 0;
        // Queued before the print command, because trigger() blocks until the preview closes; the
        // lambda runs inside the preview's event loop.
        QTimer::singleShot(0, [&] {
            QWidget *preview = QApplication::activeModalWidget();
            // A failed QVERIFY returns from the lambda alone, not from the test function.
            QVERIFY(preview);
            title = preview->windowTitle();
            pages = preview->findChild<QSpinBox *>(QStringLiteral("spnPage"))->maximum();
            preview->findChild<QAction *>(QStringLiteral("cmdSavePdf"))->trigger();
            preview->close();
        });
        Child<QAction>(window, "btnprint")->trigger();
        QCOMPARE(title, QStringLiteral("プレビュー"));
        QCOMPARE(pages, 1);
        // value(0) gives an empty request if no file was asked for, so the comparison fails
        // instead of reading past the end of the list.
        QCOMPARE(prompts.fileRequests.value(0).fileName, QStringLiteral("Log_05011000.pdf"));
        QVERIFY(QFileInfo::exists(folder.filePath("graph.pdf")));
        if (HavePdfTools()) {
            // The shown range, not the whole data set.
            const QString text = PdfText(folder.filePath("graph.pdf")).value_or(QString());
            QVERIFY(text.contains(QStringLiteral("ﾃﾞｰﾀ数 ： 100")));
            QVERIFY(text.contains(QStringLiteral("10:50:00")));
        }
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(window.isEnabled());
        QVERIFY(!window.session().edited());
    }

    void printRefusesASingleShownSample()
    {
        // Replaces the 250 samples from init() before the window is built.
        m_samples = SampleSet(1);
        App().Catalog.set(MessageNumber::GraphTooFewSamples, QStringLiteral("データが少なすぎます！"),
            MessageStyle::Exclamation);
        ScriptedPrompts prompts;
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Child<QAction>(window, "mnuGraphprint")->trigger();
        QCOMPARE(prompts.shown.size(), 1);
        // Only the start is compared, since the prompt goes on after the catalogue text.
        QVERIFY(prompts.shown[0].prompt.startsWith(QStringLiteral("データが少なすぎます！")));
        // The mask leaves just the icon bits, so the choice of buttons does not matter here.
        QCOMPARE(prompts.shown[0].style & MessageStyle::IconMask, MessageStyle::Exclamation);
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &window);
        QVERIFY(window.isEnabled());
    }

    void imageIsSavedAsPngOrSvg()
    {
        QTemporaryDir folder;
        ScriptedPrompts prompts;
        // The answers become graph.png, graph.svg and typed.svg: an extension in the name decides
        // the format, and without one the chosen filter does.
        prompts.fileAnswers.enqueue(folder.filePath("graph"));
        prompts.fileAnswers.enqueue(folder.filePath("graph.svg"));
        prompts.fileAnswers.enqueue(folder.filePath("typed"));
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Child<QAction>(window, "mnuSaveImage")->trigger(); // no extension: PNG
        const QImage image(folder.filePath("graph.png"));
        // The image is as wide as the picture and taller by the header's height.
        QCOMPARE(image.size(), window.picture()->size() + QSize(0, GraphImageHeaderHeight()));
        Child<QAction>(window, "mnuSaveImage")->trigger();
        QFile svg(folder.filePath("graph.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("  CH1 </text>"));
        prompts.filterAnswers.enqueue(1); // the SVG filter, no extension typed
        Child<QAction>(window, "mnuSaveImage")->trigger();
        QVERIFY(QFileInfo::exists(folder.filePath("typed.svg")));
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(!window.session().edited());
    }

    // The image never replaces the data file the graph shows, even through a
    // link; a write that fails names the file.
    void imageIsNeverSavedOntoTheDataFile()
    {
        App().Catalog.set(MessageNumber::SameInputAndOutput, QStringLiteral("同じファイル"), MessageStyle::Exclamation);
        App().Catalog.set(MessageNumber::GraphImageSaveFailed, QStringLiteral("保存できません"), MessageStyle::Exclamation);
        QTemporaryDir folder;
        const QString data = folder.filePath("kiln.LX1");
        const QString link = folder.filePath("kiln.png");
        // The folder "missing" is never made, so this write has to fail.
        const QString unwritable = folder.filePath("missing/kiln.png");
        QFile file(data);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("data") == 4);
        file.close();
        // The link has an image's name but leads to the data file, so comparing the two paths as
        // text would not show that they are one file.
        QVERIFY(QFile::link(data, link));
        ScriptedPrompts prompts;
        prompts.fileAnswers << link << unwritable;
        GraphWindow window(m_samples);
        window.setDataFile(data);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Child<QAction>(window, "mnuSaveImage")->trigger();
        Child<QAction>(window, "mnuSaveImage")->trigger();
        QCOMPARE(prompts.shown.size(), 2);
        // The prompt is the catalogue text, a number in brackets, then the path on a new line. It
        // names the link the user chose, not the file behind it.
        QCOMPARE(prompts.shown[0].prompt, QStringLiteral("同じファイル(8107)\n") + QDir::toNativeSeparators(link));
        QVERIFY(prompts.shown[1].prompt.startsWith(
            QStringLiteral("保存できません(1500)\n") + QDir::toNativeSeparators(unwritable)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("data"));
    }

    void theWindowKeepsTheRoomItsGraphTextsNeed()
    {
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Asks for less room than the picture needs. Qt keeps a window from shrinking below its
        // minimum size, so the picture's minimum has to reach the window through the layout.
        window.resize(200, 150);
        QCoreApplication::processEvents();
        const QSize smallest = window.picture()->minimumSizeHint();
        QVERIFY(smallest.width() > 200);
        QVERIFY(window.picture()->width() >= smallest.width());
        QVERIFY(window.picture()->height() >= smallest.height());
        // A screenshot is written only when the variable names a folder; a failed save then fails
        // the test.
        if (const QString shots = qEnvironmentVariable("TDL6810_SCREENSHOT_DIR"); !shots.isEmpty())
            QVERIFY(window.grab().save(shots + QStringLiteral("/graph-smallest.png")));
    }

    void anImageNameCompletedAfterItsDialogIsReplacedOnlyOnYes()
    {
        QTemporaryDir folder;
        ScriptedPrompts prompts;
        // Set before the folder is remembered, so that the remembered folder goes into this test's
        // own settings file.
        App().Settings.setFilePath(folder.filePath("settings.ini"));
        RememberDataFolder(folder.filePath("kiln.LX1"));
        const QString target = folder.filePath("graph.png");
        GraphWindow window(m_samples);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The file dialog is answered with "graph", which does not exist; the name becomes
        // graph.png only afterwards, so the window has to ask about overwriting itself. Each round
        // writes the old file anew, so the answers do not affect one another.
        for (const int answer : { MessageResult::No, MessageResult::Cancel, MessageResult::Yes }) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            prompts.fileAnswers.enqueue(folder.filePath("graph"));
            prompts.messageAnswers.enqueue(answer);
            Child<QAction>(window, "mnuSaveImage")->trigger();
            QCOMPARE(prompts.shown.last().prompt, DataFileText::OverwriteQuestion);
            // The old file is 3 bytes long, so a larger size means that an image has replaced it.
            QCOMPARE(QFileInfo(target).size() > 3, answer == MessageResult::Yes);
        }
        QCOMPARE(prompts.fileRequests[0].folder, folder.path()); // the last data folder
    }

    void mainWindowTakesTheChangesBackOnlyWhenEdited()
    {
        ScriptedPrompts prompts;
        MainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto *logged = new LoggedDataWindow(m_samples, true);
        // The sub-window takes over the logged window and belongs to the area, so both are deleted
        // with the main window.
        QMdiSubWindow *frame = main.mdiArea()->addSubWindow(logged);
        frame->show();
        main.mdiArea()->setActiveSubWindow(frame);
        QVERIFY(!logged->unsaved());

        GraphWindowDriver unchanged([](GraphWindow &graph) {
            Drag(*graph.picture(), { 2000, 1000 }, { 4000, 2000 });
        });
        main.onGraph();
        QVERIFY(unchanged.seen);
        QVERIFY(!logged->unsaved());
        QCOMPARE(logged->dataSet().Graph.SavedFirst, 0); // the zoom alone is not taken back

        GraphWindowDriver commented([](GraphWindow &graph) {
            QTest::keyClicks(Child<QLineEdit>(graph, "imtComment"), QStringLiteral("abc"));
        });
        main.onGraph();
        QVERIFY(commented.seen);
        QVERIFY(logged->unsaved());
        QCOMPARE(logged->dataSet().Header.Comment, QStringLiteral("abc"));
        QCOMPARE(Child<QLineEdit>(*logged, "imtComment")->text(), QStringLiteral("abc"));
        // Closing stored the page the graph prints on.
        QCOMPARE(logged->dataSet().Graph.PaperSize, 9);
        QVERIFY(main.menusFollowChildren());
    }

private:
    // Filled anew by init(); a slot that needs another saved range or length changes it before
    // building its window.
    LoggedDataSet m_samples;
};

QTEST_MAIN(GraphWindowTest)
#include "test_graph_window.moc"
