#include "graph/graph_page_setup.h"

#include <array>
#include <utility>

namespace {

constexpr double kLandscapeMargin = 1100;
constexpr double kPortraitMargin = 900;
constexpr double kTwipsPerPoint = 20;

constexpr std::array<std::pair<int32_t, QPageSize::PageSizeId>, 7> kPaperSizes { {
    { PaperSizeCode::Letter, QPageSize::Letter },
    { PaperSizeCode::Legal, QPageSize::Legal },
    { PaperSizeCode::A3, QPageSize::A3 },
    { PaperSizeCode::A4, QPageSize::A4 },
    { PaperSizeCode::A5, QPageSize::A5 },
    { PaperSizeCode::B4, QPageSize::JisB4 },
    { PaperSizeCode::B5, QPageSize::JisB5 },
} };

QPageSize::PageSizeId PageSizeOf(int32_t code)
{
    for (const auto &[known, id] : kPaperSizes) {
        if (known == code)
            return id;
    }
    return QPageSize::A4;
}

int32_t CodeOf(QPageSize::PageSizeId id)
{
    for (const auto &[code, known] : kPaperSizes) {
        if (known == id)
            return code;
    }
    return PaperSizeCode::A4;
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
    const bool stored = settings.PaperSize != 0;
    page.paperSize = stored ? settings.PaperSize : PaperSizeCode::A4;
    page.orientation = stored ? settings.Orientation : PageOrientation::Landscape;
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
    const QMarginsF margins(page.marginLeft / kTwipsPerPoint, page.marginTop / kTwipsPerPoint,
        page.marginRight / kTwipsPerPoint, page.marginBottom / kTwipsPerPoint);
    const auto orientation
        = page.orientation == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    return QPageLayout(QPageSize(PageSizeOf(page.paperSize)), orientation, margins, QPageLayout::Point);
}

GraphPageSetup FromPageLayout(const QPageLayout &layout)
{
    GraphPageSetup page;
    page.paperSize = CodeOf(layout.pageSize().id());
    page.orientation = layout.orientation() == QPageLayout::Portrait ? PageOrientation::Portrait
                                                                     : PageOrientation::Landscape;
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    page.marginTop = margins.top() * kTwipsPerPoint;
    page.marginBottom = margins.bottom() * kTwipsPerPoint;
    page.marginLeft = margins.left() * kTwipsPerPoint;
    page.marginRight = margins.right() * kTwipsPerPoint;
    return page;
}
