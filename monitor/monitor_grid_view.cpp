#include "monitor/monitor_grid_view.h"

#include <utility>

MonitorGridView::MonitorGridView(QWidget *parent)
    : QTableView(parent)
{
}

void MonitorGridView::showLastRow()
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return;
    setCurrentIndex(model()->index(rows - 1, 0));
    // The layout of added rows waits for the event loop; scrolling to the
    // bottom does it first, so the newest row shows whole.
    scrollToBottom();
}

void MonitorGridView::doItemsLayout()
{
    const bool onlyAppended = m_rowsAppended && !m_fullLayoutDue;
    m_rowsAppended = false;
    m_fullLayoutDue = false;
    if (!onlyAppended) {
        QTableView::doItemsLayout();
        return;
    }
    // The table's own layout, without its repaint of every row.
    const QPoint offsetBefore(horizontalOffset(), verticalOffset());
    updateGeometries();
    const QPoint moved = offsetBefore - QPoint(horizontalOffset(), verticalOffset());
    if (moved.x() != 0) {
        viewport()->update();
        return;
    }
    // Scrolled to the bottom, the view keeps its last row at the bottom edge,
    // so the rows already drawn move with the new offset.
    if (moved.y() != 0)
        viewport()->scroll(0, moved.y());
    const int last = model()->rowCount() - 1;
    const int top = rowViewportPosition(m_firstAppended);
    viewport()->update(0, top, viewport()->width(), rowViewportPosition(last) + rowHeight(last) - top);
}

void MonitorGridView::reset()
{
    m_fullLayoutDue = true;
    QTableView::reset();
}

void MonitorGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    const bool atEnd = !parent.isValid() && end == model()->rowCount() - 1;
    if (!atEnd)
        m_fullLayoutDue = true;
    else if (!std::exchange(m_rowsAppended, true))
        m_firstAppended = start;
    QTableView::rowsInserted(parent, start, end);
}

void MonitorGridView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    m_fullLayoutDue = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}
