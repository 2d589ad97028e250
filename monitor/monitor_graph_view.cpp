/*
 * Keeps the plot, the temperature labels and the time labels in three off-screen images and copies
 * them to the widget on a paint event. A resize computes the rectangles, makes fresh images of
 * those sizes and draws everything; a new sample draws onto what the images already hold. Clearing
 * the images also makes the graph forget its picture, because the graph decides from that memory
 * whether it can add to it.
 */
#include "monitor/monitor_graph_view.h"

#include "canvas/painter_canvas.h"

#include <QPainter>
#include <QResizeEvent>

namespace {

// The widest temperature label the strip must hold.
const QString kWidestLabel = QStringLiteral("-0000.0℃");
constexpr int kStripPadding = 8;
constexpr int kFrameGap = 2;
// Room right of the plot for the last time label, in digit widths.
constexpr double kRightRoomDigits = 1.5;

QImage NewSurface(QSize size, qreal ratio, const QColor &fill)
{
    // The image counts device pixels and carries the ratio, so painters keep working in widget
    // units: 100 x 50 at ratio 2 gives 200 x 100 pixels.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    return image;
}

} // namespace

MonitorGraphView::MonitorGraphView(InputSource source, QWidget *parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_graph(palette().color(QPalette::Window))
{
    setObjectName(QStringLiteral("GraphDraw"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize MonitorGraphView::minimumSizeHint() const
{
    return { 320, 200 };
}

void MonitorGraphView::layOut()
{
    const QFontMetrics metrics(font());
    const int stripWidth = metrics.horizontalAdvance(kWidestLabel) + kStripPadding;
    const int timeHeight = 2 * metrics.height() + kFrameGap;
    const int rightRoom = int(kRightRoomDigits * metrics.horizontalAdvance(QLatin1Char('0'))) + kFrameGap;
    const int top = metrics.height() / 2;
    // At least 1 x 1, so that a widget smaller than its label strips still has a plot image to
    // paint on.
    m_plotRect = QRect(stripWidth, top, std::max(1, width() - stripWidth - rightRoom),
        std::max(1, height() - top - timeHeight - 2 * kFrameGap));
    // The lowest temperature label may hang below the plot, beside the time labels.
    m_temperatureRect
        = QRect(0, m_plotRect.top(), stripWidth - kFrameGap, m_plotRect.height() + metrics.height());
    // bottom() is the last row inside the plot, hence the + 1. With height 200 and font height 16,
    // the plot takes rows 8 to 161 and the time strip 166 to 199, the widget's last.
    m_timeRect = QRect(
        m_plotRect.left(), m_plotRect.bottom() + 1 + 2 * kFrameGap, width() - m_plotRect.left(), timeHeight);
}

void MonitorGraphView::clearSurfaces()
{
    const qreal ratio = devicePixelRatioF();
    const QColor strip = palette().color(QPalette::Window);
    m_plot = NewSurface(m_plotRect.size(), ratio, MonitorGraph::kBackground);
    m_temperature = NewSurface(m_temperatureRect.size(), ratio, strip);
    m_time = NewSurface(m_timeRect.size(), ratio, strip);
    m_graph.forgetPicture();
}

void MonitorGraphView::draw(
    const std::function<void(Canvas &plot, const MonitorLabelStrips &strips)> &drawing)
{
    // Before the first layout the plot rectangle is empty and its image null, which no painter can
    // draw on.
    if (m_plot.isNull())
        return;
    {
        // The inner block ends the painters before the images are used again. The strips need the
        // widget's font, as layOut() measured them with it.
        QPainter plotPainter(&m_plot), temperaturePainter(&m_temperature), timePainter(&m_time);
        temperaturePainter.setFont(font());
        timePainter.setFont(font());
        PainterCanvas plot(plotPainter, m_plotRect.size());
        PainterCanvas temperature(temperaturePainter, m_temperatureRect.size());
        PainterCanvas time(timePainter, m_timeRect.size());
        drawing(plot, MonitorLabelStrips { temperature, time });
    }
    update();
}

void MonitorGraphView::redrawAll()
{
    clearSurfaces();
    const MonitorGraphInput in = m_source();
    draw([&](Canvas &plot, const MonitorLabelStrips &strips) {
        m_graph.redraw(plot, in);
        m_graph.drawGridAndLabels(plot, &strips, in);
    });
}

void MonitorGraphView::plotNewest()
{
    const MonitorGraphInput in = m_source();
    draw([&](Canvas &plot, const MonitorLabelStrips &strips) { m_graph.addNewest(plot, strips, in); });
}

void MonitorGraphView::clearAll()
{
    clearSurfaces();
    const MonitorGraphInput in = m_source();
    draw([&](Canvas &plot, const MonitorLabelStrips &strips) {
        // The grid follows the data the source gives now, so the data set is emptied before this
        // call.
        m_graph.drawGridAndLabels(plot, &strips, in);
    });
}

void MonitorGraphView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
    redrawAll();
}

void MonitorGraphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(m_temperatureRect.topLeft(), m_temperature);
    painter.drawImage(m_timeRect.topLeft(), m_time);
    painter.drawImage(m_plotRect.topLeft(), m_plot);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so this frame
    // lies just outside the plot and covers none of it.
    painter.drawRect(m_plotRect.adjusted(-1, -1, 0, 0));
}
