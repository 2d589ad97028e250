#include "canvas/canvas_region.h"
#include "canvas/painter_canvas.h"
#include "canvas/recording_canvas.h"

#include <QImage>
#include <QtTest>

namespace {

constexpr double kTwipsPerPixel = 15; // a 96-dpi surface

bool IsInk(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) != QColor(Qt::white);
}

} // namespace

class CanvasTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsLineRunsDotsAndTextsWithTheirPen()
    {
        RecordingCanvas canvas(QSizeF(100, 50));
        canvas.setPen({ Qt::red, 1, LineStyle::Dotted });
        canvas.moveTo({ 0, 0 });
        canvas.lineTo({ 10, 5 });
        canvas.lineTo({ 20, 5 });
        canvas.dot({ 20, 5 }, 4);
        canvas.text({ 3, 4 }, QStringLiteral("25℃"));

        const QList<DrawCall> lines = canvas.callsOf(DrawCall::Kind::Line);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].from, QPointF(10, 5));
        QCOMPARE(lines[1].to, QPointF(20, 5));
        QCOMPARE(lines[1].pen.style, LineStyle::Dotted);
        QCOMPARE(canvas.callsOf(DrawCall::Kind::Dot).front().size, 4.0);
        QCOMPARE(canvas.texts(), QStringList { QStringLiteral("25℃") });
        QCOMPARE(canvas.textWidth(QStringLiteral("25℃")), 24.0);
    }

    // A drawing in twips lands on the device pixels the scale gives, while
    // text keeps its point size instead of shrinking with the scale.
    void paintsTwipsOnPixelsAndKeepsFontSizes()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QFont font;
        font.setPointSizeF(20);
        double twipsHeight = 0;
        {
            QPainter painter(&image);
            PainterCanvas canvas(
                painter, QSizeF(200 * kTwipsPerPixel, 100 * kTwipsPerPixel), 1 / kTwipsPerPixel);
            canvas.setPen({ Qt::black, 0, LineStyle::Solid });
            canvas.moveTo({ 0, 50 * kTwipsPerPixel });
            canvas.lineTo({ 150 * kTwipsPerPixel, 50 * kTwipsPerPixel });
            canvas.lineTo({ 150 * kTwipsPerPixel, 90 * kTwipsPerPixel });
            canvas.setFont(font);
            twipsHeight = canvas.textHeight();
            canvas.text({ 160 * kTwipsPerPixel, 0 }, QStringLiteral("M"));
        }
        QVERIFY(IsInk(image, 75, 50));
        QVERIFY(IsInk(image, 150, 70));
        QVERIFY(!IsInk(image, 170, 50 + 30));
        // A 20-point font on a 96-dpi image is about 27 pixels high.
        QVERIFY(twipsHeight > 20 * kTwipsPerPixel);
        bool inkInText = false;
        for (int x = 160; x < 200 && !inkInText; ++x) {
            for (int y = 0; y < 30 && !inkInText; ++y)
                inkInText = IsInk(image, x, y);
        }
        QVERIFY(inkInText);
    }

    // The thinnest dotted line keeps dots of a screen pixel on a device of
    // many dots to the inch, where dots of one device pixel would look solid.
    // A drawing in a region lands offset by the region's corner, clipped to
    // it, its strokes and dots widened by the scale.
    void regionOffsetsClipsAndWidensStrokes()
    {
        using Kind = DrawCall::Kind;
        RecordingCanvas page(QSizeF(1000, 1000));
        const QRectF area(100, 200, 300, 400);
        {
            CanvasRegion region(page, area, kTwipsPerPixel);
            QCOMPARE(region.size(), area.size());
            region.setPen({ Qt::blue, 1, LineStyle::Solid });
            QCOMPARE(region.pen().width, 1.0);
            region.line({ 0, 0 }, { 10, 20 });
            region.dot({ 10, 20 }, 4);
            region.setClip(QRectF(-50, 350, 100, 100)); // partly outside the region
            region.clearClip();
        }
        const QList<DrawCall> line = page.callsOf(Kind::Line);
        QCOMPARE(line.size(), 1);
        QCOMPARE(line[0].from, QPointF(100, 200));
        QCOMPARE(line[0].to, QPointF(110, 220));
        QCOMPARE(line[0].pen.width, kTwipsPerPixel);
        QCOMPARE(page.callsOf(Kind::Dot).front().size, 4 * kTwipsPerPixel);
        const QList<DrawCall> clips = page.callsOf(Kind::Clip);
        QCOMPARE(clips.size(), 4);
        QCOMPARE(clips[0].area, area);
        QCOMPARE(clips[1].area, QRectF(100, 550, 50, 50));
        QCOMPARE(clips[2].area, area);
        QVERIFY2(clips[3].area.isEmpty(), "the page is left without a clip");
    }

    void dottedLinesStayDottedOnPaper()
    {
        constexpr double kDotsPerInch = 600;
        constexpr double kTwipsPerDot = 1440 / kDotsPerInch;
        QImage image(400, 10, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PainterCanvas canvas(painter, QSizeF(400 * kTwipsPerDot, 10 * kTwipsPerDot), 1 / kTwipsPerDot);
            canvas.setPen({ Qt::black, 0, LineStyle::Dotted });
            canvas.line({ 0, 5 * kTwipsPerDot }, { 400 * kTwipsPerDot, 5 * kTwipsPerDot });
        }
        int longestGap = 0, gap = 0, ink = 0;
        for (int x = 0; x < 400; ++x) {
            const bool inked = IsInk(image, x, 5);
            ink += inked;
            gap = inked ? 0 : gap + 1;
            longestGap = std::max(longestGap, gap);
        }
        QVERIFY(ink > 100);
        QVERIFY(longestGap >= 5); // a dot of a screen pixel is 6.25 dots here
    }
};

QTEST_MAIN(CanvasTest)
#include "test_canvas.moc"
