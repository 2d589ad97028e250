// The manual and logged data windows on the offscreen platform, with scripted
// prompts answering every question.
#include "services/app_state.h"
#include "support/program_reset.h"
#include "services/prompts.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "core/temperature.h"
#include "documents/logged_data_window.h"
#include "documents/manual_data_window.h"
#include "support/file_size_limit.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

namespace {

// init() puts these texts into the message catalog, and the tests compare the prompts shown with
// the same constants.
const QString kManualQuestion = QStringLiteral("手動収録データは保存されていません。保存しますか？");
const QString kLoggedQuestion = QStringLiteral("自動収録データは保存されていません。保存しますか？");
const QString kUnwritable = QStringLiteral("ファイルを書き込めません。");
const QString kSameFile = QStringLiteral("入力と出力に同じファイルは指定できません。");
// Serves as both the clock and the read time of the sample sets, so default file names come out
// fixed: 05-01 10:30 gives "05011030".
const DateTime kNow = *DateTime::fromParts(2010, 5, 1, 10, 30, 0);
const DateTime kStart = *DateTime::fromParts(2010, 5, 1, 10, 0, 0);

QByteArray ReadAll(const QString &path)
{
    // Empty bytes also stand for a file that could not be opened.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A manual set with entries 1..n at the given minutes past 10:00.
ManualDataSet ManualEntries(const QList<int> &minutes)
{
    ManualDataSet set;
    set.reset();
    set.Header.DataCount = int(minutes.size());
    set.Header.Resolution = 0.1;
    set.Header.ReadTime = kNow;
    // Rows are counted from 1 and the list from 0, hence minutes[i - 1].
    for (int i = 1; i <= set.Header.DataCount; ++i) {
        ManualDataRow &row = set.Rows[i];
        row.No = i;
        row.Time = kStart.addSeconds(60 * minutes[i - 1]);
        // Entry n reads 20 + n on CH1 and 10 + n on CH2, so a displayed value tells which entry it
        // belongs to.
        row.Ch1Value = 20.0 + i;
        row.Ch2Value = 10.0 + i;
        row.Ch1Sensor = Sensor::K;
        row.Ch2Sensor = Sensor::Pt;
        row.Resolution = 0.1;
    }
    return set;
}

// A logged set with CH1 samples (nothing = missing) and CH2 at 20.0.
LoggedDataSet LoggedSamples(const QList<std::optional<double>> &ch1, const QString &interval)
{
    LoggedDataSet set;
    set.reset();
    LoggedDataHeader &h = set.Header;
    h.DataCount = int(ch1.size());
    h.IntervalText = interval;
    h.StartTime = kStart;
    h.ReadTime = kNow;
    h.Resolution = 0.1;
    h.Ch1Sensor = Sensor::K;
    h.Ch2Sensor = Sensor::R;
    // Limits far from the sample values, so that a test has to set its own limits to get alarm
    // counts.
    h.Ch1UpperLimit = h.Ch2UpperLimit = 100;
    h.Ch1LowerLimit = h.Ch2LowerLimit = -100;
    for (int i = 1; i <= h.DataCount; ++i) {
        LoggedDataRow &row = set.Rows[i];
        row.No = i;
        // Sample 1 lies at the start time itself; with "30分" sample 3 is at 11:00.
        row.Time = AddIntervals(kStart, interval, i - 1);
        // A missing sample needs both the flag and the kLoggedMissing value.
        row.Ch1NoValue = !ch1[i - 1];
        row.Ch1Value = ch1[i - 1].value_or(kLoggedMissing);
        row.Ch2Value = 20.0;
    }
    return set;
}

// Text of one cell as the view's model gives it. Row and column count from 0, so sample 57 is in
// row 56. The grid argument must be the object name of a QTableView inside the window.
QString Cell(QWidget &window, const char *grid, int row, int column)
{
    auto *view = window.findChild<QTableView *>(QLatin1String(grid));
    return view->model()->index(row, column).data().toString();
}

// The texts of one column from top to bottom, which also shows the order in which the window lists
// its rows.
QStringList Column(QWidget &window, const char *grid, int column)
{
    auto *view = window.findChild<QTableView *>(QLatin1String(grid));
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts.append(view->model()->index(row, column).data().toString());
    return texts;
}

// Finds the field by its object name; the result is null if the window has no such QLineEdit.
QLineEdit *Field(QWidget &window, const char *name)
{
    return window.findChild<QLineEdit *>(QLatin1String(name));
}

// Types text that QTest::keyClicks cannot (it takes Latin-1 only).
void TypeText(QWidget *widget, const QString &text)
{
    // The characters travel in the event's text, so no key code is needed. sendEvent returns after
    // the widget has handled the event, and the caller can check the field at once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

// Lets one data-driven test run on both windows through DataWindowBase.
enum class Kind { Manual, Logged };

// A window of kind on unsaved downloaded data, shown.
std::unique_ptr<DataWindowBase> OpenDownloaded(Kind kind)
{
    // The false passed to either constructor marks the data as downloaded: the name can be edited
    // and closing asks to save. With true the data count as read from a file.
    std::unique_ptr<DataWindowBase> window;
    if (kind == Kind::Manual)
        window = std::make_unique<ManualDataWindow>(ManualEntries({ 1, 2, 3 }), false);
    else
        window = std::make_unique<LoggedDataWindow>(LoggedSamples({ 25.0, 19.0, 21.0 }, QStringLiteral("30分")), false);
    window->show();
    return window;
}

} // namespace

// Needed by addColumn and QFETCH for Kind. It has to stand outside any namespace and before their
// first use.
Q_DECLARE_METATYPE(Kind)

class DataWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and before each data row, so a catalog entry changed by one row, as in
    // unsavedDataAskBeforeClosing, is set afresh for the next.
    void init()
    {
        ResetProgramForTesting();
        App().Catalog.set(MessageNumber::NothingToPrint, QStringLiteral("印刷するデータがありません。"),
            MessageStyle::Exclamation);
        App().Catalog.set(MessageNumber::ManualUnsaved, kManualQuestion,
            MessageStyle::YesNoCancel | MessageStyle::Question);
        App().Catalog.set(MessageNumber::LoggedUnsaved, kLoggedQuestion,
            MessageStyle::YesNoCancel | MessageStyle::Question);
        App().Catalog.set(MessageNumber::FileUnwritable, kUnwritable, MessageStyle::Exclamation);
        App().Catalog.set(MessageNumber::SameInputAndOutput, kSameFile, MessageStyle::Exclamation);
        // Without a fixed clock, anything the windows derive from the current time would differ
        // from run to run.
        SetClockSource([] { return kNow; });
    }

    // Qt Test calls this after a failed test too, so the fixed clock does not outlive the test.
    void cleanup() { SetClockSource({}); }

    void manualDownloadListsNewestFirst_data()
    {
        // The position in minutes is the entry number and the value its time. In the wrapped case
        // entries 1 and 2 (minutes 5 and 6) are newer than 3 to 5 (minutes 1 to 3), so descending
        // time gives 2, 1, 5, 4, 3.
        QTest::addColumn<QList<int>>("minutes");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("ascending") << QList<int> { 1, 2, 3 } << QStringList { "3", "2", "1" };
        QTest::newRow("memory wrapped after entry 2")
            << QList<int> { 5, 6, 1, 2, 3 } << QStringList { "2", "1", "5", "4", "3" };
    }

    void manualDownloadListsNewestFirst()
    {
        QFETCH(QList<int>, minutes);
        QFETCH(QStringList, listed);
        ScriptedPrompts prompts;
        ManualDataWindow window(ManualEntries(minutes), false);

        // Column 0 holds the entry number.
        QCOMPARE(Column(window, "sprList1", 0), listed);
        QCOMPARE(QString::number(window.dataSet().Rows[1].No), listed.first()); // a save writes this order
        // Prefix "M_", then month, day, hour and minute of kNow.
        QCOMPARE(Field(window, "imtFileName")->text(), QStringLiteral("M_05011030"));
        QCOMPARE(Field(window, "immDateTime")->text(), QStringLiteral("2010/05/01 10:30:00"));
        QVERIFY(window.unsaved());
        QVERIFY(Field(window, "imtFileName")->isEnabled());
    }

    // Covers readings that are shown differently or not at all, and what the maximum and minimum
    // make of them. Entry 1 stays an ordinary 21.0 for comparison.
    void manualReadingsAndStatistics()
    {
        ScriptedPrompts prompts;
        ManualDataSet set = ManualEntries({ 1, 2, 3 });
        ManualDataRow &r = set.Rows[2];
        r.Ch1Value = 812.7;
        r.Ch1Sensor = Sensor::R;
        // This entry and all of CH2 are displayed as dashes and must stay out of the statistics.
        set.Rows[3].Ch1Value = -500.1;
        for (int i = 1; i <= 3; ++i)
            set.Rows[i].Ch2Value = -612.0;
        ManualDataWindow window(std::move(set), true);

        // The R reading of 812.7 loses its decimals without rounding up, while the K reading keeps
        // one. The entries stay in the order 1, 2, 3 because the set is passed as file data.
        QCOMPARE(Column(window, "sprList1", 2), (QStringList { "21.0", "812", "-----" }));
        QCOMPARE(Column(window, "sprList1", 4), (QStringList { "-----", "-----", "-----" }));
        QCOMPARE(Cell(window, "sprList1", 0, 1), QStringLiteral("2010/05/01 10:01"));
        // Maximum row: No, CH1, sensor, No, CH2, sensor; CH2 has no usable entry.
        QCOMPARE(Column(window, "sprList2", 1), (QStringList { "812.0", "21.0" }));
        QCOMPARE(Cell(window, "sprList2", 0, 0), QStringLiteral("2"));
        QCOMPARE(Cell(window, "sprList2", 0, 2), QStringLiteral("R"));
        // Without a usable entry the number is 0, the value 0.0 and the sensor empty.
        QCOMPARE(Cell(window, "sprList2", 0, 3), QStringLiteral("0"));
        QCOMPARE(Cell(window, "sprList2", 0, 4), QStringLiteral("0.0"));
        QCOMPARE(Cell(window, "sprList2", 0, 5), QString());
    }

    void fileDataLockNameAndDateAndCloseWithoutAsking_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("manual") << Kind::Manual;
        QTest::newRow("logged") << Kind::Logged;
    }

    void fileDataLockNameAndDateAndCloseWithoutAsking()
    {
        QFETCH(Kind, kind);
        ScriptedPrompts prompts;
        std::unique_ptr<DataWindowBase> window;
        if (kind == Kind::Manual) {
            ManualDataSet set = ManualEntries({ 1, 2, 3 });
            set.Header.FileName = QStringLiteral("from_disk");
            window = std::make_unique<ManualDataWindow>(std::move(set), true);
            // File data keep their stored order; the newest-first order is for downloads.
            QCOMPARE(Column(*window, "sprList1", 0), (QStringList { "1", "2", "3" }));
        } else {
            LoggedDataSet set = LoggedSamples({ 20.0 }, QStringLiteral("1分"));
            set.Header.LogName = QStringLiteral("from_disk");
            window = std::make_unique<LoggedDataWindow>(std::move(set), true);
        }
        window->show();

        QCOMPARE(Field(*window, "imtFileName")->text(), QStringLiteral("from_disk"));
        // The name and the date-time are fixed for file data, while the worker can still be
        // edited.
        QVERIFY(!Field(*window, "imtFileName")->isEnabled());
        QVERIFY(!Field(*window, "immDateTime")->isEnabled());
        QVERIFY(Field(*window, "imtWorker")->isEnabled());
        QVERIFY(!window->unsaved());
        // No answer is queued, and the empty list of prompts checked next proves that none was
        // asked for.
        QVERIFY(window->close());
        QVERIFY(prompts.shown.isEmpty());
    }

    // Lists the possible answers for both windows. The window may close on No, or on Yes once the
    // data are saved; the other answers keep it open.
    void unsavedDataAskBeforeClosing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("catalogStyle"); // the question's style in the catalog
        // The style the question should have, used as the catalog style in the rows that leave the
        // catalog intact.
        const int asked = MessageStyle::YesNoCancel | MessageStyle::Question;
        for (const auto &[kind, name, question] : { std::tuple { Kind::Manual, "manual", kManualQuestion },
                 std::tuple { Kind::Logged, "logged", kLoggedQuestion } }) {
            QTest::addRow("%s, cancel", name) << kind << question << MessageResult::Cancel << false << asked;
            QTest::addRow("%s, no", name) << kind << question << MessageResult::No << true << asked;
            // No file answer is queued for this row, so the save ends without a file and the
            // window has to stay.
            QTest::addRow("%s, yes but save cancelled", name)
                << kind << question << MessageResult::Yes << false << asked;
            QTest::addRow("%s, not answered", name)
                << kind << question << MessageResult::None << false << asked;
            // A damaged catalog neither silences the question nor takes its buttons.
            QTest::addRow("%s, hidden in the catalog, no", name)
                << kind << question << MessageResult::No << true << int(MessageStyle::Hidden);
            // Ok is neither Yes nor No, so it must not be taken as leave to discard the data.
            QTest::addRow("%s, one button in the catalog, ok", name)
                << kind << question << MessageResult::Ok << false << int(MessageStyle::Exclamation);
        }
    }

    void unsavedDataAskBeforeClosing()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, question);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, catalogStyle);
        const int number = kind == Kind::Manual ? MessageNumber::ManualUnsaved : MessageNumber::LoggedUnsaved;
        // Replaces the entry made by init() with the style of this row.
        App().Catalog.set(number, question, uint8_t(catalogStyle));
        ScriptedPrompts prompts;
        // Queued before close(), which asks its question and waits for the answer before it
        // returns.
        prompts.messageAnswers.enqueue(answer);
        auto window = OpenDownloaded(kind);

        QCOMPARE(window->close(), closes);
        // value(0) yields a default when nothing was shown, so a missing question fails as a
        // mismatch instead of an access past the end.
        QCOMPARE(prompts.shownTexts().value(0), question);
        // The buttons and icon are the same in every row, whatever style the catalog holds.
        QCOMPARE(prompts.shown.value(0).style, MessageStyle::YesNoCancel | MessageStyle::Question);
    }

    // Follows the whole path from close() through the question and the file dialog to the written
    // file, with a name that differs from the proposed one.
    void closeAfterSavingOnYes()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        App().appDir = folder.path();
        const QString target = folder.filePath(QStringLiteral("kiln_run.LX1"));
        // One message answer is enough: the target does not exist yet, so there is no question
        // about overwriting.
        prompts.messageAnswers.enqueue(MessageResult::Yes);
        prompts.fileAnswers.enqueue(target);
        auto window = OpenDownloaded(Kind::Logged);

        QVERIFY(window->close());
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(!window->unsaved());
        // After the save the name field takes the base name of the chosen file and drops the
        // proposed "Log_05011030".
        QCOMPARE(Field(*window, "imtFileName")->text(), QStringLiteral("kiln_run"));
        QCOMPARE(prompts.fileRequests.value(0).fileName, QStringLiteral("Log_05011030.LX1"));
        QCOMPARE(window->windowTitle(), target); // the window now holds that file
    }

    // Yes and Enter save back to the file the data came from.
    void closingAnEditedFileProposesTheFileItCameFrom()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("kiln.lx1"));
        LoggedDataSet set = LoggedSamples({ 20.0 }, QStringLiteral("1分"));
        set.Header.LogName = QStringLiteral("kiln");
        LoggedDataWindow window(std::move(set), true);
        // The set holds a log name but no path, so the window has to be told where the data came
        // from.
        window.setSourceFile(source);
        window.show();
        // File data start as saved; this edit is what makes close() ask.
        TypeText(Field(window, "imtComment"), QStringLiteral("再確認"));
        QVERIFY(window.unsaved());

        // Creates an empty file at that path. It brings up the overwrite question, and its size of
        // 0 lets the later check prove that data were written.
        QFile(source).open(QIODevice::WriteOnly);
        prompts.messageAnswers << MessageResult::Yes << MessageResult::Yes; // save, overwrite
        prompts.fileAnswers << source;
        QVERIFY(window.close());

        // Exactly the two queued questions: save, then overwrite.
        QCOMPARE(prompts.shown.size(), 2);
        QCOMPARE(prompts.fileRequests.size(), 1);
        // The dialog must start in the source's folder with the source's own name, including the
        // lower-case extension.
        QCOMPARE(prompts.fileRequests[0].folder, folder.path());
        QCOMPARE(prompts.fileRequests[0].fileName, QStringLiteral("kiln.lx1"));
        QVERIFY(QFileInfo(source).size() > 0);
        QCOMPARE(window.windowTitle(), source);
    }

    // Two saves that must not change which file the window stands for: one refused at the
    // overwrite question, and one that succeeds but writes a CSV export.
    void aFailedSaveKeepsTheNameAndACsvExportTheSourceFile()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        auto window = OpenDownloaded(Kind::Manual);
        const QString existing = folder.filePath(QStringLiteral("other.LX2"));
        // Only its presence matters, since it makes the save ask before overwriting.
        QFile(existing).open(QIODevice::WriteOnly);

        prompts.fileAnswers << existing;
        prompts.messageAnswers << MessageResult::No; // keep the file that is there
        window->onSaveClicked();
        // The name "other" must not reach the field, because nothing was saved under it.
        QCOMPARE(Field(*window, "imtFileName")->text(), QStringLiteral("M_05011030"));
        QVERIFY(window->unsaved());

        const QString csv = folder.filePath(QStringLiteral("export.csv"));
        prompts.fileAnswers << csv;
        window->onSaveClicked();
        QVERIFY(QFileInfo::exists(csv));
        // The title is still the general one and not the path of the export.
        QCOMPARE(window->windowTitle(), QStringLiteral("手動収録データ"));
        QVERIFY(window->sourceFile().isEmpty());
    }

    // The write fails at the end, as on a full disk: the operator is told which
    // file, and the window keeps its name and its unsaved state.
    void aSaveThatFailsOnTheDiskSaysSoAndKeepsTheName()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        auto window = OpenDownloaded(Kind::Manual);
        const QString target = folder.filePath(QStringLiteral("full.LX2"));
        prompts.fileAnswers << target;
        {
            // The inner braces end the limit as soon as the save returns, so the checks below run
            // without it.
            const FileSizeLimit nearlyFull(16);
            window->onSaveClicked();
        }
        // The catalog text is followed by the error number in brackets and, on a second line, the
        // path in the platform's own notation.
        QCOMPARE(prompts.shownTexts(),
            QStringList { kUnwritable + QStringLiteral("(8105)\n") + QDir::toNativeSeparators(target) });
        QCOMPARE(Field(*window, "imtFileName")->text(), QStringLiteral("M_05011030"));
        QVERIFY(window->unsaved());
        QVERIFY(window->sourceFile().isEmpty());
        // Hidden files are listed too, so neither a partial target nor a temporary file may be
        // left in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A CSV export never replaces the window's own data file, even through a
    // link; saving the data set there again is an ordinary save.
    void aCsvExportNeverReplacesTheWindowsDataFile()
    {
        ScriptedPrompts prompts;
        QTemporaryDir folder;
        auto window = OpenDownloaded(Kind::Logged);
        const QString data = folder.filePath(QStringLiteral("kiln.LX1"));
        const QString csv = folder.filePath(QStringLiteral("kiln.csv"));
        prompts.fileAnswers << data;
        // This first save makes kiln.LX1 the window's data file, which the export is then tested
        // against.
        window->onSaveClicked();
        QCOMPARE(window->sourceFile(), data);
        const QByteArray saved = ReadAll(data);
        // Makes kiln.csv a link to the data file. The two names differ, so comparing the paths as
        // text would not reveal that they are the same file.
        QVERIFY(QFile::link(data, csv));

        prompts.fileAnswers << csv;
        window->onSaveClicked();
        QCOMPARE(prompts.shownTexts(),
            QStringList { kSameFile + QStringLiteral("(8107)\n") + QDir::toNativeSeparators(csv) });
        // The refusal has to come before anything is written, or the data would already be
        // damaged.
        QCOMPARE(ReadAll(data), saved);

        // Drops the refusal message so that the count below covers the overwrite question alone.
        prompts.shown.clear();
        prompts.fileAnswers << data;
        prompts.messageAnswers << MessageResult::Yes; // replace the file that is there
        window->onSaveClicked();
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(window->sourceFile(), data);
        QVERIFY(!window->unsaved());
    }

    void printShowsTheListAndRefusesAnEmptySet_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("manual") << Kind::Manual;
        QTest::newRow("logged") << Kind::Logged;
    }

    void printShowsTheListAndRefusesAnEmptySet()
    {
        QFETCH(Kind, kind);
        ScriptedPrompts prompts;
        auto window = OpenDownloaded(kind);
        // The preview is modal: note what it shows, then close it.
        QString previewTitle;
        int pages = 0;
        // Set up before printData(), which does not return while the modal preview is open. The
        // timer fires inside the preview's own event loop; the results are stored in the outer
        // variables and compared afterwards.
        QTimer::singleShot(0, [&] {
            QWidget *preview = QApplication::activeModalWidget();
            QVERIFY(preview);
            previewTitle = preview->windowTitle();
            // The upper limit of the page box is the number of pages; the three rows fit on one.
            pages = preview->findChild<QSpinBox *>(QStringLiteral("spnPage"))->maximum();
            preview->close();
        });
        window->printData();
        QCOMPARE(previewTitle, QStringLiteral("プレビュー"));
        QCOMPARE(pages, 1);

        // An empty set makes printData() throw error 1100 instead of opening a preview.
        std::unique_ptr<DataWindowBase> empty;
        if (kind == Kind::Manual)
            empty = std::make_unique<ManualDataWindow>(ManualEntries({}), false);
        else
            empty = std::make_unique<LoggedDataWindow>(LoggedSamples({}, QStringLiteral("30分")), false);
        try {
            empty->printData();
            // Reached only if nothing was thrown; QFAIL then ends the test.
            QFAIL("printing an empty set must fail");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), 1100);
        }
        // No preview may be left open by the refused print.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The limit counts bytes and not characters, so it is tried with Latin letters and with kana,
    // which count as two bytes each.
    void textBoxesRefuseMoreThan64Bytes()
    {
        ScriptedPrompts prompts;
        auto window = OpenDownloaded(Kind::Manual);
        QLineEdit *worker = Field(*window, "imtWorker");
        // Seventy keys are sent and the last six have no effect.
        QTest::keyClicks(worker, QString(70, u'a'));
        QCOMPARE(worker->text().size(), 64);

        // 62 bytes leave room for exactly one kana: 62 + 2 = 64.
        worker->setText(QString(62, u'a'));
        TypeText(worker, QStringLiteral("あ")); // fits in 64 bytes
        TypeText(worker, QStringLiteral("い")); // would make 66
        QCOMPARE(worker->text(), QString(62, u'a') + QStringLiteral("あ"));
        // Accepted typing reaches the data set's header at once, without a save. The cast is valid
        // because the window was opened as Kind::Manual.
        QCOMPARE(static_cast<ManualDataWindow &>(*window).dataSet().Header.Worker, worker->text());
    }

    void typedDateTimeReplacesReadTimeOnlyWhenValid()
    {
        ScriptedPrompts prompts;
        ManualDataSet set = ManualEntries({ 1 });
        // A zero read time is displayed as the empty input mask, not as 1899-12-30.
        set.Header.ReadTime = DateTime();
        ManualDataWindow window(std::move(set), true);
        window.show();
        QLineEdit *dateTime = Field(window, "immDateTime");
        QCOMPARE(dateTime->displayText(), QStringLiteral("____/__/__ __:__:__"));
        QVERIFY(!dateTime->isEnabled()); // file data keep their date-time

        // The date-time field is locked for file data, so typing needs a second window on
        // downloaded data.
        ManualDataWindow downloaded(ManualEntries({ 1 }), false);
        downloaded.show();
        QLineEdit *field = Field(downloaded, "immDateTime");
        // Selecting everything makes the typed digits replace the old value from the first
        // position on; the mask supplies the separators.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("20110230120000")); // February 30th
        // The impossible date may stand in the field, but the data set keeps its last valid time.
        QCOMPARE(downloaded.dataSet().Header.ReadTime, kNow);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("20110203040506"));
        QCOMPARE(downloaded.dataSet().Header.ReadTime, *DateTime::fromParts(2011, 2, 3, 4, 5, 6));
    }

    void loggedIntegralFollowsTheBaseField()
    {
        ScriptedPrompts prompts;
        LoggedDataWindow window(LoggedSamples({ 25.0, 19.0, 21.0 }, QStringLiteral("30分")), true);
        window.show();
        QLineEdit *base1 = Field(window, "imnWarnch1");
        QLineEdit *base2 = Field(window, "imnWarnch2");
        QCOMPARE(base1->text(), QStringLiteral("0"));

        base1->selectAll();
        QTest::keyClicks(base1, QStringLiteral("20.0"));
        // Each sample counts its excess over the base for one interval of half an hour: (25 - 20)
        // × 0.5 + (21 - 20) × 0.5 = 3.0. The 19.0 lies below the base and adds nothing;
        // subtracting it would give 2.5.
        QCOMPARE(window.dataSet().Header.Ch1Integral, 3.0);
        QCOMPARE(Cell(window, "vaSpread2", 5, 1), QStringLiteral("℃／3.0℃・Ｈ"));
        QVERIFY(!window.unsaved()); // a base change alone leaves the data as saved

        // Setting a value first makes sure that clear() is a real change. An emptied field must
        // count as base 0 and leave the base of CH1 alone.
        base2->setText(QStringLiteral("15"));
        base2->clear();
        QCOMPARE(window.dataSet().Header.Ch2IntegralBase, 0.0);
        QCOMPARE(window.dataSet().Header.Ch1IntegralBase, 20.0);

        // CH2 has an "R" sensor: its base stays within 0..1760.
        QTest::keyClicks(base2, QStringLiteral("-1800"));
        // The minus sign is refused since the range starts at 0, "180" is accepted, and the final
        // 0 is refused because 1800 exceeds 1760.
        QCOMPARE(base2->text(), QStringLiteral("180"));
    }

    void loggedListAlarmsAndBatteryRows()
    {
        ScriptedPrompts prompts;
        QList<std::optional<double>> samples(100, 20.0);
        // Exactly at the upper limit set below, so it must not count as an alarm; the 30.1 that
        // follows does.
        samples[0] = 30.0;
        samples[1] = 30.1;
        samples[2] = std::nullopt;
        LoggedDataSet set = LoggedSamples(samples, QStringLiteral("1分"));
        LoggedDataHeader &h = set.Header;
        h.Ch1UpperLimit = 30.0;
        h.Ch1LowerLimit = 0.0;
        // Sample 57, taken at 10:56. The rows from this time to the end of the list are expected
        // in red.
        h.BatteryAlarmTime = set.Rows[57].Time;
        LoggedDataWindow window(set, false);

        // The set was given no end time. The window works it out from the start and 99 intervals
        // of one minute and also stores it in the header.
        QCOMPARE(Field(window, "imtEndDate")->text(), QStringLiteral("2010/05/01 11:39:00"));
        QCOMPARE(window.dataSet().Header.EndTimeText, QStringLiteral("2010/05/01 11:39:00"));
        QCOMPARE(Field(window, "imtFileName")->text(), QStringLiteral("Log_05011030"));
        QCOMPARE(Cell(window, "vaSpread1", 2, 2), QStringLiteral("-----"));
        // Limit and alarm count: one sample above 30. None is below 0, and the missing sample must
        // not be counted there either.
        QCOMPARE(Cell(window, "vaSpread2", 3, 1), QStringLiteral("30℃／1"));
        QCOMPARE(Cell(window, "vaSpread2", 4, 1), QStringLiteral("0℃／0"));

        auto *list = window.findChild<QTableView *>(QStringLiteral("vaSpread1"));
        // List rows count from 0, so the row argument is the sample number minus 1.
        auto colour = [list](int row) {
            return list->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>();
        };
        QCOMPARE(colour(55), QColor(Qt::white)); // sample 56
        QCOMPARE(colour(56), QColor(Qt::red)); // sample 57
        QCOMPARE(colour(99), QColor(Qt::red));
        // A red row says why.
        const auto tip
            = [list](int row) { return list->model()->index(row, 2).data(Qt::ToolTipRole).toString(); };
        // Rows before the battery alarm have no tool tip.
        QVERIFY(tip(55).isEmpty());
        QVERIFY(
            tip(99).startsWith(h.BatteryAlarmTime.toDisplayText() + QStringLiteral(" にバッテリ電圧警報")));
    }

    // The graph works on a data set returned by graphData() and hands its changes back through
    // takeGraphEdits(); the test stands in for it.
    void loggedHandsItsDataToTheGraphAndTakesTheEditsBack()
    {
        ScriptedPrompts prompts;
        LoggedDataWindow window(LoggedSamples({ 20.0 }, QStringLiteral("1分")), true);
        window.show();
        LoggedDataSet graph = window.graphData();
        QCOMPARE(graph.Graph.LogName, window.dataSet().Header.LogName);
        // Handing the data out is not an edit.
        QVERIFY(!window.unsaved());

        graph.Header.Comment = QStringLiteral("炉の扉を開けた");
        window.takeGraphEdits(graph);
        // The comment has to appear in the window's own field, or the operator would see an old
        // text there.
        QCOMPARE(Field(window, "imtComment")->text(), QStringLiteral("炉の扉を開けた"));
        // The edit counts as unsaved even though the data came from a file, so closing has to ask.
        QVERIFY(window.unsaved());
        prompts.messageAnswers.enqueue(MessageResult::Cancel);
        QVERIFY(!window.close());
        QCOMPARE(prompts.shownTexts(), QStringList { kLoggedQuestion });
    }

    void loggedOpensAFullMemory()
    {
        ScriptedPrompts prompts;
        // Fills every row up to kMaxRows, the largest set the store is meant for.
        LoggedDataWindow window(LoggedSamples(QList<std::optional<double>>(kMaxRows, 20.0), QStringLiteral("5秒")), false);
        window.show();
        auto *list = window.findChild<QTableView *>(QStringLiteral("vaSpread1"));
        QCOMPARE(list->model()->rowCount(), kMaxRows);
        // Makes the view lay out its last rows, not just the ones visible at first.
        list->scrollToBottom();
        // Logged samples are listed oldest first, so the last row shows the highest number.
        QCOMPARE(Cell(window, "vaSpread1", kMaxRows - 1, 0), QStringLiteral("10000"));
    }
};

// Supplies main() with the QApplication that the windows need. The moc output is included after
// the class because a Q_OBJECT class in a source file has its definition nowhere else.
QTEST_MAIN(DataWindowsTest)
#include "test_data_windows.moc"
