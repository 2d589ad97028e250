/*
 * Shows one logged data set and keeps it in step with its fields. The constructor builds the
 * widgets, connects the fields to the header in m_data, and only then calls open(), which prepares
 * the set and fills the fields; their change signals write the shown values back. The sample grid
 * reads m_data directly, while the statistics grid holds texts that fillStatistics renews. Editing
 * a base stores it in the header and runs the statistics again. The graph window works on a copy,
 * whose header and settings come back through takeGraphEdits.
 */
#include "documents/logged_data_window.h"

#include "services/message_catalog.h"
#include "core/message_numbers.h"
#include "core/temperature.h"
#include "documents/byte_limited_field.h"
#include "documents/date_time_field.h"
#include "documents/logged_data_logic.h"
#include "documents/reading_text.h"
#include "documents/text_table_model.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

#include <array>
#include <utility>

namespace {

// The order matches the headings in LoggedListModel::headerData; the last enumerator serves as the
// column count.
enum ListColumn { ListNo, ListTime, ListCh1, ListCh2, ListColumns };
enum StatisticsColumn { StatCh1No, StatCh1, StatCh2No, StatCh2, StatisticsColumns };
// The order must match the row headings given to m_statisticsModel and the rows of texts in
// fillStatistics.
enum StatisticsRow { StatMax, StatMin, StatAverage, StatUpper, StatLower, StatIntegral };

const QSize kDesignSize(520, 540);
// Used both for the field's fixed width and for the shift of the text beside it, so the two move
// together.
constexpr int kBaseFieldWidth = 48;
const QColor kAlarmRowColor(255, 0, 0);
const QColor kNormalRowColor(255, 255, 255);
// The range of the base fields before a sensor sets one: every sensor's values.
constexpr IntegralBaseRange kAnySensorRange { -200, 1760 };

// The plain shortest decimal text of a number.
QString PlainNumber(double value)
{
    // Fifteen significant digits hide binary noise and leave no trailing zeros: 25.0 gives "25",
    // and 0.1 + 0.2 gives "0.3".
    return QString::number(value, 'g', 15);
}

bool IsValueColumn(int column)
{
    return column == StatCh1 || column == StatCh2;
}

// Draws the base-and-integral cells after the base field lying on their left part.
class BaseCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The delegate serves the whole row, so the column test keeps the two "No" cells unshifted. In
    // a value column the left edge moves 50 pixels: the 48 of the field and a gap of 2.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shifted = option;
        if (IsValueColumn(index.column()))
            shifted.rect.adjust(kBaseFieldWidth + 2, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills in the alignment from the model, so the override has to come after
        // it. Left-aligned text starts right beside the field.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
};

} // namespace

// Accepts what may become a base value within the range of the channel's sensor.
class IntegralBaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    void setRange(IntegralBaseRange range) { m_range = range; }
    IntegralBaseRange range() const { return m_range; }

    // Runs on the whole text after each edit, and an Invalid result makes the line edit refuse
    // that edit. The tests go from shape to sign to value, so a number is compared only when the
    // text converts to one.
    State validate(QString &input, int &) const override
    {
        // At most four digits and one decimal, with an optional minus: "-12.5" fits, "12.55" and
        // "12345" do not. Static, so the pattern is built once and not at each keystroke.
        static const QRegularExpression shape(QStringLiteral("^-?\\d{0,4}(\\.\\d?)?$"));
        if (!shape.match(input).hasMatch())
            return Invalid;
        // A lone "-" would otherwise pass as unfinished, although no negative value can follow for
        // a range that starts at 0.
        if (input.startsWith(QLatin1Char('-')) && m_range.minimum >= 0)
            return Invalid;
        bool ok = false;
        const double value = input.toDouble(&ok);
        if (!ok)
            return Intermediate; // empty, "-" or "."
        // Out of range can be refused at once because the ranges contain 0: the beginnings of an
        // allowed number are no larger in magnitude and pass too. With a maximum of 1370, "137" is
        // accepted and "1371" is not.
        return value >= m_range.minimum && value <= m_range.maximum ? Acceptable : Invalid;
    }

private:
    IntegralBaseRange m_range = kAnySensorRange;
};

// The samples of the window's copy, one grid row each.
class LoggedListModel : public QAbstractTableModel
{
public:
    LoggedListModel(const LoggedDataSet &data, QObject *parent)
        : QAbstractTableModel(parent)
        , m_data(data)
    {
    }

    // The data change outside the model, without row signals; the reset makes the view ask again
    // for the row count and the cells. Call it after the change.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The same limit as in the statistics, so data() stays within the stored rows even when
        // DataCount is larger. A valid parent has no children, as the table is flat.
        return parent.isValid() ? 0 : std::clamp(m_data.Header.DataCount, 0, m_data.Rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ListColumns;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Grid rows count from 0 and stored rows from 1: grid row 0 shows Rows[1].
        const LoggedDataRow &row = m_data.Rows[index.row() + 1];
        switch (role) {
        case Qt::DisplayRole:
            return text(row, index.column());
        case Qt::BackgroundRole:
            return IsAfterBatteryAlarm(m_data.Header, row) ? kAlarmRowColor : kNormalRowColor;
        case Qt::ToolTipRole:
            // Independent of the column, so the note appears over any cell of a red row.
            if (const QString note = BatteryAlarmRowNote(m_data.Header, row); !note.isEmpty())
                return note;
            return {};
        case Qt::TextAlignmentRole:
            return int((index.column() == ListTime ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList headings { QStringLiteral("No"), QStringLiteral("収録日時"),
            QStringLiteral("CH1"), QStringLiteral("CH2") };
        // value() gives an empty text for a section outside the list, where operator[] would not
        // be allowed.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headings.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QString text(const LoggedDataRow &row, int column) const
    {
        const LoggedDataHeader &header = m_data.Header;
        switch (column) {
        case ListNo:
            return QString::number(row.No);
        case ListTime:
            return row.Time.toDisplayText();
        case ListCh1:
            return ReadingCellText(row.Ch1Value, row.Ch1NoValue, header.Resolution, header.Ch1Sensor);
        case ListCh2:
            return ReadingCellText(row.Ch2Value, row.Ch2NoValue, header.Resolution, header.Ch2Sensor);
        }
        return {};
    }

    // A reference to the window's m_data, not a copy: changed data need a reload, not a new model.
    const LoggedDataSet &m_data;
};

// The models and fields refer to the member m_data, never to the parameter, which has been moved
// from. The base fields are created without a parent and get one when placeBaseField puts them
// into a layout.
LoggedDataWindow::LoggedDataWindow(LoggedDataSet data, bool fromFile, QWidget *parent)
    : DataWindowBase(MessageNumber::LoggedUnsaved, kDesignSize, parent)
    , m_data(std::move(data))
    , m_startTime(new QLineEdit(this))
    , m_endTime(new QLineEdit(this))
    , m_interval(new QLineEdit(this))
    , m_dataCount(new QLineEdit(this))
    , m_ch1Sensor(new QLabel(this))
    , m_ch2Sensor(new QLabel(this))
    , m_listModel(new LoggedListModel(m_data, this))
    , m_statisticsModel(new TextTableModel(
          { QStringLiteral("No"), QStringLiteral("CH1"), QStringLiteral("No"), QStringLiteral("CH2") },
          { QStringLiteral("最大値"), QStringLiteral("最小値"), QStringLiteral("平均値"),
              QStringLiteral("上限警報値／数"), QStringLiteral("下限警報値／数"),
              QStringLiteral("基準値／積算値") },
          this))
    , m_list(new QTableView(this))
    , m_statistics(new QTableView(this))
    , m_base1 { new QLineEdit, new IntegralBaseValidator(this) }
    , m_base2 { new QLineEdit, new IntegralBaseValidator(this) }
{
    setWindowTitle(QStringLiteral("自動収録データ"));
    buildLayout();
    bindFields();
    // Last, because the fields must exist and be connected: filling them also carries values into
    // the header, such as the end-time text.
    RunShowingErrors([this, fromFile] { open(fromFile); });
}

LoggedDataWindow::~LoggedDataWindow() = default;

void LoggedDataWindow::buildLayout()
{
    const std::pair<QWidget *, const char *> names[] = { { m_startTime, "imtStartDate" },
        { m_endTime, "imtEndDate" }, { m_interval, "imtInterval" }, { m_dataCount, "imnDataNum" },
        { m_ch1Sensor, "lblCh1" }, { m_ch2Sensor, "lblCh2" }, { m_list, "vaSpread1" },
        { m_statistics, "vaSpread2" }, { m_base1.edit, "imnWarnch1" }, { m_base2.edit, "imnWarnch2" } };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    // Read-only stops typing, not setText: m_endTime still emits textChanged when the code fills
    // it, and bindFields relies on that.
    for (QLineEdit *shown : { m_startTime, m_endTime, m_interval, m_dataCount })
        shown->setReadOnly(true);
    m_dataCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *sensor : { m_ch1Sensor, m_ch2Sensor }) {
        sensor->setFrameShape(QFrame::StyledPanel);
        sensor->setFrameShadow(QFrame::Sunken);
        sensor->setAlignment(Qt::AlignCenter);
        sensor->setMinimumWidth(44);
    }

    QGridLayout *form = headerForm();
    addLabeled(form, 3, 0, QStringLiteral("開始日時"), m_startTime);
    addLabeled(form, 3, 2, QStringLiteral("収録間隔"), m_interval);
    addLabeled(form, 4, 0, QStringLiteral("終了日時"), m_endTime);
    addLabeled(form, 4, 2, QStringLiteral("データ数"), m_dataCount);
    auto *sensors = new QHBoxLayout;
    sensors->addWidget(new QLabel(QStringLiteral("CH1")));
    sensors->addWidget(m_ch1Sensor);
    sensors->addSpacing(12);
    sensors->addWidget(new QLabel(QStringLiteral("CH2")));
    sensors->addWidget(m_ch2Sensor);
    sensors->addStretch();
    form->addWidget(new QLabel(QStringLiteral("センサ種類")), 5, 0);
    // Spans the three remaining columns, so the sensor labels do not widen the first field column.
    form->addLayout(sensors, 5, 1, 1, 3);

    setUpGrid(m_list);
    m_list->setModel(m_listModel);
    m_list->verticalHeader()->hide();
    m_list->setColumnWidth(ListNo, 60);
    for (int column : { ListTime, ListCh1, ListCh2 })
        m_list->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);

    setUpGrid(m_statistics);
    m_statistics->setModel(m_statisticsModel);
    m_statistics->setSelectionMode(QAbstractItemView::NoSelection);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    m_statistics->setItemDelegateForRow(StatIntegral, new BaseCellDelegate(m_statistics));
    for (int column : { StatCh1No, StatCh2No })
        m_statistics->setColumnWidth(column, 36);
    for (int column : { StatCh1, StatCh2 })
        m_statistics->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    fitGridHeight(m_statistics);
    // Needs the model to be set already, since the view ignores an index of another model. The
    // view owns the placed widgets and drops them on a model reset, so the texts must be changed
    // cell by cell.
    m_statistics->setIndexWidget(m_statisticsModel->index(StatIntegral, StatCh1), placeBaseField(m_base1));
    m_statistics->setIndexWidget(m_statisticsModel->index(StatIntegral, StatCh2), placeBaseField(m_base2));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(form);
    // Only the list has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_statistics);
    layout->addLayout(buttonRow());
}

// The holder lets the cell's text show beside the field.
QWidget *LoggedDataWindow::placeBaseField(BaseField &field)
{
    // Adding the field to the layout hands it to the holder, and setIndexWidget hands the holder
    // to the view. The trailing stretch keeps the field at the left edge.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(1, 1, 0, 1);
    row->setSpacing(0);
    field.edit->setValidator(field.validator);
    field.edit->setFixedWidth(kBaseFieldWidth);
    field.edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(field.edit);
    row->addStretch();
    return holder;
}

void LoggedDataWindow::bindFields()
{
    // The lambdas keep this reference and the base pointers below. They stay valid because m_data
    // is a member whose header is assigned in place, as in takeGraphEdits.
    LoggedDataHeader &header = m_data.Header;
    connect(
        m_fileName, &QLineEdit::textChanged, this, [&header](const QString &text) { header.LogName = text; });
    connect(
        m_worker, &QLineEdit::textChanged, this, [&header](const QString &text) { header.Worker = text; });
    connect(
        m_comment, &QLineEdit::textChanged, this, [&header](const QString &text) { header.Comment = text; });
    // Stores the end time exactly as shown; showRecording fills the field.
    connect(m_endTime, &QLineEdit::textChanged, this,
        [&header](const QString &text) { header.EndTimeText = text; });
    connect(m_dateTime, &QLineEdit::textChanged, this, [this, &header] {
        // While the field yields no date-time, ReadTime keeps its last value.
        if (const auto value = m_dateTime->dateTime())
            header.ReadTime = *value;
    });
    // A base change refreshes the statistics but leaves the data saved as they were.
    const std::pair<QLineEdit *, double *> bases[]
        = { { m_base1.edit, &header.Ch1IntegralBase }, { m_base2.edit, &header.Ch2IntegralBase } };
    for (const auto &[edit, base] : bases) {
        // Copied into the lambda: a structured binding cannot be captured by name everywhere (clang 14).
        connect(edit, &QLineEdit::textChanged, this, [this, target = base](const QString &text) {
            // Empty text or a lone "-" does not convert and counts as base 0, so the statistics
            // keep following the field while it is being typed in.
            bool ok = false;
            const double value = text.toDouble(&ok);
            *target = ok ? value : 0;
            refreshStatistics();
        });
    }
}

// Prepares the set before anything is shown, then fills the fields from it. The sensor labels must
// be filled before the statistics are refreshed, because the ranges of the base fields are chosen
// from their texts.
void LoggedDataWindow::open(bool fromFile)
{
    PrepareLoggedDataSet(m_data, fromFile, CurrentDateTime());
    // Downloaded data exist only in this window so far and count as unsaved from the start.
    setUnsaved(!fromFile);
    if (fromFile)
        lockNameAndDateTime();
    showHeader();
    showRecording();
    m_listModel->reload();
    // Each setText that changes the text runs the handler from bindFields, which writes the base
    // back and refreshes the statistics.
    m_base1.edit->setText(PlainNumber(m_data.Header.Ch1IntegralBase));
    m_base2.edit->setText(PlainNumber(m_data.Header.Ch2IntegralBase));
    // Fills the table even if neither text changed, as textChanged is then not emitted.
    refreshStatistics();
}

void LoggedDataWindow::showHeader()
{
    const LoggedDataHeader header = m_data.Header; // the fields write back while being filled
    m_fileName->setText(header.LogName);
    // An unset time leaves the field as it is instead of showing the zero date.
    if (IsSetDateTime(header.ReadTime))
        m_dateTime->setDateTime(header.ReadTime);
    m_worker->setText(header.Worker);
    m_comment->setText(header.Comment);
}

void LoggedDataWindow::showRecording()
{
    const LoggedDataHeader header = m_data.Header;
    // Without a start time there is no end to work out, and both fields stay as they are. By now
    // StartTime is the first sample's time if there are samples, and the end is worked out from
    // it.
    if (IsSetDateTime(header.StartTime)) {
        m_startTime->setText(header.StartTime.toDisplayText());
        m_endTime->setText(LoggedEndTime(header).toDisplayText());
    }
    m_interval->setText(header.IntervalText);
    m_dataCount->setText(QString::number(header.DataCount));
    // A channel without a sensor name still gets a visible text. refreshStatistics reads these
    // labels, not the header.
    m_ch1Sensor->setText(header.Ch1Sensor.isEmpty() ? Sensor::Invalid : header.Ch1Sensor);
    m_ch2Sensor->setText(header.Ch2Sensor.isEmpty() ? Sensor::Invalid : header.Ch2Sensor);
}

// Sets the ranges for the sensors shown, then recomputes both channels from the rows. Alarm counts
// are left alone, since they do not depend on the bases.
void LoggedDataWindow::refreshStatistics()
{
    for (const auto &[field, sensor] :
        { std::pair { &m_base1, m_ch1Sensor }, std::pair { &m_base2, m_ch2Sensor } }) {
        // For a sensor without a known range the validator keeps the one it has, at first the
        // widest.
        if (const auto range = IntegralBaseRangeFor(sensor->text()))
            field->validator->setRange(*range);
    }
    ComputeLoggedStatistics(m_data.Header, m_data.Rows);
    fillStatistics();
}

void LoggedDataWindow::fillStatistics()
{
    const LoggedDataHeader &h = m_data.Header;
    auto fmt = [&h](double value) { return FormatTemperature(value, h.Resolution, QString()); };
    // A limit of 30 exceeded 4 times reads "30℃／4".
    auto alarm = [](double limit, int32_t count) {
        return PlainNumber(limit) + QStringLiteral("℃／") + PlainNumber(count);
    };
    // Begins with the unit because the number before it stands in the base field on the same cell:
    // a base of 10 in the field and an integral text of 25.5 read together as "10℃／25.5℃・Ｈ".
    auto integral
        = [&fmt](double value) { return QStringLiteral("℃／") + fmt(value) + QStringLiteral("℃・Ｈ"); };
    // Rows in the order of StatisticsRow. The "No" cells are empty from the average down, as those
    // values belong to no single sample.
    const std::array<std::array<QString, StatisticsColumns>, 6> texts { {
        { QString::number(h.Ch1MaxNo), fmt(h.Ch1Max), QString::number(h.Ch2MaxNo), fmt(h.Ch2Max) },
        { QString::number(h.Ch1MinNo), fmt(h.Ch1Min), QString::number(h.Ch2MinNo), fmt(h.Ch2Min) },
        { QString(), fmt(h.Ch1Average), QString(), fmt(h.Ch2Average) },
        { QString(), alarm(h.Ch1UpperLimit, h.Ch1UpperCount), QString(),
            alarm(h.Ch2UpperLimit, h.Ch2UpperCount) },
        { QString(), alarm(h.Ch1LowerLimit, h.Ch1LowerCount), QString(),
            alarm(h.Ch2LowerLimit, h.Ch2LowerCount) },
        { QString(), integral(h.Ch1Integral), QString(), integral(h.Ch2Integral) },
    } };
    for (int row = 0; row < int(texts.size()); ++row)
        for (int column = 0; column < StatisticsColumns; ++column)
            m_statisticsModel->setText(row, column, texts[size_t(row)][size_t(column)]);
}

// Header edits made since opening reach the graph settings only in this copy; m_data.Graph stays
// unchanged. savedData uses it too, so a saved file carries the current name, time, worker and
// comment in both places.
LoggedDataSet LoggedDataWindow::graphData() const
{
    LoggedDataSet data = m_data;
    CopyHeaderIntoGraphSettings(data);
    return data;
}

// The rows of the edited copy are ignored and the window keeps its own. showHeader then brings the
// fields into line with the new header, and the set counts as unsaved whether or not anything
// differs.
void LoggedDataWindow::takeGraphEdits(const LoggedDataSet &edited)
{
    m_data.Graph = edited.Graph;
    m_data.Header = edited.Header;
    showHeader();
    setUnsaved(true);
}

void LoggedDataWindow::onSaveClicked()
{
    saveAs();
}

void LoggedDataWindow::printData()
{
    printList(m_data.Header.DataCount);
}

// A window can be shown more than once; m_placed limits the placement to the first time, so a
// position chosen by the operator is kept.
void LoggedDataWindow::showEvent(QShowEvent *event)
{
    DataWindowBase::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeOnRightHalf();
    }
}

// Inside the main window the logged data open on its right half.
void LoggedDataWindow::placeOnRightHalf()
{
    // Outside an MDI area the cast gives null and the window stays where it is.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    // Starts at the middle of the main window, or further left if the frame would stick out. With
    // a main window of 1000, a viewport of 980 and a frame of 540, min(500, 440) gives 440; a
    // viewport narrower than the frame gives 0.
    const int x
        = std::min(area->window()->width() / 2, std::max(0, area->viewport()->width() - frame->width()));
    frame->move(x, 0);
}
