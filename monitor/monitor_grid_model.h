#pragma once

// The monitor's sample grid as a model over the kept samples of a data set:
// number, time, the two channels as text, and the hidden numeric columns the
// statistics are taken from. A new sample inserts or changes one row only, so
// a run of 10000 samples costs the same per sample as the first.

#include "core/records.h"

#include <QAbstractTableModel>
#include <QSet>

class MonitorGridModel : public QAbstractTableModel
{
public:
    enum Column { No, Time, Ch1, Ch2, Ch1Number, Ch2Number, Spare1, Spare2, ColumnCount };
    static constexpr int kVisibleColumns = Ch1Number;

    explicit MonitorGridModel(const MonitorDataSet &data, QObject *parent = nullptr);

    // The data set gained its newest sample (or its newest sample changed).
    void sampleAdded();
    // The data set was replaced or emptied.
    void reload();
    // Shows row i (1-based) in the run-end colour without changing its mark:
    // the run ended there without a stop sample.
    void markRunEnd(int i);

    // The text of a cell as the grid shows it.
    static QString cellText(const MonitorDataSet &data, const MonitorDataRow &row, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant background(const MonitorDataRow &row, int i, int column) const;

    const MonitorDataSet &m_data;
    int m_rows = 0;
    QSet<int> m_runEnds;
};
