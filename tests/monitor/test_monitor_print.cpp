// The monitor graph print: its font rule, header block, frame, the graph drawn
// in the frame and the labels around it on a recording canvas (every
// character 100 twips wide and 200 high: cw = 100, ch = 200), and its PDF.

#include "monitor_samples.h"

#include "canvas/document_output.h"
#include "canvas/recording_canvas.h"
#include "core/error.h"
#include "monitor/monitor_print.h"
#include "services/bgr_color.h"
#include "support/pdf_tools.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kind = DrawCall::Kind;

constexpr double cw = 100, ch = 200;
constexpr double kMargin = 1440;
const DateTime kPrinted = *DateTime::fromParts(2024, 5, 2, 9, 30, 0);

class MonitorPrintTest : public ::testing::Test
{
protected:
    // The session as a run leaves it when it stops.
    RecordingCanvas paint(MonitorSession session)
    {
        session.findExtremePositions();
        const MonitorPrintDocument print(session.data(), settings, kPrinted);
        RecordingCanvas canvas(PaperSizeTwips(print.pageLayout()), cw, ch);
        print.paintPage(0, canvas);
        layout = print.layoutOn(canvas);
        return canvas;
    }

    const DrawCall *textCall(const RecordingCanvas &canvas, const QString &text) const
    {
        const QList<DrawCall> &calls = canvas.calls();
        const auto found = std::find_if(calls.begin(), calls.end(),
            [&](const DrawCall &call) { return call.kind == Kind::Text && call.text == text; });
        return found == calls.end() ? nullptr : &*found;
    }

    // The texts drawn at x, top to bottom.
    QStringList textsAt(const RecordingCanvas &canvas, double x) const
    {
        QList<DrawCall> calls;
        for (const DrawCall &call : canvas.callsOf(Kind::Text)) {
            if (call.from.x() == x)
                calls.append(call);
        }
        std::stable_sort(calls.begin(), calls.end(),
            [](const DrawCall &a, const DrawCall &b) { return a.from.y() < b.from.y(); });
        QStringList texts;
        for (const DrawCall &call : calls)
            texts.append(call.text);
        return texts;
    }

    MonitorGraphSettings settings;
    MonitorPrintLayout layout;
};

} // namespace

TEST(MonitorPrintFont, LargestSizeAtWhichNinetyMsFit)
{
    // "M" as wide as 10 twips per point.
    const auto widthOfM = [](int points) { return 10.0 * points; };
    const std::pair<double, int> cases[]
        = { { 1e6, 12 }, { 90 * 120, 12 }, { 90 * 120 - 1, 11 }, { 90 * 70, 7 }, { 90 * 70 - 1, 6 } };
    for (const auto &[width, points] : cases)
        EXPECT_EQ(MonitorPrintPointSize(widthOfM, width), points) << width;
}

TEST_F(MonitorPrintTest, HeaderBlockAndFrameOnALandscapePage)
{
    MonitorSession session = RisingSession(30);
    session.header().FileName = QStringLiteral("123456789012345"); // 15: whole
    session.header().Comment
        = QStringLiteral("炉の温度を三十分ごとに記録した試験の二回目です"); // more than 20
    const RecordingCanvas canvas = paint(session);
    const QSizeF paper = canvas.size();
    ASSERT_GT(paper.width(), paper.height()) << "landscape";

    const double L = kMargin + 4 * cw, T = kMargin;
    struct Row {
        QString text;
        QPointF at;
    };
    const Row rows[] = {
        { QStringLiteral("ファイル名：　　123456789012345"), { L, T } },
        { QStringLiteral("コメント：　　炉の温度を三十分ごとに記録した試験の二回..."), { L, T + 4 * ch } },
        { QStringLiteral("日　　時：　　2024/05/02 09:30:00"), { L + 30 * cw, T } },
        { QStringLiteral("開始時刻：　　2024/05/01 10:00:00"), { L + 30 * cw, T + ch } },
        { QStringLiteral("データ数：　　30"), { L + 30 * cw, T + 2 * ch } },
        { QStringLiteral("[℃]"), { L, T + 5.5 * ch } }, // clear of a label on the frame's top edge
    };
    for (const Row &row : rows) {
        const DrawCall *call = textCall(canvas, row.text);
        ASSERT_TRUE(call) << row.text.toStdString();
        EXPECT_EQ(call->from, row.at) << row.text.toStdString();
    }
    const QRectF frame(QPointF(L + 3 * cw, T + 7 * ch),
        QPointF(paper.width() - kMargin - 3 * cw, paper.height() - kMargin - 3 * ch));
    EXPECT_EQ(layout.frame, frame);
    EXPECT_EQ(canvas.callsOf(Kind::OutlineRect).last().area, frame);

    session.header().FileName = QStringLiteral("1234567890123456"); // 16: cut
    EXPECT_TRUE(textCall(paint(session), QStringLiteral("ファイル名：　　123456789012345...")));
}

TEST_F(MonitorPrintTest, GraphDrawnInTheFrameWithScreenStrokes)
{
    const RecordingCanvas canvas = paint(RisingSession(30, true));
    const QRectF frame = layout.frame;
    const QList<DrawCall> &calls = canvas.calls();
    // Drawing is clipped to the frame while the graph is drawn.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
        [&](const DrawCall &call) { return call.kind == Kind::Clip && call.area == frame; }));
    QList<DrawCall> ch1;
    for (const DrawCall &line : canvas.callsOf(Kind::Line)) {
        if (line.pen.color == ColorFromBgr(kColorBlue))
            ch1.append(line);
    }
    ASSERT_EQ(ch1.size(), 29);
    EXPECT_EQ(ch1.first().from.x(), frame.left());
    EXPECT_EQ(ch1.first().pen.width, 15); // one screen pixel
    for (const DrawCall &line : ch1)
        EXPECT_TRUE(frame.contains(line.from) && frame.contains(line.to));
    // Below 100 samples every point has its dot, four screen pixels wide.
    const QList<DrawCall> dots = canvas.callsOf(Kind::Dot);
    ASSERT_EQ(dots.size(), 60);
    EXPECT_EQ(dots.first().size, 60);
}

TEST_F(MonitorPrintTest, AutoRangeLabelsSitOnTheGraphsGridLines)
{
    // CH1 20.0 .. 22.9, CH2 15.0: a span of 79 units, grid every 8 units.
    const RecordingCanvas canvas = paint(RisingSession(30));
    const QRectF frame = layout.frame;
    const double x = frame.left() - 5 * cw;
    QList<double> gridYs;
    for (const DrawCall &line : canvas.callsOf(Kind::Line)) {
        // The graph draws the lowest lines on beyond the frame, where the clip hides them.
        if (line.pen.style == LineStyle::Dotted && line.from.y() == line.to.y()
            && line.from.y() <= frame.bottom())
            gridYs.append(line.from.y());
    }
    QList<double> labelYs;
    for (const DrawCall &call : canvas.callsOf(Kind::Text)) {
        if (call.from.x() == x)
            labelYs.append(call.from.y() + ch / 2);
    }
    std::sort(gridYs.begin(), gridYs.end());
    std::sort(labelYs.begin(), labelYs.end());
    ASSERT_FALSE(labelYs.isEmpty());
    EXPECT_EQ(labelYs, gridYs);
    const QStringList labels = textsAt(canvas, x);
    EXPECT_TRUE(labels.contains(QStringLiteral("19.4℃"))); // the centre: 150 + 88 / 2 units
    EXPECT_TRUE(labels.first().endsWith(QStringLiteral("℃")));

    // The first time label at the frame's left edge, 3 cw before it; the rest
    // every 3 samples.
    const DrawCall *start = textCall(canvas, QStringLiteral("10:00:00"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->from, QPointF(frame.left() - 3 * cw, frame.bottom() + 2 * ch));
    EXPECT_TRUE(textCall(canvas, QStringLiteral("24/05/01")));
    EXPECT_TRUE(textCall(canvas, QStringLiteral("10:00:03")));
    EXPECT_TRUE(textCall(canvas, QStringLiteral("10:00:27")));
}

TEST_F(MonitorPrintTest, FixedRangeCountsAndLabelsItsSamples)
{
    settings.AutoRange = false;
    settings.XStartNo = 1;
    settings.XEndNo = 100;
    settings.YTop = 35;
    settings.YBottom = 0;
    for (const auto &[kept, shown] : { std::pair { 40, 40 }, std::pair { 150, 100 } }) {
        const RecordingCanvas canvas = paint(RisingSession(kept));
        EXPECT_TRUE(textCall(canvas, QStringLiteral("データ数：　　%1").arg(shown))) << kept;
        const QStringList labels = textsAt(canvas, layout.frame.left() - 5 * cw);
        EXPECT_EQ(labels.first(), QStringLiteral("35.0℃"));
        EXPECT_EQ(labels.last(), QStringLiteral("3.0℃")); // every 4.0 °C
        // Time labels every 15 samples (a span of 99) while the samples exist.
        EXPECT_TRUE(textCall(canvas, QStringLiteral("10:00:15")));
        EXPECT_EQ(textCall(canvas, QStringLiteral("10:01:30")) != nullptr, kept >= 91) << kept;
    }
    // A range that starts later counts only the samples inside it.
    settings.XStartNo = 50;
    EXPECT_TRUE(textCall(paint(RisingSession(60)), QStringLiteral("データ数：　　11")));
}

TEST_F(MonitorPrintTest, RefusesAnEmptySet)
{
    const MonitorSession empty;
    try {
        MonitorPrintDocument print(empty.data(), settings, kPrinted);
        FAIL() << "an empty set printed";
    } catch (const AppError &error) {
        EXPECT_EQ(error.number(), 1100);
    }
}

TEST_F(MonitorPrintTest, PdfReadsBackOnALandscapePage)
{
    if (!HavePdfTools())
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    MonitorSession session = RisingSession(120, true);
    session.findExtremePositions();
    session.header().Comment = QStringLiteral("乾燥炉");
    const MonitorPrintDocument print(session.data(), settings, kPrinted);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("monitor.pdf"));
    WritePdf(print, pdf);
    EXPECT_EQ(PdfInfoField(pdf, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)"));
    const QString text = PdfText(pdf).value_or(QString());
    for (const char *expected :
        { "ファイル名：", "コメント：", "乾燥炉", "データ数：", "120", "[℃]", "24/05/01", "10:00:00", "℃" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}
