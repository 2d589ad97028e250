/*
 * Holds the header fields, the two buttons and the unsaved flag that the data windows build on,
 * and decides whether such a window may close. Typing in a header field raises the flag, saveAs()
 * sets it from the outcome of the save, and mayClose() reads it when a close event arrives.
 * Subclasses supply the data through savedData() and compose their layout from headerForm(),
 * buttonRow() and the grid helpers. setUpGrid() has to run before fitGridHeight(), which counts on
 * the row height set there.
 */
#include "documents/data_window_base.h"

#include "services/message_catalog.h"
#include "services/prompts.h"
#include "services/ui_hooks.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "documents/data_file.h"
#include "documents/byte_limited_field.h"
#include "documents/date_time_field.h"
#include "documents/list_report_preview.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

DataWindowBase::DataWindowBase(int closeQuestion, QSize designSize, QWidget *parent)
    : QWidget(parent)
    , m_fileName(new ByteLimitedField(kHeaderTextMaxBytes, this))
    , m_dateTime(new DateTimeField(this))
    , m_worker(new ByteLimitedField(kHeaderTextMaxBytes, this))
    , m_comment(new ByteLimitedField(kHeaderTextMaxBytes, this))
    , m_save(new QPushButton(QStringLiteral("保存"), this))
    , m_close(new QPushButton(QStringLiteral("閉じる"), this))
    , m_closeQuestion(closeQuestion)
    , m_designSize(designSize)
{
    resize(designSize);
    m_fileName->setObjectName(QStringLiteral("imtFileName"));
    m_dateTime->setObjectName(QStringLiteral("immDateTime"));
    m_worker->setObjectName(QStringLiteral("imtWorker"));
    m_comment->setObjectName(QStringLiteral("imtComment"));
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_close->setObjectName(QStringLiteral("cmdClose"));
    // textEdited comes from the user's typing and not from setText(), so filling the fields in
    // code does not mark the data as unsaved.
    for (QLineEdit *field : { static_cast<QLineEdit *>(m_fileName), static_cast<QLineEdit *>(m_dateTime),
             static_cast<QLineEdit *>(m_worker), static_cast<QLineEdit *>(m_comment) })
        connect(field, &QLineEdit::textEdited, this, [this] { setUnsaved(true); });
    connect(m_save, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { onSaveClicked(); }); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeWindow(); });
}

bool DataWindowBase::saveEnabled() const
{
    return m_save->isEnabled();
}

void DataWindowBase::lockNameAndDateTime()
{
    for (QLineEdit *field : { static_cast<QLineEdit *>(m_fileName), static_cast<QLineEdit *>(m_dateTime) }) {
        // Disabling comes first so that palette() hands back the disabled colour group. Its window
        // colour then becomes the field's base colour, and a locked field blends into the window.
        field->setEnabled(false);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Window));
        field->setPalette(palette);
    }
}

// Captions stand in columns 0 and 2 and fields in 1 and 3, so a span of 3 carries the name and
// comment fields across to the right edge. The layout and its captions have no parent yet; the
// caller must install the form on a widget, which then owns them.
QGridLayout *DataWindowBase::headerForm()
{
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    addLabeled(form, 0, 0, QStringLiteral("ファイル名"), m_fileName, 3);
    addLabeled(form, 1, 0, QStringLiteral("日時"), m_dateTime);
    addLabeled(form, 1, 2, QStringLiteral("作業者"), m_worker);
    addLabeled(form, 2, 0, QStringLiteral("コメント"), m_comment, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    return form;
}

QLayout *DataWindowBase::buttonRow()
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : { m_save, m_close }) {
        button->setMinimumWidth(84);
        row->addWidget(button);
    }
    return row;
}

void DataWindowBase::setUpGrid(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setWordWrap(false);
    grid->setCornerButtonEnabled(false);
    // Fixed row heights keep 10000 rows cheap to lay out and scroll.
    QHeaderView *rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
}

// The height follows the row count at the time of the call, so call it again when rows come or go.
// With a header of 24, 4 rows of 20 and a frame of 1 it is 24 + 80 + 2 = 106 pixels. Without a
// model it covers just the header and the frame.
void DataWindowBase::fitGridHeight(QTableView *grid)
{
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rows = grid->model() ? grid->model()->rowCount() : 0;
    const int height = grid->horizontalHeader()->sizeHint().height()
        + rows * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth();
    grid->setFixedHeight(height);
}

void DataWindowBase::addLabeled(
    QGridLayout *form, int row, int column, const QString &label, QWidget *field, int fieldSpan)
{
    auto *caption = new QLabel(label);
    caption->setBuddy(field);
    form->addWidget(caption, row, column, Qt::AlignLeft | Qt::AlignVCenter);
    form->addWidget(field, row, column + 1, 1, fieldSpan);
}

void DataWindowBase::closeEvent(QCloseEvent *event)
{
    if (mayClose()) {
        event->accept();
        return;
    }
    // The refusal also stops a running close-all, which would otherwise ask again and again.
    event->ignore();
}

bool DataWindowBase::mayClose()
{
    if (!m_unsaved)
        return true;
    switch (AskMessage(m_closeQuestion)) {
    case Answer::Yes:
        RunShowingErrors([this] { onSaveClicked(); });
        // The save gives no result here, so the flag tells whether the data were stored; while it
        // is still set the window stays open.
        return !m_unsaved;
    case Answer::No:
        return true;
    case Answer::Cancel:
    case Answer::NotAsked:
        return false; // the data stay
    }
    return false;
}

void DataWindowBase::closeWindow()
{
    // Inside the main window the frame closes, which asks this window first.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void DataWindowBase::setSourceFile(const QString &path)
{
    m_sourceFile = path;
    setWindowTitle(path);
}

void DataWindowBase::saveAs()
{
    const AnyDataSet data = savedData();
    const QString saved
        = SaveDataFileAs(data, m_sourceFile.isEmpty() ? DataSetName(data) : m_sourceFile, m_sourceFile);
    // An empty path counts as not saved: the flag is set, and mayClose() refuses to close after a
    // Yes.
    setUnsaved(saved.isEmpty());
    if (saved.isEmpty())
        return;
    // The field writes the name into the window's data set.
    m_fileName->setText(DataSetNameOfPath(saved));
    // A CSV export leaves the window on the data file it had.
    if (!IsCsvPath(saved))
        setSourceFile(saved);
}

void DataWindowBase::printList(int dataCount)
{
    // Thrown before savedData() is asked for; the caller has to run this where an AppError is
    // handled.
    if (dataCount == 0)
        throw AppError(MessageNumber::NothingToPrint);
    PreviewListReport(savedData(), this, m_sourceFile);
}
