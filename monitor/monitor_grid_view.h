#pragma once

// The monitor's sample grid as a table view that keeps up with one new row a
// second. After any insertion Qt lays a table out again and repaints all of
// it; at "1秒" that repaint of every visible cell was most of the monitor
// window's processor time. Rows appended at the end move no other row, so
// here only they are repainted, and following the newest row scrolls what is
// already drawn. Meant for MonitorGridModel, which appends rows, changes its
// last row or is reset.

#include <QTableView>

class MonitorGridView : public QTableView
{
public:
    explicit MonitorGridView(QWidget *parent = nullptr);

    // Makes the last row current and shows it whole.
    void showLastRow();

    void doItemsLayout() override;
    void reset() override;

protected:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    // Rows were appended since the last layout, the first of them m_firstAppended.
    bool m_rowsAppended = false;
    int m_firstAppended = 0;
    // The next layout repaints everything: a reset, rows removed or inserted
    // before the end, or the first layout.
    bool m_fullLayoutDue = true;
};
