/*
 * Keeps a grid of texts whose size is fixed by the headings given at construction, and serves it
 * to Qt views through the model interface. setText stores a cell and signals the change; the view
 * then fetches the text again through data.
 */
#include "documents/text_table_model.h"

TextTableModel::TextTableModel(
    const QStringList &columnHeadings, const QStringList &rowHeadings, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columnHeadings(columnHeadings)
    , m_rowHeadings(rowHeadings)
    , m_texts(rowHeadings.size(), QStringList(columnHeadings.size()))
    , m_alignments(columnHeadings.size(), Qt::AlignRight | Qt::AlignVCenter)
{
}

// Row and column must lie inside the grid, since the cell is indexed directly; text, in contrast,
// returns an empty string outside it. An equal text sends no signal.
void TextTableModel::setText(int row, int column, const QString &text)
{
    if (m_texts[row][column] == text)
        return;
    m_texts[row][column] = text;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole });
}

QString TextTableModel::text(int row, int column) const
{
    return m_texts.value(row).value(column);
}

void TextTableModel::setAlignment(int column, Qt::Alignment alignment)
{
    // No signal goes out, so a view already showing the column uses the new alignment when it next
    // asks for data.
    m_alignments[column] = alignment;
}

int TextTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rowHeadings.size());
}

int TextTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columnHeadings.size());
}

QVariant TextTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(m_alignments[index.column()]);
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? m_columnHeadings.value(section) : m_rowHeadings.value(section);
}
