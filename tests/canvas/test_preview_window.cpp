// The preview window on the offscreen platform: paging, saving as PDF, and
// printing without a printer, with scripted prompts answering the dialogs.
#include "canvas/document_output.h"
#include "canvas/preview_window.h"
#include "core/message_numbers.h"
#include "services/app_state.h"
#include "services/data_folder.h"
#include "support/pdf_tools.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// init() puts these texts into the catalog, so the expected messages do not depend on a message
// file.
const QString kPdfFailure = QStringLiteral("PDFファイルを保存できませんでした。");
const QString kSameFile = QStringLiteral("入力と出力に同じファイルは指定できません。");

// Three A4 pages without margins, each bearing its own number, so the text of a PDF tells which
// pages were painted.
class NumberedPages : public PagedDocument
{
public:
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    int pageCount() const override { return 3; }
    void paintPage(int index, Canvas &canvas) const override
    {
        canvas.setFont(QFont(QStringLiteral("IPAPGothic"), 20));
        // The index counts from 0 and the printed number from 1: index 1 paints ページ 2.
        canvas.text({ 1440, 1440 }, QStringLiteral("ページ %1").arg(index + 1));
    }
    QString title() const override { return QStringLiteral("numbered"); }
};

// Runs an action as a click would, and returns after its slots have run, including any dialog that
// the scripted prompts answer. A disabled action does nothing. A name the window doesn't have
// fails the test here, before the null pointer is used.
void trigger(PreviewWindow &preview, const char *name)
{
    QAction *action = preview.findChild<QAction *>(QLatin1String(name));
    QVERIFY2(action, name);
    action->trigger();
}

// The name must belong to an action of the window, since the pointer is not checked.
bool enabled(PreviewWindow &preview, const char *name)
{
    return preview.findChild<QAction *>(QLatin1String(name))->isEnabled();
}

} // namespace

class PreviewWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so settings and messages changed by one test do not carry over to the
    // next.
    void init()
    {
        App().resetForTesting();
        App().Catalog.set(MessageNumber::PdfNotWritten, kPdfFailure, 48);
        App().Catalog.set(MessageNumber::SameInputAndOutput, kSameFile, 48);
    }

    void pagesThroughTheDocument()
    {
        // Declared before the window, so the document outlives the window that shows it.
        const NumberedPages document;
        PreviewWindow preview(document, QStringLiteral("numbered.pdf"));
        preview.show();
        QCOMPARE(preview.windowTitle(), QStringLiteral("プレビュー"));
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(!enabled(preview, "cmdFirstPage") && !enabled(preview, "cmdPreviousPage"));

        // The page goes from 0 to 1, then to 2, the last of three, where both forward actions turn
        // off.
        trigger(preview, "cmdNextPage");
        QCOMPARE(preview.currentPage(), 1);
        trigger(preview, "cmdLastPage");
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(!enabled(preview, "cmdNextPage") && !enabled(preview, "cmdLastPage"));
        auto *pageNumber = preview.findChild<QSpinBox *>(QStringLiteral("spnPage"));
        // The spin box counts from 1 and currentPage() from 0, so 2 in the box is page 1. The link
        // works both ways: stepping back to page 0 below puts 1 in the box.
        pageNumber->setValue(2);
        QCOMPARE(preview.currentPage(), 1);
        trigger(preview, "cmdPreviousPage");
        QCOMPARE(pageNumber->value(), 1);

        // At 100 % the page is as wide as A4 (595 points) on a 96-dpi screen.
        auto *zoom = preview.findChild<QComboBox *>(QStringLiteral("cboZoom"));
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("100%")));
        const QPixmap page = preview.findChild<QLabel *>(QStringLiteral("lblPage"))->pixmap();
        // 595 points at 72 to the inch are 595 × 96 / 72 = 793.3 pixels. Dividing by the device
        // pixel ratio gives the same width on a high-density screen.
        QCOMPARE(qRound(page.width() / page.devicePixelRatio()), 793);
    }

    void savesThePdfWhereTheOperatorChooses()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.pdf"));
        ScriptedPrompts prompts;
        // The queued answer stands for the name the operator picks in the save dialog.
        prompts.fileAnswers.enqueue(path);
        // The settings file moves into the test's folder before the data folder is remembered, so
        // the user's own settings are left alone.
        App().Settings.setFilePath(folder.filePath(QStringLiteral("settings.ini")));
        // Given the path of a data file, it remembers the folder that holds it, which the save
        // dialog must then propose.
        RememberDataFolder(folder.filePath(QStringLiteral("kiln.LX1")));
        const NumberedPages document;
        PreviewWindow preview(document, QStringLiteral("numbered.pdf"));
        trigger(preview, "cmdSavePdf");

        QCOMPARE(prompts.fileRequests.size(), 1);
        QCOMPARE(prompts.fileRequests[0].folder, folder.path()); // the last data folder
        QCOMPARE(prompts.fileRequests[0].fileName, QStringLiteral("numbered.pdf"));
        QVERIFY(prompts.fileRequests[0].confirmOverwrite);
        // A save that succeeds shows no message.
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(QFileInfo(path).size() > 0);
        // Without the PDF tools the test stops at a file that is not empty; with them it also
        // checks the page count and the text.
        if (HavePdfTools()) {
            QCOMPARE(PdfInfoField(path, QStringLiteral("Pages")), QStringLiteral("3"));
            QVERIFY(PdfText(path)->contains(QStringLiteral("ページ 2")));
        }
    }

    // With no printer installed, printing saves a PDF: the default, not an error.
    void printsToPdfWithoutAPrinter()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed: printing would open the system's print dialog");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("printed.pdf"));
        ScriptedPrompts prompts;
        // Printing without a printer asks for a file name through the same prompt as saving does.
        prompts.fileAnswers.enqueue(path);
        const NumberedPages document;
        PreviewWindow preview(document, QStringLiteral("numbered.pdf"));
        trigger(preview, "cmdPrint");
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(QFileInfo::exists(path));
    }

    // The printer gets the same full-sheet pages as the PDF writer.
    void paintsEveryPageOnAPrinter()
    {
        if (!HavePdfTools())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("printer.pdf"));
        // In PDF format QPrinter needs no installed printer, yet the drawing takes the path used
        // for one.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // Puts the origin at the corner of the sheet instead of the printable area, to match the
        // document's zero margins.
        printer.setFullPage(true);
        const NumberedPages document;
        // The paper has to be set before painting starts, because the first page takes its size
        // from it.
        SetPaperOf(document, printer);
        // First and last page count from 0 and both are included: 1 to 2 paints ページ 2 and ページ 3,
        // two pages out of three.
        PaintDocument(document, printer, 1, 2);
        QCOMPARE(PdfInfoField(path, QStringLiteral("Pages")), QStringLiteral("2"));
        QCOMPARE(PdfInfoField(path, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        // Text that can't be read becomes empty. The first check would pass on that, so the second
        // one is needed to prove that there was text.
        const QString text = PdfText(path).value_or(QString());
        QVERIFY(!text.contains(QStringLiteral("ページ 1")));
        QVERIFY(text.contains(QStringLiteral("ページ 2")) && text.contains(QStringLiteral("ページ 3")));
    }

    void cancellingOrFailingLeavesNoFile()
    {
        QTemporaryDir folder;
        const QString unwritable = folder.filePath(QStringLiteral("missing/out.pdf"));
        ScriptedPrompts prompts;
        // The answers are used in order: an empty name means the operator cancelled, and the
        // second lies in a folder that does not exist.
        prompts.fileAnswers.enqueue(QString());
        prompts.fileAnswers.enqueue(unwritable);
        const NumberedPages document;
        PreviewWindow preview(document, QStringLiteral("numbered.pdf"));

        trigger(preview, "cmdSavePdf"); // cancelled
        QVERIFY(prompts.shown.isEmpty());
        trigger(preview, "cmdSavePdf"); // a folder that does not exist
        // The list holds this one message, so the cancelled save added none. It is the catalog
        // text, the number in brackets, and the path on a line of its own.
        QCOMPARE(prompts.shownTexts(),
            QStringList { kPdfFailure + QStringLiteral("(1120)\n") + QDir::toNativeSeparators(unwritable) });
        QVERIFY(!QFileInfo::exists(unwritable));
        // An empty folder also shows that the save did not create the missing one.
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // The PDF never replaces the data file the document shows, whatever its
    // name; a data set named with a '/' proposes a name in the chosen folder.
    void neverSavesOntoItsDataFile()
    {
        QTemporaryDir folder;
        const QString data = folder.filePath(QStringLiteral("kiln.LX1"));
        // A symbolic link with a PDF's suffix, so the chosen name looks like a proper output
        // although it leads to the data.
        const QString link = folder.filePath(QStringLiteral("kiln.pdf"));
        QFile file(data);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("data") == 4);
        file.close();
        QVERIFY(QFile::link(data, link));
        ScriptedPrompts prompts;
        // The first save is answered with the data file itself and the second with the link to it.
        prompts.fileAnswers << data << link;
        const NumberedPages document;
        PreviewWindow preview(document, QStringLiteral("run 12/15.pdf"));
        // Tells the window which file its document came from; the chosen names are compared with
        // this one.
        preview.setDataFile(data);
        trigger(preview, "cmdSavePdf");
        trigger(preview, "cmdSavePdf");

        // Left as it was, the '/' would make the proposal a file 15.pdf in a folder called run 12.
        QCOMPARE(prompts.fileRequests[0].fileName, QStringLiteral("run 12_15.pdf"));
        // Each message names the path the operator chose, so the second shows the link and not the
        // file behind it.
        QCOMPARE(prompts.shownTexts(),
            (QStringList { kSameFile + QStringLiteral("(8107)\n") + QDir::toNativeSeparators(data),
                kSameFile + QStringLiteral("(8107)\n") + QDir::toNativeSeparators(link) }));
        // Both refusals must come before the output is opened, as opening it for writing would
        // already have emptied the data file.
        QFile kept(data);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("data"));
    }
};

QTEST_MAIN(PreviewWindowTest)
#include "test_preview_window.moc"
