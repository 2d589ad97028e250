/*
 * Shows the graph from a kept pixmap and turns mouse actions into changes of the session's shown
 * range. Changes and resizes only mark the pixmap stale; the next paint event draws it anew from
 * the session and the current layout. Mouse positions are converted from pixels to twips before
 * they are compared with the plot area. The session is held by reference and must outlive the
 * widget. A new size must go through layOut before drawing, since the scales, the arrows and the
 * text positions all depend on m_layout.
 */
#include "graph/graph_picture.h"

#include "canvas/painter_canvas.h"
#include "graph/graph_drawing.h"
#include "graph/graph_interaction.h"
#include "graph/graph_session.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440;

} // namespace

GraphPicture::GraphPicture(GraphSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_previousPage(new QToolButton(this))
    , m_nextPage(new QToolButton(this))
{
    setObjectName(QStringLiteral("gImage"));
    // Without tracking, move events come only while a button is down, and the tooltip needs them
    // with no button pressed.
    setMouseTracking(true);
    // Qt need not erase the background: the pixmap covers the whole widget and draw() fills it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_previousPage->setObjectName(QStringLiteral("gPrevPage"));
    m_nextPage->setObjectName(QStringLiteral("gNextPage"));
    m_previousPage->setArrowType(Qt::LeftArrow);
    m_nextPage->setArrowType(Qt::RightArrow);
    m_previousPage->setToolTip(QStringLiteral("前のページ"));
    m_nextPage->setToolTip(QStringLiteral("次のページ"));
    for (QToolButton *arrow : { m_previousPage, m_nextPage }) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->hide();
    }
    // The arrows only ask for a page; the picture leaves the shown range to the receiver, which
    // must call recompute() after changing it.
    connect(m_previousPage, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(false); });
    connect(m_nextPage, &QToolButton::clicked, this, [this] { Q_EMIT pageRequested(true); });
}

// At 96 dpi a pixel is 15 twips. The horizontal resolution serves for both directions.
double GraphPicture::twipsPerPixel() const
{
    return kTwipsPerInch / logicalDpiX();
}

QPointF GraphPicture::toTwips(QPointF pixels) const
{
    return pixels * twipsPerPixel();
}

QRect GraphPicture::toPixels(const QRectF &twips) const
{
    const double scale = 1 / twipsPerPixel();
    return QRectF(twips.topLeft() * scale, twips.size() * scale).toRect();
}

GraphTextMetrics GraphPicture::measureText() const
{
    // Text can be measured only with an active painter; a scratch pixmap provides one outside the
    // paint event, where layOut and minimumSizeHint run.
    QPixmap scratch(1, 1);
    QPainter painter(&scratch);
    const double twips = twipsPerPixel();
    PainterCanvas canvas(painter, QSizeF(scratch.size()) * twips, 1 / twips);
    return MeasureGraphText(canvas);
}

QSize GraphPicture::minimumSizeHint() const
{
    const QSizeF smallest = SmallestScreenPicture(measureText()) / twipsPerPixel();
    // Rounded up, since a fraction of a pixel less would fall below the smallest size: 700.2
    // becomes 701.
    return { int(std::ceil(smallest.width())), int(std::ceil(smallest.height())) };
}

// The layout is reused, as the picture's size has not changed. When recomputed() is emitted the
// pixmap is still the old one; redrawn() announces the new one.
void GraphPicture::recompute()
{
    m_session.recompute();
    m_session.scaleTo(m_layout.plot().size());
    placeArrows();
    drawLater();
    Q_EMIT recomputed();
}

void GraphPicture::layOut()
{
    m_layout = ScreenLayout(QSizeF(size()) * twipsPerPixel(), measureText());
    m_session.scaleTo(m_layout.plot().size());
    placeArrows();
}

void GraphPicture::drawLater()
{
    m_stale = true;
    update();
}

void GraphPicture::draw()
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels: 800 × 600 at a ratio of 2 gives 1600 × 1200. With the
    // ratio set before the painter opens, drawing still uses the widget's own coordinates.
    m_drawing = QPixmap(size() * ratio);
    m_drawing.setDevicePixelRatio(ratio);
    QPainter painter(&m_drawing);
    const double twips = twipsPerPixel();
    PainterCanvas canvas(painter, QSizeF(size()) * twips, 1 / twips);
    canvas.clear(palette().color(QPalette::Window));
    DrawGraph(canvas, m_session, ScreenGeometry(m_layout), ScreenCurveStyle());
    m_stale = false;
    Q_EMIT redrawn();
}

void GraphPicture::placeArrows()
{
    const GraphState &s = m_session.state();
    const GraphTextMetrics &m = m_layout.metrics;
    const QRectF plot = m_layout.plot();
    // The arrows stand on the plot's top edge, flush with its left and right ends, each one
    // full-width character measure in size.
    const QRectF previous(plot.left(), plot.top() - m.Z_MOJI1Y, m.Z_MOJI1X, m.Z_MOJI1Y);
    m_previousPage->setGeometry(toPixels(previous));
    m_nextPage->setGeometry(toPixels(previous.translated(plot.width() - m.Z_MOJI1X, 0)));
    // Samples count from 1: with 1 to 20 of 100 shown, only the next arrow appears.
    m_previousPage->setVisible(s.FirstShown > 1);
    m_nextPage->setVisible(s.LastShown < s.TotalSamples);
}

void GraphPicture::paintEvent(QPaintEvent *)
{
    // An empty size would give a null pixmap that no painter can open on; the stale mark then
    // stays for a later paint.
    if (m_stale && !size().isEmpty())
        draw();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_drawing);
    if (!m_dragging || m_dragStart == m_dragEnd)
        return;
    // The rectangle lives above the drawing only until the button comes up.
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A drag to the left or upwards gives a negative width or height, which normalized() turns
    // round.
    painter.drawRect(toPixels(QRectF(m_dragStart, m_dragEnd).normalized()));
}

void GraphPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
    drawLater();
}

void GraphPicture::mousePressEvent(QMouseEvent *event)
{
    const QRectF plot = m_layout.plot();
    // buttons() holds every button now down, so pressing a second one during a drag matches
    // neither case and the drag goes on.
    if (event->buttons() == Qt::LeftButton) {
        // The clamp flag is kept until the release, because DragSelects needs it for both ends.
        m_dragStart = m_dragEnd = MoveIntoPlot(toTwips(event->position()), plot, &m_pressClamped);
        m_dragging = true;
    } else if (event->buttons() == Qt::RightButton && m_popup) {
        m_popup->popup(event->globalPosition().toPoint());
    }
}

void GraphPicture::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = toTwips(event->position());
    if (event->buttons() == Qt::NoButton) {
        showTooltip(point, event->globalPosition().toPoint());
    } else if (event->buttons() == Qt::LeftButton && m_dragging) {
        m_dragEnd = MoveIntoPlot(point, m_layout.plot());
        // A plain update() leaves m_stale alone, so dragging repaints the kept pixmap instead of
        // drawing the graph again.
        update();
    }
}

void GraphPicture::mouseReleaseEvent(QMouseEvent *event)
{
    // The released button is no longer in buttons(), hence button() here.
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // Cleared before any repaint, so that the next paint leaves the selection rectangle out.
    m_dragging = false;
    bool releaseClamped = false;
    const QRectF plot = m_layout.plot();
    m_dragEnd = MoveIntoPlot(toTwips(event->position()), plot, &releaseClamped);
    if (!DragSelects(m_dragStart, m_dragEnd, m_pressClamped, releaseClamped)) {
        update();
        return;
    }
    // The new range must be in the state before recompute() works from it.
    SelectRange(m_session.state(), plot, m_dragStart, m_dragEnd);
    recompute();
}

void GraphPicture::showTooltip(QPointF twips, QPoint globalPosition)
{
    const std::optional<QString> text = TooltipAt(m_session, m_layout.plot(), twips);
    if (!text)
        return;
    // The widget's own tooltip is kept equal, so that Qt shows the same text when the pointer
    // rests.
    setToolTip(*text);
    if (text->isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPosition, *text, this);
}
