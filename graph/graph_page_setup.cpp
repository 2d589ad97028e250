/*
 * Carries the print page between three forms: the graph settings' codes and optional margins, the
 * GraphPageSetup in twips, and Qt's QPageLayout in points. At opening, InitialPageSetup fills the
 * middle form from the settings; ToPageLayout and FromPageLayout exchange it with Qt, and
 * StorePageSetup writes it back. Both directions of the paper lookup read one table, so a listed
 * paper comes back with the code it went out with.
 */
#include "graph/graph_page_setup.h"

#include <array>
#include <utility>

namespace {

constexpr double kLandscapeMargin = 1100;
constexpr double kPortraitMargin = 900;
// A point is 1/72 inch and a twip 1/1440 inch, so a margin of 1100 twips is 55 points.
constexpr double kTwipsPerPoint = 20;

// Each code and each Qt size must stand here once, because the first match wins in either
// direction. The B sizes map to Qt's JIS sizes, as its plain B4, B5 and B6 are the ISO ones.
constexpr std::pair<int32_t, QPageSize::PageSizeId> kPaperSizes[] {
    { PaperSizeCode::Letter, QPageSize::Letter },
    { PaperSizeCode::Tabloid, QPageSize::Tabloid },
    { PaperSizeCode::Ledger, QPageSize::Ledger },
    { PaperSizeCode::Legal, QPageSize::Legal },
    { PaperSizeCode::Statement, QPageSize::Statement },
    { PaperSizeCode::Executive, QPageSize::Executive },
    { PaperSizeCode::A3, QPageSize::A3 },
    { PaperSizeCode::A4, QPageSize::A4 },
    { PaperSizeCode::A5, QPageSize::A5 },
    { PaperSizeCode::B4, QPageSize::JisB4 },
    { PaperSizeCode::B5, QPageSize::JisB5 },
    { PaperSizeCode::Folio, QPageSize::Folio },
    { PaperSizeCode::Quarto, QPageSize::Quarto },
    { PaperSizeCode::Note, QPageSize::Note },
    { PaperSizeCode::Envelope10, QPageSize::Envelope10 },
    { PaperSizeCode::EnvelopeDL, QPageSize::EnvelopeDL },
    { PaperSizeCode::EnvelopeC5, QPageSize::EnvelopeC5 },
    { PaperSizeCode::EnvelopeC4, QPageSize::EnvelopeC4 },
    { PaperSizeCode::EnvelopeB5, QPageSize::EnvelopeB5 },
    { PaperSizeCode::EnvelopeMonarch, QPageSize::EnvelopeMonarch },
    { PaperSizeCode::Postcard, QPageSize::Postcard },
    { PaperSizeCode::A2, QPageSize::A2 },
    { PaperSizeCode::A6, QPageSize::A6 },
    { PaperSizeCode::B6, QPageSize::JisB6 },
};

QPageSize::PageSizeId PageSizeOf(int32_t code)
{
    for (const auto &[known, id] : kPaperSizes) {
        if (known == code)
            return id;
    }
    return QPageSize::A4;
}

// Unlike PageSizeOf, this reports a miss, so that FromPageLayout can tell a real A4 from a paper
// that has no code.
std::optional<int32_t> CodeOf(QPageSize::PageSizeId id)
{
    for (const auto &[code, known] : kPaperSizes) {
        if (known == id)
            return code;
    }
    return std::nullopt;
}

// A stored margin replaces the default unless it is empty or 0.
void TakeStored(const OptionalMargin &stored, double &margin)
{
    if (stored && *stored != 0)
        margin = *stored;
}

} // namespace

GraphPageSetup InitialPageSetup(const GraphSettings &settings)
{
    GraphPageSetup page;
    // A paper size of 0 means that no page was stored, and the stored orientation is then ignored
    // too. The stored margins below are still taken.
    const bool stored = settings.PaperSize != 0;
    page.paperSize = stored ? settings.PaperSize : PaperSizeCode::A4;
    page.orientation = stored ? settings.Orientation : PageOrientation::Landscape;
    // The default margin follows the orientation just chosen. Stored portrait with only a top
    // margin of 1200 gives 1200 at the top and 900 on the other three sides.
    const double margin = page.orientation != PageOrientation::Portrait ? kLandscapeMargin : kPortraitMargin;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = margin;
    TakeStored(settings.MarginTop, page.marginTop);
    TakeStored(settings.MarginBottom, page.marginBottom);
    TakeStored(settings.MarginLeft, page.marginLeft);
    TakeStored(settings.MarginRight, page.marginRight);
    return page;
}

void StorePageSetup(const GraphPageSetup &page, GraphSettings &settings)
{
    settings.PaperSize = page.paperSize;
    settings.Orientation = page.orientation;
    settings.MarginTop = page.marginTop;
    settings.MarginBottom = page.marginBottom;
    settings.MarginLeft = page.marginLeft;
    settings.MarginRight = page.marginRight;
}

QPageLayout ToPageLayout(const GraphPageSetup &page)
{
    // QMarginsF takes its values in the order left, top, right, bottom.
    const QMarginsF margins(page.marginLeft / kTwipsPerPoint, page.marginTop / kTwipsPerPoint,
        page.marginRight / kTwipsPerPoint, page.marginBottom / kTwipsPerPoint);
    const auto orientation
        = page.orientation == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    // The uncoded paper goes before the code, which is only the A4 substitute when FromPageLayout
    // has set both.
    const QPageSize paper = page.uncodedPaper.value_or(QPageSize(PageSizeOf(page.paperSize)));
    return QPageLayout(paper, orientation, margins, QPageLayout::Point);
}

GraphPageSetup FromPageLayout(const QPageLayout &layout)
{
    GraphPageSetup page;
    const std::optional<int32_t> code = CodeOf(layout.pageSize().id());
    page.paperSize = code.value_or(PaperSizeCode::A4);
    if (!code)
        page.uncodedPaper = layout.pageSize();
    page.orientation = layout.orientation() == QPageLayout::Portrait ? PageOrientation::Portrait
                                                                     : PageOrientation::Landscape;
    // Asking for points converts from whatever unit the layout uses, so the factor of 20 holds.
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    page.marginTop = margins.top() * kTwipsPerPoint;
    page.marginBottom = margins.bottom() * kTwipsPerPoint;
    page.marginLeft = margins.left() * kTwipsPerPoint;
    page.marginRight = margins.right() * kTwipsPerPoint;
    return page;
}
