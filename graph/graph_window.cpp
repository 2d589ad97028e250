/*
 * Runs the modal graph window around one session object, which holds the logged data, the settings
 * and the shown range. The constructor opens the session, builds and fills the controls, and
 * connects their signals last; the first show event then installs the window as the current UI
 * hooks and draws. From then on a control writes its change to the session and, where the drawing
 * depends on it, calls recompute(). The picture does that work and signals back, which refills the
 * statistics grid. Closing passes through done(), which closes the session and restores the
 * previous hooks, and edits() hands over the data if something was changed.
 */
#include "graph/graph_window.h"

#include "canvas/preview_window.h"
#include "core/error.h"
#include "core/file_write.h"
#include "documents/byte_limited_field.h"
#include "documents/data_file_dialog.h"
#include "documents/date_time_field.h"
#include "documents/logged_data_logic.h"
#include "graph/graph_image.h"
#include "graph/graph_interaction.h"
#include "graph/graph_picture.h"
#include "graph/graph_print.h"
#include "graph/graph_texts.h"
#include "services/bgr_color.h"
#include "services/color_dialog.h"
#include "services/data_folder.h"
#include "services/message_catalog.h"
#include "services/prompts.h"
#include "core/message_numbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

const QSize kOpeningSize(kGraphWindowOpeningWidth, kGraphWindowOpeningHeight);
constexpr int kImageSavedShownMs = 10000;
const QString kPngFilter = QStringLiteral("PNG 画像 (*.png)");
const QString kSvgFilter = QStringLiteral("SVG 画像 (*.svg)");
// Notes have no length limit of their own; the data files still need their characters.
constexpr qsizetype kNoteMaxBytes = std::numeric_limits<qsizetype>::max();

// The order must match kGridHeadings, whose entries are assigned to columns by position.
// GridColumns stays last because it serves as the column count.
enum GridColumn {
    ColName,
    ColShown,
    ColRange,
    ColRangeSpare,
    ColAlarms,
    ColMax,
    ColMin,
    ColAverage,
    ColIntegral,
    ColColor,
    ColNote,
    GridColumns
};

const QStringList kGridHeadings { QStringLiteral("CH"), QStringLiteral("表示"), QStringLiteral("レンジ"),
    QStringLiteral("範囲"), QStringLiteral("警報値 / 数"), QStringLiteral("最大値"), QStringLiteral("最小値"),
    QStringLiteral("平均値"), QStringLiteral("積算値"), QStringLiteral("色"), QStringLiteral("備考欄") };

int GridRow(int channel)
{
    // Channels count from 1 and table rows from 0, so CH1, CH2 and the difference take rows 0, 1
    // and 2.
    return channel - GraphChannel::Ch1;
}

// Two option buttons side by side in a frame without a title.
QWidget *OptionPair(const QString &name, QButtonGroup *group, const QString &first, const QString &second,
    const char *buttonName)
{
    // The frame starts without a parent; the table takes ownership when it is set as a cell
    // widget.
    auto *frame = new QWidget;
    frame->setObjectName(name);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(4, 0, 4, 0);
    int index = 0;
    for (const QString &caption : { first, second }) {
        auto *option = new QRadioButton(caption, frame);
        option->setObjectName(QString::fromLatin1(buttonName) + QString::number(index));
        // The button ids 0 and 1 are the values stored in the settings: setControlsFromSettings()
        // looks a button up by the stored value, and a click passes the id back to the session.
        // Swapping the captions would therefore swap the meaning of saved settings.
        group->addButton(option, index++);
        row->addWidget(option);
    }
    row->addStretch();
    return frame;
}

} // namespace

// The hooks in force are remembered here, before the window installs itself, so that they can be
// restored and menu modes forwarded to them. The picture is given the window's own session, so
// both work on the same state.
GraphWindow::GraphWindow(LoggedDataSet data, QWidget *parent)
    : QDialog(parent)
    , m_session(std::move(data))
    , m_outerHooks(CurrentUiHooks())
    , m_menuBar(new QMenuBar(this))
    , m_toolBar(new QToolBar(this))
    , m_popup(new QMenu(QStringLiteral("レンジ元に戻す"), this))
    , m_fileName(new ByteLimitedField(kHeaderTextMaxBytes, this))
    , m_dateTime(new DateTimeField(this))
    , m_worker(new ByteLimitedField(kHeaderTextMaxBytes, this))
    , m_comment(new ByteLimitedField(kHeaderTextMaxBytes, this))
    , m_startDate(new QLabel(this))
    , m_endDate(new QLabel(this))
    , m_interval(new QLabel(this))
    , m_dataNum(new QLabel(this))
    , m_picture(new GraphPicture(m_session, this))
    , m_diffOptions(new QButtonGroup(this))
    , m_rangeOptions(new QButtonGroup(this))
    , m_statusBar(new QStatusBar(this))
{
    setObjectName(QStringLiteral("frmGraph"));
    setWindowTitle(QStringLiteral("TEMPVISTA グラフ"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(kOpeningSize);

    // Must come before fillHeader() and setControlsFromSettings(), which read the session's data
    // and settings.
    m_session.open();
    buildMenus();
    // m_grid is assigned only when buildGrid() returns, so buildGrid() and createRowControls()
    // must not use it; they work through the local table and m_rows.
    m_grid = buildGrid();
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->setContentsMargins(kGraphPictureSideMargin, 0, kGraphPictureSideMargin, 0);
    layout->setSpacing(4);
    layout->addWidget(m_toolBar);
    layout->addWidget(buildHeader());
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_grid);
    layout->addWidget(m_statusBar);
    m_picture->setPopupMenu(m_popup);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));

    // Fill first, bind last. The text fields and check boxes signal programmatic changes too, so
    // binding earlier would send the initial values back to the session as if the user had entered
    // them, and would start a recompute for each changed check box.
    fillHeader();
    setControlsFromSettings();
    bindControls();
}

GraphWindow::~GraphWindow()
{
    // Covers a window destroyed without passing through done(). The test leaves the hooks alone if
    // they were already restored or if another object has installed itself since.
    if (CurrentUiHooks() == this)
        SetUiHooks(m_outerHooks);
}

double GraphWindow::gridFontSize() const
{
    // Follows the current width, so a print started after resizing uses a different size from one
    // started before.
    return GridFontSize(width());
}

void GraphWindow::buildMenus()
{
    QMenu *printMenu = m_menuBar->addMenu(QStringLiteral("印刷"));
    printMenu->setObjectName(QStringLiteral("mnuPrint"));
    QAction *print = printMenu->addAction(QStringLiteral("グラフ印刷"), this, &GraphWindow::print);
    print->setObjectName(QStringLiteral("mnuGraphprint"));
    printMenu->addSeparator()->setObjectName(QStringLiteral("mnuMidbar"));
    printMenu->addAction(QStringLiteral("ページ設定"), this, &GraphWindow::pageSetup)
        ->setObjectName(QStringLiteral("mnuPage"));
    printMenu->addSeparator();
    printMenu->addAction(QStringLiteral("画像として保存..."), this, &GraphWindow::saveImage)
        ->setObjectName(QStringLiteral("mnuSaveImage"));
    QAction *end = m_menuBar->addAction(QStringLiteral("グラフ終了"));
    end->setObjectName(QStringLiteral("mnuGraphEnd"));
    // accept() leads to done(), so this menu entry gets the same clean-up as the other ways of
    // closing the dialog.
    connect(end, &QAction::triggered, this, &QDialog::accept);

    m_popup->setObjectName(QStringLiteral("popR"));
    m_popup
        ->addAction(QStringLiteral("自動範囲に戻す"), this,
            [this] {
                // The session's range is reset first, because the recompute works from whatever
                // range the session holds at that moment.
                m_session.showWholeData();
                recompute();
            })
        ->setObjectName(QStringLiteral("popRange"));

    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setIconSize(QSize(20, 20));
    QAction *button = m_toolBar->addAction(
        QIcon::fromTheme(QStringLiteral("document-print"), QIcon(QStringLiteral(":/icons/print.png"))),
        QStringLiteral("グラフの印刷"));
    button->setObjectName(QStringLiteral("btnprint"));
    connect(button, &QAction::triggered, this, &GraphWindow::print);
}

QWidget *GraphWindow::buildHeader()
{
    auto *header = new QWidget(this);
    auto *form = new QGridLayout(header);
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(2);
    // Puts a caption in the given column and its field in the next one, so captions occupy columns
    // 0 and 2 and fields columns 1 and 3. Only the field columns are stretched below, in the
    // proportion 3 to 2.
    const auto place = [&](int row, int column, const char *name, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, header);
        label->setObjectName(QLatin1String(name));
        label->setBuddy(field);
        form->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(field, row, column + 1);
    };
    place(0, 0, "lblFileName", GraphCaption::FileName, m_fileName);
    place(1, 0, "lblDay", GraphCaption::DateTimeField, m_dateTime);
    place(2, 0, "lblWorker", GraphCaption::Worker, m_worker);
    place(3, 0, "lblComment", GraphCaption::Comment, m_comment);
    place(0, 2, "lblStartName", GraphCaption::StartTime, m_startDate);
    place(1, 2, "lblEndName", GraphCaption::EndTime, m_endDate);
    place(2, 2, "lblIntervalName", GraphCaption::Interval, m_interval);
    place(3, 2, "lblDataNumName", GraphCaption::DataCount, m_dataNum);
    form->setColumnStretch(1, 3);
    form->setColumnStretch(3, 2);

    const std::pair<QWidget *, const char *> names[]
        = { { m_fileName, "imtFileName" }, { m_dateTime, "immDateTime" }, { m_worker, "imtWorker" },
              { m_comment, "imtComment" }, { m_startDate, "lblStartDate" }, { m_endDate, "lblEndDate" },
              { m_interval, "lblInterval" }, { m_dataNum, "lblDataNum" } };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));
    // The sample has the nineteen characters of a full date and time plus two underscores, which
    // leave some room for the field's frame.
    m_dateTime->setMaximumWidth(
        m_dateTime->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00__")));
    return header;
}

QTableWidget *GraphWindow::buildGrid()
{
    auto *grid = new QTableWidget(GraphChannel::Count, GridColumns, this);
    grid->setObjectName(QStringLiteral("vaSpread1"));
    grid->setHorizontalHeaderLabels(kGridHeadings);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setWordWrap(true);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two text lines per row, because the alarm cell puts the upper and lower limits on separate
    // lines; the 8 pixels are spare height.
    const int rowHeight = 2 * grid->fontMetrics().height() + 8;
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // An empty table has no items and item() would return null. Creating one for every cell lets
    // the later code use item() without a check.
    for (int column = 0; column < GridColumns; ++column)
        for (int row = 0; row < GraphChannel::Count; ++row)
            grid->setItem(row, column, new QTableWidgetItem);

    QHeaderView *columns = grid->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    const std::pair<int, int> widths[]
        = { { ColName, 44 }, { ColShown, 40 }, { ColRange, 90 }, { ColRangeSpare, 90 }, { ColAlarms, 110 },
              { ColMax, 64 }, { ColMin, 64 }, { ColAverage, 64 }, { ColIntegral, 72 }, { ColColor, 48 } };
    for (const auto &[column, width] : widths)
        grid->setColumnWidth(column, width);
    // The note column alone has no fixed width and takes what the others leave.
    columns->setSectionResizeMode(ColNote, QHeaderView::Stretch);

    // The range option applies to CH1 and CH2 together, so its cell covers two rows and both range
    // columns. The difference has its own option pair, one row high and two columns wide.
    grid->setSpan(GridRow(GraphChannel::Ch1), ColRange, 2, 2);
    grid->setSpan(GridRow(GraphChannel::Diff), ColRange, 1, 2);
    grid->setCellWidget(GridRow(GraphChannel::Ch1), ColRange,
        OptionPair(QStringLiteral("fraRange"), m_rangeOptions, QStringLiteral("全体"),
            QStringLiteral("チャンネル毎"), "optRange"));
    grid->setCellWidget(GridRow(GraphChannel::Diff), ColRange,
        OptionPair(
            QStringLiteral("fraDiff"), m_diffOptions, DiffDirectionName(0), DiffDirectionName(1), "optDiff"));
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        const int row = GridRow(channel);
        grid->item(row, ColName)->setText(ChannelName(channel));
        for (int column = ColAlarms; column <= ColIntegral; ++column)
            grid->item(row, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Overrides the right alignment the loop has just given this column, so the captions of
        // the two limits line up on the left.
        grid->item(row, ColAlarms)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        createRowControls(channel);
        // The table gets the holder, not the control itself. createRowControls() must have run for
        // this channel first, as it creates the control and makes the holder its parent.
        grid->setCellWidget(row, ColShown, m_rows[size_t(channel)].shown->parentWidget());
        grid->setCellWidget(row, ColColor, m_rows[size_t(channel)].color->parentWidget());
        grid->setCellWidget(row, ColNote, m_rows[size_t(channel)].note->parentWidget());
    }
    // Header, three rows and both frame edges add up to the exact height. Both scroll bars are
    // switched off, so a smaller height would leave rows out of reach.
    grid->setFixedHeight(
        columns->sizeHint().height() + GraphChannel::Count * rowHeight + 2 * grid->frameWidth());
    return grid;
}

// The check box, the colour button and the note field of a row, each in a
// holder that lets the cell show through.
void GraphWindow::createRowControls(int channel)
{
    // The channel number ends the object names, giving for example "chkIndication1" to
    // "chkIndication3".
    const QString index = QString::number(channel);
    // No alignment: the control fills the cell.
    const auto holder = [](QWidget *control, Qt::Alignment alignment = {}) {
        auto *cell = new QWidget;
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(3, 2, 3, 2);
        // Adding the control to the layout also makes the cell its parent. That is why the callers
        // below can ignore the returned pointer: buildGrid() finds the holder again through
        // parentWidget().
        layout->addWidget(control, 0, alignment);
        return cell;
    };
    ChannelRow &row = m_rows[size_t(channel)];
    row.shown = new QCheckBox;
    row.shown->setObjectName(QStringLiteral("chkIndication") + index);
    row.color = new QPushButton(QStringLiteral("▼"));
    row.color->setObjectName(QStringLiteral("cmdColor") + index);
    row.color->setFixedWidth(22);
    row.note = new ByteLimitedField(kNoteMaxBytes);
    row.note->setObjectName(QStringLiteral("imtNote") + index);
    holder(row.shown, Qt::AlignCenter);
    holder(row.color, Qt::AlignRight);
    holder(row.note);
}

void GraphWindow::fillHeader()
{
    const LoggedDataHeader &header = m_session.data().Header;
    m_fileName->setText(header.LogName);
    // Without a read time the field is left as it was created.
    if (IsSetDateTime(header.ReadTime))
        m_dateTime->setDateTime(header.ReadTime);
    m_worker->setText(header.Worker);
    m_comment->setText(header.Comment);
    m_startDate->setText(StartTimeText(header));
    m_endDate->setText(EndTimeText(header));
    m_interval->setText(header.IntervalText);
    // The count of the whole data set; fillGrid() replaces it with the count of the shown range
    // after the first recompute.
    m_dataNum->setText(QString::number(header.DataCount));
}

// The controls take the settings as they are; nothing is redrawn or marked edited.
void GraphWindow::setControlsFromSettings()
{
    const GraphSettings &settings = m_session.settings();
    // button() returns null for a stored value that has no button; the pair then keeps its present
    // state.
    if (QAbstractButton *option = m_diffOptions->button(settings.DiffDirection))
        option->setChecked(true);
    if (QAbstractButton *option = m_rangeOptions->button(settings.RangeMode))
        option->setChecked(true);
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        ChannelRow &row = m_rows[size_t(channel)];
        row.shown->setChecked(ShowField(settings, channel) != 0);
        row.note->setText(NoteField(settings, channel));
        m_grid->item(GridRow(channel), ColNote)->setText(NoteField(settings, channel));
        showRowColor(channel);
    }
}

void GraphWindow::showRowColor(int channel)
{
    const QColor color = ColorFromBgr(ColorField(m_session.settings(), channel));
    m_grid->item(GridRow(channel), ColName)->setForeground(color);
    // The colour cell is painted only here, while the channel name is also coloured by fillGrid().
    // A colour change therefore has to call this function and cannot rely on the recompute alone.
    m_grid->item(GridRow(channel), ColColor)->setBackground(color);
}

void GraphWindow::bindControls()
{
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        const ChannelRow &row = m_rows[size_t(channel)];
        // toggled also reports changes made by code, unlike the idClicked signal used for the
        // option groups, which reports only clicks by the user.
        connect(row.shown, &QCheckBox::toggled, this, [this, channel](bool shown) {
            m_session.setShown(channel, shown);
            recompute();
        });
        connect(row.color, &QPushButton::clicked, this, [this, channel] { chooseColor(channel); });
        // Notes and header texts go straight to the session with each change of the text, without
        // a recompute.
        connect(row.note, &QLineEdit::textChanged, this,
            [this, channel](const QString &text) { m_session.setNote(channel, text); });
    }
    connect(m_diffOptions, &QButtonGroup::idClicked, this, [this](int direction) {
        m_session.setDiffDirection(direction);
        recompute();
    });
    connect(m_rangeOptions, &QButtonGroup::idClicked, this, [this](int mode) {
        m_session.setRangeMode(mode);
        recompute();
    });
    connect(m_fileName, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_session.setLogName(text); });
    connect(
        m_worker, &QLineEdit::textChanged, this, [this](const QString &text) { m_session.setWorker(text); });
    connect(m_comment, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_session.setComment(text); });
    connect(m_dateTime, &QLineEdit::textChanged, this, [this] {
        // While the typed text does not yield a date and time, the session keeps the last one it
        // was given.
        if (const std::optional<DateTime> value = m_dateTime->dateTime())
            m_session.setReadTime(*value);
    });
    // The grid depends on the picture's signal and not on the callers of recompute(), so it also
    // follows a recompute that the picture starts by itself.
    connect(m_picture, &GraphPicture::recomputed, this, &GraphWindow::fillGrid);
    connect(m_picture, &GraphPicture::pageRequested, this, &GraphWindow::changePage);
}

void GraphWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events, for instance when it is hidden and shown again;
    // the hooks and the first drawing belong to the first one only.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // Installed on showing and not in the constructor, so a window that is built but never shown
    // leaves the hooks untouched.
    SetUiHooks(this);
    recompute();
}

std::optional<LoggedDataSet> GraphWindow::edits() const
{
    // An empty result tells the caller that there is nothing to take over. Otherwise the data are
    // returned by value and stay valid after the window is gone.
    if (!m_session.edited())
        return std::nullopt;
    return m_session.data();
}

void GraphWindow::done(int result)
{
    // The session is closed before the base class ends the dialog, so code that reacts to the end
    // of the dialog finds the session already closed. Accepting and rejecting both come through
    // here.
    m_session.close();
    // After this the destructor's own test fails, so the hooks are restored once.
    if (CurrentUiHooks() == this)
        SetUiHooks(m_outerHooks);
    QDialog::done(result);
}

void GraphWindow::recompute()
{
    // The picture's recomputed signal leads on to fillGrid(), so callers need not refresh the grid
    // themselves.
    m_picture->recompute();
}

// The grid step: the statistics of the shown range and its sample count.
void GraphWindow::fillGrid()
{
    const GraphSettings &settings = m_session.settings();
    const LoggedDataHeader &header = m_session.data().Header;
    for (int channel = GraphChannel::Ch1; channel <= GraphChannel::Count; ++channel) {
        // A hidden channel yields empty texts. They are written like any others, which clears the
        // figures left from when the channel was shown.
        const StatisticsRowText texts = StatisticsRow(settings, header, channel);
        const int row = GridRow(channel);
        m_grid->item(row, ColName)->setForeground(ColorFromBgr(ColorField(settings, channel)));
        m_grid->item(row, ColAlarms)->setText(texts.alarms);
        m_grid->item(row, ColMax)->setText(texts.maximum);
        m_grid->item(row, ColMin)->setText(texts.minimum);
        m_grid->item(row, ColAverage)->setText(texts.average);
        m_grid->item(row, ColIntegral)->setText(texts.integral);
    }
    // Replaces the total set by fillHeader(): with samples 11 to 20 shown out of 500, the field is
    // meant to follow the range, not the 500.
    m_dataNum->setText(QString::number(m_session.shownCount()));
}

void GraphWindow::chooseColor(int channel)
{
    const int32_t chosen = ShowColorDialog(ColorField(m_session.settings(), channel));
    // A negative result means that no colour was chosen. Zero must pass, because it is black in
    // the 0x00BBGGRR form.
    if (chosen < 0)
        return;
    m_session.setColor(channel, chosen);
    showRowColor(channel);
    recompute();
}

void GraphWindow::changePage(bool next)
{
    // A reference, not a copy: the flag and the page step have to change the session's own state,
    // which the recompute then reads.
    GraphState &state = m_session.state();
    if (!state.PagingEnabled)
        return;
    // Paging stays off while the page is changed and redrawn, so a request arriving during the
    // recompute returns at the test above instead of moving a second page.
    state.PagingEnabled = false;
    if (next)
        ShowNextPage(state);
    else
        ShowPreviousPage(state);
    recompute();
    // Restores the value the flag had on entry; without this line every later page request would
    // be ignored.
    state.PagingEnabled = true;
}

void GraphWindow::pageSetup()
{
    QPrinter printer;
    // The printer object serves only to carry the page layout: the stored set-up goes in, the
    // dialog works on it, and the layout is read back below.
    printer.setPageLayout(ToPageLayout(m_session.pageSetup()));
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
    m_session.setPageSetup(FromPageLayout(printer.pageLayout()));
}

// The print shows the graph as the window shows it now, on the page of the
// page set-up, in the preview; a shown range of one sample is refused.
void GraphWindow::print()
{
    try {
        // The document is declared before the preview that refers to it, so it is destroyed after
        // the preview.
        const GraphPrintDocument document(m_session, { gridFontSize(), double(m_picture->layout().FL_W) });
        PreviewWindow preview(document, m_session.data().Header.LogName + QStringLiteral(".pdf"), this);
        preview.setDataFile(m_dataFile);
        preview.exec();
    } catch (const AppError &error) {
        ShowMessage(error.number());
    }
}

void GraphWindow::saveImage()
{
    FileDialogRequest request;
    request.title = QStringLiteral("画像として保存");
    request.filter = kPngFilter + QStringLiteral(";;") + kSvgFilter;
    request.folder = SaveDialogFolder();
    request.fileName = PlainFileName(m_session.data().Header.LogName) + QStringLiteral(".png");
    // The dialog sees the name before its extension is settled; the question
    // is asked below, for the file that is written.
    request.confirmOverwrite = false;
    const std::optional<FileChoice> chosen = CurrentPrompts().saveFileName(request);
    // A cancelled dialog and an empty path both end the save without a message.
    if (!chosen || chosen->path.isEmpty())
        return;
    // A name typed without an extension takes the format of the chosen filter.
    QString path = chosen->path;
    // Any path without a recognised image format gets an extension appended, never replaced:
    // "graph" becomes "graph.svg" under the SVG filter and "graph.png" otherwise.
    if (!GraphImageFormatOf(path))
        path += chosen->filter == kSvgFilter ? QStringLiteral(".svg") : QStringLiteral(".png");
    // Compared only now that the extension is settled, because the typed name may differ from the
    // file to be written. It also comes before the overwrite question, so the user cannot agree to
    // replace the open data file with an image.
    if (IsSameFile(path, m_dataFile)) {
        ShowMessageAbout(MessageNumber::SameInputAndOutput, QDir::toNativeSeparators(path));
        return;
    }
    if (!MayReplaceExisting(path))
        return;
    // The image is as wide as the picture on screen and taller by the header height, so the header
    // fields do not take space from the graph.
    const QSize size = m_picture->size() + QSize(0, GraphImageHeaderHeight());
    QString reason;
    if (!SaveGraphImage(m_session, path, size, &reason)) {
        // The path and the reason for the failure go into one message, on separate lines.
        ShowMessageAbout(MessageNumber::GraphImageSaveFailed, QDir::toNativeSeparators(path) + u'\n' + reason);
        return;
    }
    m_statusBar->showMessage(QStringLiteral("%1 に保存しました。").arg(path), kImageSavedShownMs);
}

void GraphWindow::setMenuMode(MenuMode mode)
{
    // While this window is the current hooks object, menu mode changes arrive here and are passed
    // on to the previous one; there may be none, hence the null test.
    if (m_outerHooks)
        m_outerHooks->setMenuMode(mode);
}
