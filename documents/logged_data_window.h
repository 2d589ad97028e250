#pragma once

#include "core/records.h"
#include "documents/data_window_base.h"

class IntegralBaseValidator;
class LoggedListModel;
class QLabel;
class QLineEdit;
class QTableView;
class TextTableModel;

// The logged data window: the samples recorded at a fixed interval with their
// alarm evaluation, and per channel the maximum, minimum, average and the
// degree-hour integral above a base the operator can change. Owns the data set
// it was opened with (downloaded, or read from a file: fromFile), hands a copy
// to the graph window and takes the graph's edits back.
class LoggedDataWindow : public DataWindowBase
{
    Q_OBJECT

public:
    LoggedDataWindow(LoggedDataSet data, bool fromFile, QWidget *parent = nullptr);
    ~LoggedDataWindow() override;

    Kind windowKind() const override { return Kind::Logged; }
    // The data set the graph window shows: the window's, with its header in the graph settings.
    LoggedDataSet graphData() const;
    // Takes the header and graph settings the graph window changed.
    void takeGraphEdits(const LoggedDataSet &edited);
    void printData() override;
    void onSaveClicked() override;

    const LoggedDataSet &dataSet() const { return m_data; }

protected:
    void showEvent(QShowEvent *event) override;
    AnyDataSet savedData() const override { return graphData(); }

private:
    struct BaseField {
        QLineEdit *edit;
        IntegralBaseValidator *validator;
    };

    void buildLayout();
    QWidget *placeBaseField(BaseField &field);
    void open(bool fromFile);
    void bindFields();
    void showHeader();
    void showRecording();
    void refreshStatistics();
    void fillStatistics();
    void placeOnRightHalf();

    LoggedDataSet m_data;
    QLineEdit *m_startTime;
    QLineEdit *m_endTime;
    QLineEdit *m_interval;
    QLineEdit *m_dataCount;
    QLabel *m_ch1Sensor;
    QLabel *m_ch2Sensor;
    LoggedListModel *m_listModel;
    TextTableModel *m_statisticsModel;
    QTableView *m_list;
    QTableView *m_statistics;
    BaseField m_base1;
    BaseField m_base2;
    bool m_placed = false;
};
