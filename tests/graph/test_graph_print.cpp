// The graph print: its page layout, header block, axes, time labels, curves
// and statistics table, checked on a recording canvas (every character 60
// twips wide and 120 high, so h = z = 90 and hv = zv = 180, about a 9-point
// font), and its PDF read back.

#include "canvas/document_output.h"
#include "canvas/painter_canvas.h"
#include "canvas/recording_canvas.h"
#include "core/error.h"
#include "core/message_numbers.h"
#include "graph/graph_print.h"
#include "graph/graph_session.h"
#include "services/bgr_color.h"
#include "support/pdf_tools.h"
#include "tests/graph/graph_samples.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kind = DrawCall::Kind;

// A4 landscape with margins of 1100 twips, as the graph opens by default.
constexpr double kMargin = 1100;
const GridMeasure kGrid { 9, 14000 };
constexpr double kCharWidth = 60, kLineHeight = 120;
constexpr double h = 90, hv = 180, z = 90, zv = 180, digit = 60;

// Values climb in 40 steps and start again, so the range does not depend on n: from 20 with the
// default step they stay between 20.0 and 23.9.
Samples Ramp(int n, double from, double step = 0.1)
{
    Samples samples;
    for (int i = 0; i < n; ++i)
        samples.push_back(from + step * (i % 40));
    return samples;
}

// A data set as the window shows it after a redraw.
struct Printed : OpenedGraph {
    // OpenedGraph opens the session first, then the print preparation runs on it, so document()
    // and paint() work on a prepared session. A test that changes the session afterwards must call
    // PrepareGraphForPrint again.
    explicit Printed(LoggedDataSet set)
        : OpenedGraph(std::move(set))
    {
        PrepareGraphForPrint(session);
    }

    // Builds a new document from the session's current state on each call. The constructor throws
    // AppError when there is too little to print, which the refusal test relies on.
    GraphPrintDocument document(GridMeasure grid = kGrid) const { return GraphPrintDocument(session, grid); }

    // The document comes first because the canvas takes its size from the document's page layout.
    // The canvas is returned by value, so the recorded calls remain usable when the Printed object
    // was a temporary.
    RecordingCanvas paint() const
    {
        const GraphPrintDocument print = document();
        RecordingCanvas canvas(PaperSizeTwips(print.pageLayout()), kCharWidth, kLineHeight);
        print.paintPage(0, canvas);
        return canvas;
    }
};

// Matches the whole text, leading and trailing spaces included, and returns the first call in
// drawing order or nullptr. The result points into the canvas's list, so the canvas must be kept
// in a variable for as long as the pointer is used.
const DrawCall *TextCall(const RecordingCanvas &canvas, const QString &text)
{
    const QList<DrawCall> &calls = canvas.calls();
    const auto found = std::find_if(calls.begin(), calls.end(),
        [&](const DrawCall &call) { return call.kind == Kind::Text && call.text == text; });
    return found == calls.end() ? nullptr : &*found;
}

// Compares the pen colour, not the fill, and keeps the drawing order. The BGR constant goes
// through ColorFromBgr first, because the recorded pens hold converted colours.
QList<DrawCall> CallsInColor(const RecordingCanvas &canvas, Kind kind, int32_t bgr)
{
    QList<DrawCall> matching;
    for (const DrawCall &call : canvas.callsOf(kind)) {
        if (call.pen.color == ColorFromBgr(bgr))
            matching.append(call);
    }
    return matching;
}

} // namespace

// With h = 90 the plot gives up 24.5 h = 2205 twips of the width between the margins. On A4
// landscape, about 16838 twips wide, that leaves 14638 − 2205 = 12433. Its top lies five text rows
// below the margin, at 1100 + 900 = 2000.
TEST(GraphPrint, GraphRectangleFromThePageAndTheFont)
{
    const Printed p(GraphSamples(Ramp(50, 20), Ramp(50, 15)));
    const GraphPrintDocument print = p.document();
    const QSizeF paper = PaperSizeTwips(print.pageLayout());
    ASSERT_GT(paper.width(), paper.height()) << "landscape";
    RecordingCanvas canvas(paper, kCharWidth, kLineHeight);
    const GraphPrintLayout layout = print.layoutOn(canvas);

    const double W = paper.width() - 2 * kMargin;
    EXPECT_EQ(layout.top0, kMargin);
    EXPECT_EQ(layout.plot.top(), kMargin + 5 * zv);
    // The width is a whole number of twips and is compared exactly. The left and bottom edges get
    // a tolerance of 0.5, the most that rounding to a whole twip can move them.
    EXPECT_EQ(layout.plot.width(), std::round(W - 24.5 * h));
    EXPECT_NEAR(layout.plot.left(), kMargin + (W - layout.plot.width()) / 2 - 6.125 * h, 0.5);
    // Below the graph: three rows of time labels and six of the table.
    EXPECT_NEAR(layout.plot.bottom(), paper.height() - kMargin - 6 * zv - 3 * hv, 0.5);
}

// The limit is tested on both sides: 20 characters are printed whole, while 21 become the first 20
// followed by three dots.
TEST(GraphPrint, HeaderBlockShortensLongTextsAfterTwentyCharacters)
{
    LoggedDataSet set = GraphSamples(Ramp(50, 20), Ramp(50, 15));
    set.Header.LogName = QStringLiteral("12345678901234567890"); // 20: whole
    // These 24 characters take three bytes each in UTF-8, so the expected cut after the twentieth
    // shows that characters are counted, not bytes.
    set.Header.Worker = QStringLiteral("作業者の名前はとても長くて二十文字を超えています"); // more than 20
    set.Header.Comment = QStringLiteral("123456789012345678901"); // 21
    set.Header.ReadTime = GraphStart(12);
    const RecordingCanvas canvas = Printed(std::move(set)).paint();

    const double left = kMargin + 4 * z;
    const double top0 = kMargin;
    struct Row {
        QString text;
        QPointF at;
    };
    // The second column starts one z left of the middle of (width − margin), at about (16838 −
    // 1100) / 2 − 90 = 7779 twips on A4 landscape.
    const double second = (canvas.size().width() - kMargin) / 2 - z;
    // The end time follows from the samples: 50 of them one minute apart from 10:00:00 end 49
    // minutes later, at 10:49:00. The second column starts one row below the file name.
    const Row rows[] = {
        { QStringLiteral("ファイル名：12345678901234567890"), { left, top0 } },
        { QStringLiteral("日 時 ： 2010/05/01 12:00:00"), { left, top0 + 2 * zv } },
        { QStringLiteral("作 業 者 ： 作業者の名前はとても長くて二十文字を超え..."),
            { left, top0 + 3 * zv } },
        { QStringLiteral("コメント ： 12345678901234567890..."), { left, top0 + 4 * zv } },
        { QStringLiteral("収録開始日時 ： 2010/05/01 10:00:00"), { second, top0 + zv } },
        { QStringLiteral("収録終了日時 ： 2010/05/01 10:49:00"), { second, top0 + 2 * zv } },
        { QStringLiteral("収録ｲﾝﾀｰﾊﾞﾙ ： 1分"), { second, top0 + 3 * zv } },
        { QStringLiteral("ﾃﾞｰﾀ数 ： 50"), { second, top0 + 4 * zv } },
    };
    for (const Row &row : rows) {
        const DrawCall *call = TextCall(canvas, row.text);
        // Fatal, since the next line dereferences the pointer.
        ASSERT_TRUE(call) << row.text.toStdString();
        EXPECT_EQ(call->from, row.at) << row.text.toStdString();
    }
}

TEST(GraphPrint, ValueAxesBesideTheGraphAndTheDifferenceSetApart)
{
    const RecordingCanvas canvas = Printed(GraphSamples(Ramp(50, 20), Ramp(50, 15))).paint();
    const DrawCall *ch1 = TextCall(canvas, QStringLiteral("  CH1 "));
    const DrawCall *ch2 = TextCall(canvas, QStringLiteral("  CH2 "));
    // TextCall returns the first match, so the title of the difference axis has to be drawn before
    // any other 差分 on the page for the position below to hold.
    const DrawCall *diff = TextCall(canvas, QStringLiteral("差分"));
    ASSERT_TRUE(ch1 && ch2 && diff);
    // The tests take the first outlined rectangle as the graph's frame. Drawing another outline
    // before it would break each position measured from plot.
    const DrawCall frame = canvas.callsOf(Kind::OutlineRect).first();
    const QRectF plot = frame.area;
    // In numbers, CH1's title starts 630 twips left of the plot and 630 above it. CH2's starts
    // 11.25 right of the plot, and the difference's another 540 further.
    EXPECT_EQ(ch1->from, QPointF(plot.left() - 7 * h, plot.top() - 3.5 * hv));
    EXPECT_EQ(ch2->from.x(), plot.right() + h / 8);
    EXPECT_EQ(diff->from.x(), plot.right() + h / 8 + 6 * h);
    // The difference's column is ruled from the top of the graph to its bottom.
    const QList<DrawCall> lines = canvas.callsOf(Kind::Line);
    // The ends are compared in order, so the same rule drawn from bottom to top would not match.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const DrawCall &line) {
        return line.pen.style == LineStyle::Solid && line.from == QPointF(diff->from.x(), plot.top())
            && line.to == QPointF(diff->from.x(), plot.bottom());
    }));
}

TEST(GraphPrint, MarkersFilledInTheCurveColourUpToAHundredAndOneSamples)
{
    // The limit counts samples: 101 still get a marker each, 102 get none.
    for (const auto &[samples, marked] : { std::pair { 101, true }, std::pair { 102, false } }) {
        LoggedDataSet set = GraphSamples(Ramp(samples, 20), Ramp(samples, 15));
        // CH1 alone remains, so the number of blue circles can be compared directly with the
        // number of samples.
        set.Graph.ShowCh2 = set.Graph.ShowDiff = 0;
        const RecordingCanvas canvas = Printed(std::move(set)).paint();
        const QList<DrawCall> circles = CallsInColor(canvas, Kind::Circle, kColorBlue);
        if (!marked) {
            EXPECT_TRUE(circles.isEmpty()) << samples;
            continue;
        }
        ASSERT_EQ(circles.size(), samples);
        for (const DrawCall &circle : circles) {
            EXPECT_EQ(circle.size, 30);
            EXPECT_EQ(circle.fill, ColorFromBgr(kColorBlue));
        }
        // Lines of 0.1 mm in the curve's colour.
        const QList<DrawCall> lines = CallsInColor(canvas, Kind::Line, kColorBlue);
        ASSERT_FALSE(lines.isEmpty());
        // An inch has 1440 twips and 254 tenths of a millimetre, so 0.1 mm is about 5.67 twips.
        EXPECT_NEAR(lines.first().pen.width, 1440 / 254.0, 1e-9);
    }
}

TEST(GraphPrint, CurveShownAfterOpeningIsScaledToItsAxis)
{
    // CH2 hidden at opening and shown afterwards: its axis is not printed, but
    // its curve keeps its values instead of lying on the top edge.
    LoggedDataSet set = GraphSamples(Ramp(150, 20), Ramp(150, 15));
    // Set before the session opens, because opening records which channels were shown at that
    // moment, and that record differs from the current choice later in this test.
    set.Graph.ShowCh2 = 0;
    Printed p(std::move(set));
    p.session.setShown(GraphChannel::Ch2, true);
    // The constructor prepared the graph while CH2 was still hidden, so the preparation has to run
    // again to take in the newly shown curve.
    PrepareGraphForPrint(p.session);
    const RecordingCanvas canvas = p.paint();
    EXPECT_FALSE(TextCall(canvas, QStringLiteral("  CH2 ")));
    const QRectF plot = canvas.callsOf(Kind::OutlineRect).first().area;
    const QList<DrawCall> lines = CallsInColor(canvas, Kind::Line, kColorGreen);
    ASSERT_FALSE(lines.isEmpty());
    // The comparisons are strict: a curve flattened onto the top or bottom edge has no line end
    // between them and fails here.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
        [&](const DrawCall &line) { return line.to.y() > plot.top() && line.to.y() < plot.bottom(); }));
}

TEST(GraphPrint, TimeLabelsFallOnWholeMinutesWithTheStartInParentheses)
{
    // "1分" from 10:00:30: the start is not on a whole minute.
    const Printed p(GraphSamples(Ramp(30, 20), Ramp(30, 15), QStringLiteral("1分"), GraphStart(10, 0, 30)));
    const RecordingCanvas canvas = p.paint();
    const QRectF plot = canvas.callsOf(Kind::OutlineRect).first().area;
    const DrawCall *date = TextCall(canvas, QStringLiteral("(10-05-01)"));
    const DrawCall *start = TextCall(canvas, QStringLiteral("(10:00:30)"));
    ASSERT_TRUE(date && start);
    // The label has ten characters with its parentheses, 10 × 60 = 600 twips, so starting 5 digits
    // (300) to the left centres it on the plot's edge.
    EXPECT_EQ(start->from.x(), plot.left() - 5 * digit);
    EXPECT_EQ(date->from.y(), plot.bottom() + hv / 4);
    EXPECT_EQ(start->from.y(), plot.bottom() + hv);
    // The ticks every 3 samples: sample 4 is at 10:03:00, sample 7 at 10:06:00.
    EXPECT_TRUE(TextCall(canvas, QStringLiteral("10:03:00")));
    EXPECT_TRUE(TextCall(canvas, QStringLiteral("10:06:00")));
    // 10:03:30 is sample 4 counted straight from the start, 10:00:30 plus three minutes. Finding
    // it would mean the label had not been moved to the whole minute.
    EXPECT_FALSE(TextCall(canvas, QStringLiteral("10:03:30")));
    // The stored end, 10:29:30, is not the last whole-minute sample time: in parentheses.
    const DrawCall *end = TextCall(canvas, QStringLiteral("(10:29:30)"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->from.x(), plot.right() - 5 * digit);
}

TEST(GraphPrint, TickLabelsCloserThanEightHAreLeftOutButEveryTickIsDrawn)
{
    // Margins that leave a graph 6001 twips wide: 11 samples give ten ticks
    // 600 twips apart, nearer than 8 h (720), so every other label is left out.
    LoggedDataSet set = GraphSamples(Ramp(11, 20), Ramp(11, 15));
    set.Graph.PaperSize = 9;
    set.Graph.Orientation = 1;
    // 16838 − 2 × 4316 leaves 8206 twips, and taking off 24.5 h = 2205 gives the 6001 for the
    // graph.
    set.Graph.MarginLeft = set.Graph.MarginRight = 4316;
    const Printed p(std::move(set));
    const RecordingCanvas canvas = p.paint();
    const QRectF plot = canvas.callsOf(Kind::OutlineRect).first().area;
    int ticks = 0;
    for (const DrawCall &line : canvas.callsOf(Kind::Line)) {
        // A tick is a dotted line with equal x at both ends, which leaves the horizontal lines out
        // of the count.
        if (line.pen.style == LineStyle::Dotted && line.from.x() == line.to.x())
            ++ticks;
    }
    EXPECT_EQ(ticks, 10);
    QList<double> starts;
    for (const DrawCall &text : canvas.callsOf(Kind::Text)) {
        // The y position selects the row of times and leaves out the dates above it. All eleven
        // samples lie between 10:00 and 10:10, so the prefix fits each time.
        if (text.from.y() == plot.bottom() + hv && text.text.startsWith(QStringLiteral("10:")))
            starts.append(text.from.x());
    }
    // Sorting by x makes the comparison of neighbours independent of the order in which the end
    // labels and the tick labels are drawn.
    std::sort(starts.begin(), starts.end());
    // The two ends and ticks 2, 4, 6 and 8 (1, 9 and 10 lie within 10 digits of the ends).
    ASSERT_EQ(starts.size(), 6);
    // The loop stops before the last label, so the gap to the end label is not compared. Labels on
    // every other tick are 2 × 600 = 1200 twips apart, against the limit of 720.
    for (qsizetype i = 1; i + 1 < starts.size(); ++i)
        EXPECT_GT(starts[i] - starts[i - 1], 8 * h) << i;
}

TEST(GraphPrint, FontShrinksOnlyWhenTimeLabelsCrowdTheTicks)
{
    // With h = 150 a label is 8 × 150 / 1.5 = 800 wide and 12.25 h is 1837.5. Crowded case: (5000
    // − 1837.5) / 11 = 287.5, rounded to 288, so 9 points shrink to 3.24. First case: 12162.5 × 10
    // / 100 rounds to 1216, enough for 9 points. A spacing of exactly 800 does not shrink the
    // font, and a table size below 9 lowers the result even with room to spare.
    struct Case {
        const char *what;
        double h, width;
        int32_t timeStep, span;
        double tableSize, points;
    };
    // spacing = nearest((width − 12.25 h) × step / span); a label is 8 h / 1.5 wide.
    const Case cases[] = {
        { "room enough, large table", 150, 14000, 10, 100, 14, 9 },
        { "room enough, small table", 150, 14000, 10, 100, 6.5, 6.5 },
        { "crowded: 288 of 800", 150, 5000, 1, 11, 14, 9 * 288 / 800.0 },
        { "exactly a label apart", 150, 1837.5 + 800, 1, 1, 14, 9 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(GraphPrintPointSize(c.h, c.width, c.timeStep, c.span, c.tableSize), c.points)
            << c.what;
}

TEST(GraphPrint, SmallPaperPrintsInASmallerFont)
{
    // A5 portrait with the default margins of 900: ticks too close for 9 points.
    LoggedDataSet set = GraphSamples(Ramp(12, 20), Ramp(12, 15));
    set.Graph.PaperSize = 11;
    set.Graph.Orientation = 0;
    const Printed p(std::move(set));
    const GraphPrintDocument print = p.document();
    constexpr double kDotsPerInch = 600;
    // A real painter is needed because the recording canvas gives characters a fixed size whatever
    // the font. The image can stay tiny: nothing is painted on it, it only supplies font metrics
    // at 600 dpi, and the paper size is passed to the canvas separately.
    QImage image(100, 100, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
    QPainter painter(&image);
    PainterCanvas canvas(painter, PaperSizeTwips(print.pageLayout()), kDotsPerInch / kTwipsPerInch);
    const GraphPrintLayout small = print.layoutOn(canvas);
    // Measured on the same canvas as the layout, so the resolution is equal and the font accounts
    // for the difference.
    const GraphTextMetrics nine = MeasureGraphText(canvas);
    EXPECT_LT(small.pointSize, 9);
    EXPECT_LT(small.text.H_MOJI1X, nine.H_MOJI1X);
}

TEST(GraphPrint, StatisticsTableRowsFollowTheShownChannels)
{
    // CH1 averages 56 / 3 = 18.67, printed as 18.7. CH2 − CH1 gives −5, −15 and 12, so the
    // difference's largest value is 12.0; the other direction would give 15.0.
    LoggedDataSet set = GraphSamples(Samples { 20.0, 31.0, 5.0 }, Samples { 15.0, 16.0, 17.0 });
    set.Graph.ShowCh2 = 0;
    set.Graph.DiffDirection = 1;
    set.Graph.Ch1Note = QStringLiteral("炉の入口");
    const QStringList texts = Printed(std::move(set)).paint().texts();
    for (const char *heading : { "CH", "警報値 / 数", "最大値", "最小値", "平均値", "積算値", "備考欄" })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(heading))) << heading;
    // CH1: one sample above 30 and one below 10.
    for (const char *cell : { "CH1", "30 / 1", "10 / 1", "31.0", "5.0", "18.7", "炉の入口" })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(cell))) << cell;
    // CH2 hidden: its row holds only its name.
    EXPECT_TRUE(texts.contains(QStringLiteral("CH2")));
    // 17.0 is CH2's largest value, so finding it would mean that the hidden channel's row had been
    // filled in.
    EXPECT_FALSE(texts.contains(QStringLiteral("17.0")));
    // The difference, CH2 − CH1 in direction 1, named on two lines.
    EXPECT_TRUE(texts.contains(QStringLiteral("差分")));
    EXPECT_TRUE(texts.contains(QStringLiteral("CH2-CH1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12.0")));
}

TEST(GraphPrint, RefusesASingleShownSampleAndAnEmptySet)
{
    const Printed single(GraphSamples(Samples { 20.0 }, Samples { 15.0 }));
    LoggedDataSet empty;
    empty.reset();
    const Printed none(std::move(empty));
    // Returns the number of the error thrown while the document is built, or 0 if none is, which
    // matches neither expected number. Both sets are opened and prepared beforehand, so the
    // refusal comes from the document and not from the preparation.
    const auto refusal = [](const Printed &p) {
        try {
            p.document();
        } catch (const AppError &error) {
            return error.number();
        }
        return 0;
    };
    EXPECT_EQ(refusal(single), MessageNumber::GraphTooFewSamples);
    EXPECT_EQ(refusal(none), 1100);
}

TEST(GraphPrint, PdfReadsBackOnALandscapePage)
{
    // The PDF is read back with external tools, so a machine without them skips the test instead
    // of failing it.
    if (!HavePdfTools())
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    LoggedDataSet set = GraphSamples(Ramp(120, 20), Ramp(120, 15));
    set.Header.Comment = QStringLiteral("焼成炉 A");
    const Printed p(std::move(set));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("graph.pdf"));
    WritePdf(p.document(), pdf);

    EXPECT_EQ(PdfInfoField(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    // A4 is 297 × 210 mm, which is 842 × 595 points when rounded. Only the start is compared
    // because pdfinfo adds the unit after it, and a missing field becomes an empty string that
    // fails the check.
    EXPECT_TRUE(PdfInfoField(pdf, QStringLiteral("Page size"))
                    .value_or(QString())
                    .startsWith(QStringLiteral("842 x 595")));
    const QString text = PdfText(pdf).value_or(QString());
    for (const char *expected : { "ファイル名：Log_05011000", "コメント ： 焼成炉 A", "収録ｲﾝﾀｰﾊﾞﾙ ： 1分",
             "ﾃﾞｰﾀ数 ： 120", "CH1", "差分", "10-05-01", "10:00:00", "11:59:00", "警報値 / 数", "CH1-CH2" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST(GraphPrint, ThePaperChosenInThePageSetUpIsThePaperPrintedOn)
{
    // A custom size has no paper code. The settings store a code and fall back to A4, while the
    // session keeps the chosen size itself, so the document still prints on 100 × 150 mm.
    const QPageSize uncoded(QSizeF(100, 150), QPageSize::Millimeter, QStringLiteral("100 x 150"));
    const std::pair<QPageSize, int32_t> papers[] = {
        { QPageSize(QPageSize::A4), PaperSizeCode::A4 }, { QPageSize(QPageSize::JisB6), PaperSizeCode::B6 },
        { QPageSize(QPageSize::Postcard), PaperSizeCode::Postcard },
        { uncoded, PaperSizeCode::A4 }, // the settings cannot keep it
    };
    for (const auto &[paper, code] : papers) {
        SCOPED_TRACE(paper.name().toStdString());
        OpenedGraph graph(ConstantSamples(10));
        graph.session.setPageSetup(
            FromPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(20, 20, 20, 20))));
        EXPECT_EQ(graph.data.Graph.PaperSize, code);
        // The graph is not prepared for printing here, because only the page layout is read.
        const GraphPrintDocument document(graph.session, { 9, 100 });
        // Compares the sizes and ignores the names, which suits the custom paper.
        EXPECT_TRUE(document.pageLayout().pageSize().isEquivalentTo(paper));
    }
}
