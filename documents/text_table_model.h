#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// A small grid of fixed texts with column and row headings, for the statistics
// grids of the data windows.
class TextTableModel : public QAbstractTableModel
{
public:
    TextTableModel(
        const QStringList &columnHeadings, const QStringList &rowHeadings, QObject *parent = nullptr);

    void setText(int row, int column, const QString &text);
    QString text(int row, int column) const;
    void setAlignment(int column, Qt::Alignment alignment);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_columnHeadings, m_rowHeadings;
    QList<QStringList> m_texts;
    QList<Qt::Alignment> m_alignments;
};
