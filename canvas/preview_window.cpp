/*
 * Shows a paged document one page at a time and sends it to a printer or a PDF file. Page commands
 * and the page number go through showPage, which fixes the current page, updates the controls and
 * calls renderPage; a zoom change, or a resize while the page is fitted, calls renderPage alone.
 * The resolution comes from the zoom choice, and the page is painted anew for it rather than
 * stretched. Printing and saving paint the document again through PaintDocument and WritePdf, so
 * the zoom does not affect them.
 */
#include "canvas/preview_window.h"

#include "canvas/document_output.h"
#include "core/error.h"
#include "core/file_write.h"
#include "core/message_numbers.h"
#include "services/data_folder.h"
#include "services/message_catalog.h"
#include "services/prompts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Zoom choices: a percentage of the paper's real size, or a fit to the window.
constexpr int kFitWidth = -1;
// The fits are negative so that they can share the combo box's item data with the percentages: the
// sign alone tells the two apart.
constexpr int kFitPage = -2;
constexpr int kPageGap = 12; // pixels of background around the page
constexpr double kScreenDotsPerInch = 96;

// The wait cursor while a long job runs on the user-interface thread.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each one set needs one restore; the destructor does
    // it on an exception too.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The desktop's icon, else the program's own.
QIcon commandIcon(const QString &themeName, const QString &ownName)
{
    return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/icons/%1.png").arg(ownName)));
}

bool hasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// A data set may have no name: the PDF is then named for the document,
// never a bare ".pdf" that would hide the file. A name with a '/' would
// propose a file in a folder that is not there.
QString pdfNameFor(const PagedDocument &document, const QString &suggested)
{
    const QString name = PlainFileName(suggested);
    // A name of just ".pdf" has an empty base name and is replaced by the title.
    return QFileInfo(name).completeBaseName().trimmed().isEmpty() ? document.title() + QStringLiteral(".pdf")
                                                                   : name;
}

} // namespace

// Keeps a reference to the document, which must outlive the window. The order matters: the layout
// has to exist before buildToolBar, which adds the bar to it, and showPage comes last because it
// uses the actions and the zoom entries made there.
PreviewWindow::PreviewWindow(const PagedDocument &document, const QString &suggestedFileName, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
    , m_suggestedFileName(pdfNameFor(document, suggestedFileName))
    , m_scrollArea(new QScrollArea(this))
    , m_pageImage(new QLabel)
    , m_pageNumber(new QSpinBox(this))
    , m_zoom(new QComboBox(this))
    , m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("プレビュー"));
    setObjectName(QStringLiteral("frmPreview"));
    setSizeGripEnabled(true);

    m_pageImage->setObjectName(QStringLiteral("lblPage"));
    m_pageImage->setAlignment(Qt::AlignCenter);
    m_scrollArea->setObjectName(QStringLiteral("pagView"));
    // The scroll area becomes the label's owner, which is why the label was made without a parent.
    m_scrollArea->setWidget(m_pageImage);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setBackgroundRole(QPalette::Dark);
    m_scrollArea->viewport()->installEventFilter(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    buildToolBar();
    layout->addWidget(m_scrollArea, 1);
    layout->addWidget(m_status);

    // Nearly the screen's height, for a portrait page.
    const QSize available = screen() ? screen()->availableSize() : QSize(1024, 768);
    // At most 900 wide and nine tenths of the free height: 972 of 1080.
    resize(std::min(available.width(), 900), available.height() * 9 / 10);
    showPage(0);
}

// Names the file that savePdf refuses to write over.
void PreviewWindow::setDataFile(const QString &path)
{
    m_dataFile = path;
}

void PreviewWindow::buildToolBar()
{
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout()->addWidget(toolBar);
    const auto add = [&](QAction *action) { toolBar->addAction(action); };

    add(addCommand(QStringLiteral("cmdPrint"), QStringLiteral("印刷..."),
        commandIcon(QStringLiteral("document-print"), QStringLiteral("print")), QKeySequence::Print,
        [this] { onPrintClicked(); }));
    add(addCommand(QStringLiteral("cmdSavePdf"), QStringLiteral("PDFに保存..."),
        commandIcon(QStringLiteral("document-save-as"), QStringLiteral("save")), QKeySequence::Save,
        [this] { onSavePdfClicked(); }));
    toolBar->addSeparator();
    m_first = addCommand(QStringLiteral("cmdFirstPage"), QStringLiteral("先頭"),
        QIcon::fromTheme(QStringLiteral("go-first")), QKeySequence::MoveToStartOfDocument,
        [this] { showPage(0); });
    m_previous = addCommand(QStringLiteral("cmdPreviousPage"), QStringLiteral("前"),
        QIcon::fromTheme(QStringLiteral("go-previous")), QKeySequence::MoveToPreviousPage,
        [this] { showPage(m_page - 1); });
    m_next = addCommand(QStringLiteral("cmdNextPage"), QStringLiteral("次"),
        QIcon::fromTheme(QStringLiteral("go-next")), QKeySequence::MoveToNextPage,
        [this] { showPage(m_page + 1); });
    m_last = addCommand(QStringLiteral("cmdLastPage"), QStringLiteral("最後"),
        QIcon::fromTheme(QStringLiteral("go-last")), QKeySequence::MoveToEndOfDocument,
        [this] { showPage(m_document.pageCount() - 1); });
    for (QAction *action : { m_first, m_previous })
        add(action);
    m_pageNumber->setObjectName(QStringLiteral("spnPage"));
    // Set before the signal is connected, so moving the value into the range draws nothing. An
    // empty document still gets the range 1 to 1.
    m_pageNumber->setRange(1, std::max(1, m_document.pageCount()));
    m_pageNumber->setSuffix(QStringLiteral(" / %1").arg(m_document.pageCount()));
    // Typing 12 reports 12 once the entry is finished, instead of drawing page 1 on the way.
    m_pageNumber->setKeyboardTracking(false);
    connect(m_pageNumber, &QSpinBox::valueChanged, this, &PreviewWindow::onPageNumberChanged);
    toolBar->addWidget(m_pageNumber);
    for (QAction *action : { m_next, m_last })
        add(action);
    toolBar->addSeparator();

    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    m_zoom->addItem(QStringLiteral("幅に合わせる"), kFitWidth);
    m_zoom->addItem(QStringLiteral("ページ全体"), kFitPage);
    for (int percent : { 50, 75, 100, 150, 200 })
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    // Connected after the entries are added: the first one added becomes current, so the window
    // starts with the fit to the width without drawing during setup.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &PreviewWindow::onZoomChanged);
    toolBar->addWidget(m_zoom);
    toolBar->addSeparator();
    add(addCommand(QStringLiteral("cmdClose"), QStringLiteral("閉じる"),
        QIcon::fromTheme(QStringLiteral("window-close")), QKeySequence(), [this] { accept(); }));
}

// Makes an action owned by the window and ties the command to it. The caller still has to add the
// action to the tool bar, where it becomes visible and its shortcut takes effect.
QAction *PreviewWindow::addCommand(const QString &name, const QString &caption, const QIcon &icon,
    const QKeySequence &shortcut, const std::function<void()> &command)
{
    auto *action = new QAction(icon, caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, command);
    return action;
}

void PreviewWindow::showPage(int index)
{
    // Accepts an index outside the document: with 3 pages, 5 becomes 2 and -1 becomes 0. Without
    // pages it stays 0.
    m_page = std::clamp(index, 0, std::max(0, m_document.pageCount() - 1));
    updateNavigation();
    renderPage();
}

void PreviewWindow::updateNavigation()
{
    // This is -1 for an empty document, which leaves all four commands disabled.
    const int last = m_document.pageCount() - 1;
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < last);
    m_last->setEnabled(m_page < last);
    // Without the blocker, setValue would come back through onPageNumberChanged to showPage and
    // draw the page a second time.
    const QSignalBlocker quiet(m_pageNumber);
    m_pageNumber->setValue(m_page + 1);
}

void PreviewWindow::onPageNumberChanged(int number)
{
    showPage(number - 1);
}

void PreviewWindow::onZoomChanged()
{
    renderPage();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A fit to the window follows the room the page has, once it is known.
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize
        && m_zoom->currentData().toInt() < 0)
        renderPage();
    return QDialog::eventFilter(watched, event);
}

// Resolution in logical pixels, before the screen's pixel ratio. A zoom of 150 gives 144. For a
// fit, the viewport less the gaps is divided by the paper's inches: 800 pixels of room over A4's
// 8.26 inches give about 97, and the whole-page fit takes the smaller of the width and height
// results.
double PreviewWindow::dotsPerInch() const
{
    const int zoom = m_zoom->currentData().toInt();
    if (zoom > 0)
        return kScreenDotsPerInch * zoom / 100.0;
    const QSizeF paperInches = PaperSizeTwips(m_document.pageLayout()) / kTwipsPerInch;
    const QSize room = m_scrollArea->viewport()->size() - QSize(2 * kPageGap, 2 * kPageGap);
    const double fitWidth = room.width() / paperInches.width();
    const double fitPage = std::min(fitWidth, room.height() / paperInches.height());
    // The lower bound keeps the resolution positive when the gaps use up a very small viewport.
    return std::max(12.0, zoom == kFitWidth ? fitWidth : fitPage);
}

void PreviewWindow::renderPage()
{
    if (m_document.pageCount() == 0)
        return;
    // Drawn at the screen's own pixels, so the page stays sharp on high-density screens.
    const double pixelRatio = devicePixelRatioF();
    QImage page = RenderPage(m_document, m_page, dotsPerInch() * pixelRatio);
    // The label then lays the page out in logical pixels: at a ratio of 2 a 96 dpi page is painted
    // at 192 and keeps its size on screen.
    page.setDevicePixelRatio(pixelRatio);
    m_pageImage->setPixmap(QPixmap::fromImage(page));
    // The label is larger than the centred image by a gap on each side, the same amount
    // dotsPerInch takes off the room.
    m_pageImage->resize(m_pageImage->sizeHint() + QSize(2 * kPageGap, 2 * kPageGap));
}

void PreviewWindow::onPrintClicked()
{
    RunShowingErrors([this] {
        // Without a printer the document goes to a PDF file: the usual way out, not an error.
        if (hasPrinter())
            printOnPrinter();
        else
            savePdf();
    });
}

void PreviewWindow::onSavePdfClicked()
{
    RunShowingErrors([this] { savePdf(); });
}

// The paper is set before the dialog opens, so the dialog starts from the document's own. An error
// from PaintDocument leaves this method before the status text is set.
void PreviewWindow::printOnPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(m_document.title());
    SetPaperOf(m_document, printer);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_document.pageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
        | QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 0;
    int last = m_document.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        // The dialog counts pages from 1, PaintDocument from 0: pages 2 to 4 become 1 to 3, held
        // within the document.
        first = std::max(first, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_page;
    }
    // Only from here on, so the dialog is used with the normal cursor.
    const BusyCursor busy;
    PaintDocument(m_document, printer, first, last);
    m_status->setText(QStringLiteral("印刷しました。"));
}

void PreviewWindow::savePdf()
{
    const FileDialogRequest request { QStringLiteral("PDFに保存"), QStringLiteral("PDF (*.pdf)"),
        SaveDialogFolder(), m_suggestedFileName, true };
    const std::optional<FileChoice> choice = CurrentPrompts().saveFileName(request);
    if (!choice)
        return;
    const QString shownPath = QDir::toNativeSeparators(choice->path);
    // Writing here would replace the data file given to setDataFile.
    if (IsSameFile(choice->path, m_dataFile)) {
        ShowMessageAbout(MessageNumber::SameInputAndOutput, shownPath);
        return;
    }
    try {
        // Lives inside the try block, so the normal cursor is back before the handler shows its
        // message.
        const BusyCursor busy;
        WritePdf(m_document, choice->path);
    } catch (const AppError &error) {
        // Caught here rather than left to onSavePdfClicked, because the message is to name the
        // chosen file.
        ShowMessageAbout(error.number(), shownPath);
        return;
    }
    m_status->setText(QStringLiteral("PDFに保存しました: %1").arg(QDir::toNativeSeparators(choice->path)));
}
