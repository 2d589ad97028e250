#pragma once

#include "core/records.h"
#include "documents/data_window_base.h"

class QLabel;
class QTableView;
class ManualListModel;
class TextTableModel;

// The manual data window: the entries stored by hand in the instrument, newest
// first, with the maximum and minimum of each channel. Owns the data set it
// was opened with: downloaded, or read from a file (fromFile).
class ManualDataWindow : public DataWindowBase
{
    Q_OBJECT

public:
    ManualDataWindow(ManualDataSet data, bool fromFile, QWidget *parent = nullptr);
    ~ManualDataWindow() override;

    Kind windowKind() const override { return Kind::Manual; }
    void printData() override;
    void onSaveClicked() override;

    const ManualDataSet &dataSet() const { return m_data; }

private:
    void buildLayout();
    void open(bool fromFile);
    void bindHeaderFields();
    void showHeader();
    void fillStatistics();
    AnyDataSet savedData() const override { return m_data; }

    ManualDataSet m_data;
    QLabel *m_dataCount;
    ManualListModel *m_listModel;
    TextTableModel *m_statisticsModel;
    QTableView *m_list;
    QTableView *m_statistics;
};
