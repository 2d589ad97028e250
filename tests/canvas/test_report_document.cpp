// The banded report layer on a recording canvas: pagination with the column
// heading on every page, the ruled cells, and how texts fit their controls.
#include "canvas/recording_canvas.h"
#include "canvas/report_document.h"

#include <QPageSize>

#include <gtest/gtest.h>

namespace {

// Fixed metrics in twips: every character 100 wide, lines 200 high.
RecordingCanvas PaperCanvas(const PagedDocument &document)
{
    // The canvas takes its size from the document's own page layout, so recorded positions refer
    // to the same paper the document was paginated for.
    return RecordingCanvas(PaperSizeTwips(document.pageLayout()), 100, 200);
}

// Rows "1", "2", ... under a report header of a given height.
class NumberedList : public ReportDefinition
{
public:
    NumberedList(int rows, double headerHeight)
        : m_rows(rows)
        , m_headerHeight(headerHeight)
    {
    }

    // A4 portrait with 1 cm margins: 15704 twips of printable height.
    QPageLayout pageLayout() const override
    {
        // A margin of 28.35 points is 567 twips, at 20 twips to the point; the A4 height of 16838
        // less 2 × 567 gives the 15704.
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(28.35, 28.35, 28.35, 28.35), QPageLayout::Point);
    }
    QString title() const override { return QStringLiteral("list"); }
    ReportSection reportHeader() override
    {
        ReportSection header;
        // The only control starts at 0, and a section is as high as the lowest bottom edge of its
        // controls, so m_headerHeight becomes the height of the whole header.
        header.add(
            { QStringLiteral("fldTitle"), QRectF(0, 0, 4000, m_headerHeight), QStringLiteral("HEADER") });
        return header;
    }
    QList<ReportColumn> columns() const override
    {
        // The second column starts at 850, where the first one ends. Neither heading reads as a
        // number, which lets the page test tell them from the row numbers.
        return { { QStringLiteral("No"), QStringLiteral("No"), 0, 850, Qt::AlignRight },
            { QStringLiteral("Value"), QStringLiteral("Value"), 850, 2000, Qt::AlignLeft } };
    }
    bool fetchRow(QStringList &texts) override
    {
        // The count never goes back, so a list can be read through only once and each test builds
        // its own. With 0 rows the first call already returns false and leaves texts as it was.
        if (m_fetched == m_rows)
            return false;
        ++m_fetched;
        texts = { QString::number(m_fetched), QStringLiteral("v") };
        return true;
    }

private:
    int m_rows;
    double m_headerHeight;
    int m_fetched = 0;
};

} // namespace

TEST(ReportDocument, BreaksPagesAndRepeatsTheColumnHeading)
{
    NumberedList list(100, 4000);
    const ReportDocument document(list);
    // Later pages: (15704 − 283) / 283 = 54 rows; the first also holds the 4000-twip header: 40.
    ASSERT_EQ(document.pageCount(), 3);
    // The first page has 15704 − 4000 − 283 = 11421 twips for rows, which is 40 whole rows of 283.
    // Together with the 54 of the second page that places 94, so 6 remain.
    EXPECT_EQ(document.rowsOnPage(0), 40);
    EXPECT_EQ(document.rowsOnPage(1), 54);
    EXPECT_EQ(document.rowsOnPage(2), 6);

    // Collected across the pages, so the comparison at the end catches a row that is lost, doubled
    // or out of order at a page break.
    QStringList listedNumbers;
    for (int page = 0; page < document.pageCount(); ++page) {
        // A new canvas for each page keeps texts of the page before out of the counts below.
        RecordingCanvas canvas = PaperCanvas(document);
        document.paintPage(page, canvas);
        const QStringList texts = canvas.texts();
        EXPECT_EQ(texts.contains(QStringLiteral("HEADER")), page == 0) << "page " << page;
        EXPECT_EQ(texts.count(QStringLiteral("No")), 1) << "page " << page;
        EXPECT_EQ(texts.count(QStringLiteral("Value")), 1) << "page " << page;
        const QList<DrawCall> drawn = canvas.callsOf(DrawCall::Kind::Text);
        for (const DrawCall &text : drawn) {
            // Only the row numbers parse as integers; "HEADER", the two headings and the "v" cells
            // fail toInt and are left out of the list.
            bool isNumber = false;
            text.text.toInt(&isNumber);
            if (isNumber)
                listedNumbers.append(text.text);
            // Nothing reaches into the bottom margin.
            EXPECT_LE(text.from.y() + 200, PaperSizeTwips(document.pageLayout()).height() - 567);
        }
    }
    QStringList expected;
    for (int no = 1; no <= 100; ++no)
        expected.append(QString::number(no));
    EXPECT_EQ(listedNumbers, expected);
}

TEST(ReportDocument, AnEmptyListStillHasItsHeaderPage)
{
    NumberedList list(0, 4000);
    const ReportDocument document(list);
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_EQ(document.rowCount(), 0);
    EXPECT_EQ(document.reportHeader().text(QStringLiteral("fldTitle")), QStringLiteral("HEADER"));
}

TEST(ReportSection, FramesRuledControlsAndAlignsTheirTexts)
{
    ReportSection section;
    section.add({ QStringLiteral("fldRight"), QRectF(0, 0, 1000, 283), QStringLiteral("12"),
        Qt::AlignRight | Qt::AlignVCenter });
    section.add({ QStringLiteral("fldCentre"), QRectF(1000, 0, 1000, 283), QStringLiteral("ab"),
        Qt::AlignHCenter | Qt::AlignVCenter });
    section.add({ QStringLiteral("fldLoose"), QRectF(0, 500, 3000, 283), QStringLiteral("x"),
        Qt::AlignLeft | Qt::AlignVCenter, false });
    // The lowest bottom edge counts, 500 + 283, with the gap between the two rows included.
    EXPECT_DOUBLE_EQ(section.height(), 783);

    RecordingCanvas canvas(QSizeF(5000, 5000), 100, 200);
    section.paint(canvas, QPointF(10, 20));
    const QList<DrawCall> frames = canvas.callsOf(DrawCall::Kind::OutlineRect);
    // Three controls give two frames, because the trailing false in fldLoose turns its ruling off.
    // Each frame is the control's rectangle moved by the paint origin.
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].area, QRectF(10, 20, 1000, 283));
    const QList<DrawCall> texts = canvas.callsOf(DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 3);
    // 45 twips of padding inside the frame; a line centred in the 283-twip row.
    EXPECT_DOUBLE_EQ(texts[0].from.x(), 10 + 1000 - 45 - 200);
    EXPECT_DOUBLE_EQ(texts[0].from.y(), 20 + (283 - 200) / 2.0);
    // Two characters are 200 wide, which leaves 400 on either side and a start at 1410. Equal
    // padding left and right does not shift a centred text.
    EXPECT_DOUBLE_EQ(texts[1].from.x(), 10 + 1000 + (1000 - 200) / 2.0);
    // A control without a frame still keeps the 45 twips of padding.
    EXPECT_DOUBLE_EQ(texts[2].from.x(), 10 + 45);
}

TEST(ReportSection, TextsWiderThanTheirControlWrapAndEndInAnEllipsis)
{
    struct Case {
        QString text;
        double width;
        int maxLines;
        QStringList lines;
    };
    // A width of 500 holds five characters. Only the last permitted line is shortened, and only
    // when text is left over: "fghijklm" becomes "fg...", two characters plus three dots, while
    // "fgh" fits as it is. At a width of 100 the result "a..." is wider than the control.
    const Case cases[] = {
        { QStringLiteral("abc"), 300, 1, { QStringLiteral("abc") } },
        { QStringLiteral("abcdefgh"), 500, 1, { QStringLiteral("ab...") } },
        { QStringLiteral("abcdefgh"), 500, 2, { QStringLiteral("abcde"), QStringLiteral("fgh") } },
        { QStringLiteral("abcdefghijklm"), 500, 2, { QStringLiteral("abcde"), QStringLiteral("fg...") } },
        // Never less than one character, however narrow.
        { QStringLiteral("abcdef"), 100, 1, { QStringLiteral("a...") } },
    };
    const RecordingCanvas canvas(QSizeF(1000, 1000), 100, 200);
    for (const Case &c : cases)
        EXPECT_EQ(FitTextLines(canvas, c.text, c.width, c.maxLines), c.lines) << c.text.toStdString();
}

TEST(ReportSection, ATallControlHoldsAsManyLinesAsFit)
{
    ReportSection section;
    // 708 twips less 2 × 20 of padding: three lines of 200.
    section.add({ QStringLiteral("fldComment"), QRectF(0, 0, 590, 708),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz"), Qt::AlignLeft | Qt::AlignTop });
    RecordingCanvas canvas(QSizeF(5000, 5000), 100, 200);
    section.paint(canvas, QPointF());
    // The width of 590 less 2 × 45 of padding leaves 500, so five characters to a line. The third
    // line is the last that fits and gives up three characters for the dots.
    EXPECT_EQ(canvas.texts(),
        (QStringList { QStringLiteral("abcde"), QStringLiteral("fghij"), QStringLiteral("kl...") }));
}
