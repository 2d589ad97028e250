#pragma once

// The graph picture gImage of the graph window: keeps the last drawing of the
// graph and repaints it from there, draws the selection rectangle above it
// while the left button drags, shows the tooltip of the sample under the
// pointer, the popup menu on the right button, and the page arrows. It draws
// in its paint event only, once for all the resizes and changes since the
// last paint, and a drawing never changes the session.

#include "graph/graph_layout.h"

#include <QPixmap>
#include <QWidget>

class GraphSession;
class QMenu;
class QToolButton;

class GraphPicture : public QWidget
{
    Q_OBJECT

public:
    GraphPicture(GraphSession &session, QWidget *parent = nullptr);

    // The popup menu of the right button.
    void setPopupMenu(QMenu *menu) { m_popup = menu; }
    // The shown range, a mode or the data changed: the session recomputes now
    // (ends with recomputed()) and the picture draws at its next paint.
    void recompute();

    const GraphLayout &layout() const { return m_layout; }
    double twipsPerPixel() const;
    QPointF toTwips(QPointF pixels) const;
    // The last drawing, as the screen shows it.
    const QPixmap &drawing() const { return m_drawing; }
    // The size below which the graph's texts would overprint.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void recomputed();
    // A new drawing was made.
    void redrawn();
    void pageRequested(bool next);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    GraphTextMetrics measureText() const;
    // The layout and the session's scales for the picture's size, and the arrows.
    void layOut();
    void drawLater();
    void draw();
    void placeArrows();
    void showTooltip(QPointF twips, QPoint globalPosition);
    QRect toPixels(const QRectF &twips) const;

    GraphSession &m_session;
    GraphLayout m_layout;
    QPixmap m_drawing;
    QMenu *m_popup = nullptr;
    QToolButton *m_previousPage;
    QToolButton *m_nextPage;
    bool m_stale = true;
    bool m_dragging = false;
    bool m_pressClamped = false;
    QPointF m_dragStart;
    QPointF m_dragEnd;
};
