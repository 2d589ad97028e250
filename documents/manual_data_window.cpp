/*
 * Shows a manual data set as a grid of entries above a small grid of extremes, with editable
 * header fields on top. The constructor takes over the set, builds the widgets, binds the fields
 * and only then opens the data. The list model reads the window's own set at each request and
 * keeps no copy, while the statistics are copied into their model as texts. Header edits go
 * straight into the same set, so dataSet() and savedData() return them without a collecting step.
 */
#include "documents/manual_data_window.h"

#include "services/message_catalog.h"
#include "core/message_numbers.h"
#include "core/temperature.h"
#include "documents/byte_limited_field.h"
#include "documents/date_time_field.h"
#include "documents/manual_data_logic.h"
#include "documents/reading_text.h"
#include "documents/text_table_model.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

// ListColumns stands last so that its value is the number of columns; a new column must go before
// it and needs a heading, a width and a case in data().
enum ListColumn { ListNo, ListTime, ListCh1, ListCh1Sensor, ListCh2, ListCh2Sensor, ListColumns };
// The order must match the headings given to m_statisticsModel and the texts built in
// fillStatistics().
enum StatisticsColumn { StatCh1No, StatCh1, StatCh1Sensor, StatCh2No, StatCh2, StatCh2Sensor };
enum StatisticsRow { StatMax, StatMin };

const QSize kDesignSize(470, 455);

} // namespace

// The manual entries of the window's copy, one grid row per display position.
class ManualListModel : public QAbstractTableModel
{
public:
    ManualListModel(const ManualDataSet &data, QObject *parent)
        : QAbstractTableModel(parent)
        , m_data(data)
    {
    }

    // PrepareManualDataSet replaces the rows without the model knowing, so the reset tells the
    // views to ask for the row count and the cells again.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent is a cell, and cells of a table have no children. Taking the smaller of
        // the count and the store's size keeps the index used in data() within the stored rows
        // even if the header counts more.
        return parent.isValid() ? 0 : std::min(m_data.Header.DataCount, m_data.Rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ListColumns;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(alignment(index.column()));
        if (role != Qt::DisplayRole)
            return {};
        // Grid rows count from 0 and stored rows from 1, so the top grid row shows stored row 1.
        const ManualDataRow &row = m_data.Rows[index.row() + 1];
        switch (index.column()) {
        case ListNo:
            // This is the number stored with the entry, which can differ from its grid position
            // once downloaded rows are put newest first.
            return QString::number(row.No);
        case ListTime:
            return row.Time.toDisplayText().left(16); // yyyy/mm/dd hh:nn
        case ListCh1:
            return ReadingCellText(row.Ch1Value, row.Ch1NoValue, row.Resolution, row.Ch1Sensor);
        case ListCh1Sensor:
            return row.Ch1Sensor;
        case ListCh2:
            return ReadingCellText(row.Ch2Value, row.Ch2NoValue, row.Resolution, row.Ch2Sensor);
        case ListCh2Sensor:
            return row.Ch2Sensor;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList headings { QStringLiteral("No"), QStringLiteral("収録日時"),
            QStringLiteral("CH1"), QStringLiteral("ｾﾝｻ"), QStringLiteral("CH2"), QStringLiteral("ｾﾝｻ") };
        // A section outside the six headings yields an empty text, because value() checks the
        // range.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headings.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    static Qt::Alignment alignment(int column)
    {
        const bool centred = column == ListTime || column == ListCh1Sensor || column == ListCh2Sensor;
        return (centred ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
    }

    // Refers to the set inside the window, so replaced rows are seen here without handing them
    // over again.
    const ManualDataSet &m_data;
};

// The list model must be given m_data and not the parameter data, which has been moved from and
// ends with the constructor. open() runs last because it fills the widgets that buildLayout() sets
// up.
ManualDataWindow::ManualDataWindow(ManualDataSet data, bool fromFile, QWidget *parent)
    : DataWindowBase(MessageNumber::ManualUnsaved, kDesignSize, parent)
    , m_data(std::move(data))
    , m_dataCount(new QLabel(this))
    , m_listModel(new ManualListModel(m_data, this))
    , m_statisticsModel(
          new TextTableModel({ QStringLiteral("No"), QStringLiteral("CH1"), QStringLiteral("ｾﾝｻ"),
                                 QStringLiteral("No"), QStringLiteral("CH2"), QStringLiteral("ｾﾝｻ") },
              { QStringLiteral("最大値"), QStringLiteral("最小値") }, this))
    , m_list(new QTableView(this))
    , m_statistics(new QTableView(this))
{
    setWindowTitle(QStringLiteral("手動収録データ"));
    buildLayout();
    bindHeaderFields();
    RunShowingErrors([this, fromFile] { open(fromFile); });
}

ManualDataWindow::~ManualDataWindow() = default;

void ManualDataWindow::buildLayout()
{
    m_dataCount->setObjectName(QStringLiteral("lblDataNum"));
    m_list->setObjectName(QStringLiteral("sprList1"));
    m_statistics->setObjectName(QStringLiteral("sprList2"));

    QGridLayout *form = headerForm();
    addLabeled(form, 3, 0, QStringLiteral("データ数"), m_dataCount);

    setUpGrid(m_list);
    // The model is set before the widths and resize modes, since the header has no sections to
    // apply them to until a model supplies the columns.
    m_list->setModel(m_listModel);
    m_list->verticalHeader()->hide();
    // The 0 belongs to the time column, whose width comes from the stretch mode set below: it
    // takes what the fixed columns leave.
    const int listWidths[ListColumns] = { 44, 0, 76, 44, 76, 44 };
    for (int column = 0; column < ListColumns; ++column)
        m_list->setColumnWidth(column, listWidths[column]);
    m_list->horizontalHeader()->setSectionResizeMode(ListTime, QHeaderView::Stretch);

    setUpGrid(m_statistics);
    m_statistics->setModel(m_statisticsModel);
    // The statistics are for display alone: without selection and focus, clicking or tabbing does
    // not land in them.
    m_statistics->setSelectionMode(QAbstractItemView::NoSelection);
    m_statistics->setFocusPolicy(Qt::NoFocus);
    for (int column : { StatCh1Sensor, StatCh2Sensor })
        m_statisticsModel->setAlignment(column, Qt::AlignHCenter | Qt::AlignVCenter);
    for (int column : { StatCh1No, StatCh1Sensor, StatCh2No, StatCh2Sensor })
        m_statistics->setColumnWidth(column, 44);
    for (int column : { StatCh1, StatCh2 })
        m_statistics->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    fitGridHeight(m_statistics);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(form);
    // The stretch factor 1 gives extra window height to the list, while the statistics below it
    // have no stretch of their own.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_statistics);
    layout->addLayout(buttonRow());
}

// The lambdas capture the header inside m_data, not a local copy, so they stay usable after this
// method returns. Each connection has the window as its context and ends with it.
void ManualDataWindow::bindHeaderFields()
{
    ManualDataHeader &header = m_data.Header;
    connect(m_fileName, &QLineEdit::textChanged, this,
        [&header](const QString &text) { header.FileName = text; });
    connect(
        m_worker, &QLineEdit::textChanged, this, [&header](const QString &text) { header.Worker = text; });
    connect(
        m_comment, &QLineEdit::textChanged, this, [&header](const QString &text) { header.Comment = text; });
    connect(m_dateTime, &QLineEdit::textChanged, this, [this, &header] {
        // Text that gives no date-time leaves ReadTime at its last value, so a half-typed entry
        // does not reach the header.
        if (const auto value = m_dateTime->dateTime())
            header.ReadTime = *value;
    });
}

void ManualDataWindow::open(bool fromFile)
{
    // Preparation comes before everything else here, because the header fields, the list and the
    // statistics all show its results, such as the clamped count and the proposed name.
    PrepareManualDataSet(m_data, fromFile, CurrentDateTime());
    // Downloaded data exists in no file yet and so starts as unsaved, whereas data read from a
    // file starts as saved.
    setUnsaved(!fromFile);
    showHeader();
    m_listModel->reload();
    fillStatistics();
    if (fromFile)
        lockNameAndDateTime();
}

void ManualDataWindow::showHeader()
{
    const ManualDataHeader header = m_data.Header; // the fields write back while being filled
    m_fileName->setText(header.FileName);
    m_dateTime->setDateTime(header.ReadTime);
    m_worker->setText(header.Worker);
    m_comment->setText(header.Comment);
    m_dataCount->setText(QString::number(header.DataCount));
}

void ManualDataWindow::fillStatistics()
{
    const ManualDataHeader &h = m_data.Header;
    // The header's resolution serves all four extremes, unlike the list, where each row brings its
    // own. The sensor argument is empty because the sensor has a separate column.
    auto fmt = [&h](double value) { return FormatTemperature(value, h.Resolution, QString()); };
    auto setRow = [this](int row, const std::array<QString, 6> &texts) {
        for (int column = 0; column < 6; ++column)
            m_statisticsModel->setText(row, column, texts[size_t(column)]);
    };
    // A channel without a usable reading shows number 0, the value 0 as formatted and an empty
    // sensor cell, as ComputeManualStatistics leaves them.
    setRow(StatMax,
        { QString::number(h.Ch1MaxNo), fmt(h.Ch1Max), h.Ch1MaxSensor, QString::number(h.Ch2MaxNo),
            fmt(h.Ch2Max), h.Ch2MaxSensor });
    setRow(StatMin,
        { QString::number(h.Ch1MinNo), fmt(h.Ch1Min), h.Ch1MinSensor, QString::number(h.Ch2MinNo),
            fmt(h.Ch2Min), h.Ch2MinSensor });
}

void ManualDataWindow::onSaveClicked()
{
    saveAs();
}

void ManualDataWindow::printData()
{
    printList(m_data.Header.DataCount);
}
