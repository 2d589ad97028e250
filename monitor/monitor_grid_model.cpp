/*
 * Shows a data set owned elsewhere as table rows, reading each cell from it on request, so the
 * data set must outlive the model. The owner changes the data first and then calls sampleAdded()
 * or reload(), which tell the views. Until then m_rows holds the count the views know. Model rows
 * count from 0, samples and run ends from 1.
 */
#include "monitor/monitor_grid_model.h"

#include "documents/reading_text.h"
#include "monitor/monitor_session.h"
#include "services/bgr_color.h"

namespace {

const QColor kRunStartColor = ColorFromBgr(16776960); // cyan
// Red is the low byte: 39423 is 0x0099FF, so red 255, green 153, blue 0.
const QColor kRunStopColor = ColorFromBgr(39423); // orange

const QString kHeadings[MonitorGridModel::ColumnCount] = { QStringLiteral("No"), QStringLiteral("収録日時"),
    QStringLiteral("CH1　"), QStringLiteral("CH2　"), {}, {}, {}, {} };

} // namespace

MonitorGridModel::MonitorGridModel(const MonitorDataSet &data, QObject *parent)
    : QAbstractTableModel(parent)
    , m_data(data)
    , m_rows(data.Header.KeptCount)
{
}

void MonitorGridModel::sampleAdded()
{
    const int rows = m_data.Header.KeptCount;
    // From 5 samples to 6, row 5 is inserted; at an unchanged count only the last row is announced
    // as changed. A smaller count needs reload(), since m_rows is not lowered here.
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows > 0) {
        Q_EMIT dataChanged(index(rows - 1, 0), index(rows - 1, ColumnCount - 1));
    }
}

void MonitorGridModel::reload()
{
    beginResetModel();
    m_rows = m_data.Header.KeptCount;
    // Run ends are row positions, which mean nothing in other data.
    m_runEnds.clear();
    endResetModel();
}

void MonitorGridModel::markRunEnd(int i)
{
    if (i < 1 || i > m_rows)
        return;
    m_runEnds.insert(i);
    // Only the visible columns have a background, so the hidden ones need no repaint.
    Q_EMIT dataChanged(index(i - 1, 0), index(i - 1, kVisibleColumns - 1), { Qt::BackgroundRole });
}

int MonitorGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MonitorGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MonitorGridModel::data(const QModelIndex &index, int role) const
{
    // Checked against m_rows, so a sample not yet announced stays hidden.
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const int i = index.row() + 1;
    const MonitorDataRow &row = KeptRow(m_data, i);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(m_data, row, index.column());
    case Qt::BackgroundRole:
        return background(row, i, index.column());
    case Qt::TextAlignmentRole:
        return int((index.column() == No ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    }
    return {};
}

QString MonitorGridModel::cellText(const MonitorDataSet &data, const MonitorDataRow &row, int column)
{
    const double resolution = data.Header.Resolution;
    switch (column) {
    case No:
        return QString::number(row.No);
    case Time:
        return row.Time.toDisplayText();
    case Ch1:
        return ReadingCellText(row.Ch1Value, !HasValue(row, 1), resolution, row.Ch1Sensor);
    case Ch2:
        return ReadingCellText(row.Ch2Value, !HasValue(row, 2), resolution, row.Ch2Sensor);
    case Ch1Number:
    case Ch2Number: {
        const int channel = column == Ch1Number ? 1 : 2;
        // Empty rather than 0, so that a missing reading cannot pass for a measured zero.
        if (!HasValue(row, channel))
            return QString();
        // A value of 23 gives "23" at resolution 1 and "23.0" at any other.
        return QString::number(channel == 1 ? row.Ch1Value : row.Ch2Value, 'f', resolution == 1.0 ? 0 : 1);
    }
    }
    return QString();
}

QVariant MonitorGridModel::background(const MonitorDataRow &row, int i, int column) const
{
    if (column >= kVisibleColumns)
        return {};
    // Tested before the start mark: a run that ended on its first sample shows the stop colour.
    if (row.Mark == 2 || m_runEnds.contains(i))
        return kRunStopColor;
    if (row.Mark == 1)
        return kRunStartColor;
    return {};
}

QVariant MonitorGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check guards the array below; row headers and other roles get Qt's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return kHeadings[section];
}
