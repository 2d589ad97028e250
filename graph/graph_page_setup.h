#pragma once

// The page the graph prints on, as the graph settings keep it: the paper size
// code, the orientation and the four margins of the last page set-up.

#include "core/graph_settings.h"

#include <QPageLayout>

#include <cstdint>

namespace PaperSizeCode {
inline constexpr int32_t Letter = 1;
inline constexpr int32_t Legal = 5;
inline constexpr int32_t A3 = 8;
inline constexpr int32_t A4 = 9;
inline constexpr int32_t A5 = 11;
inline constexpr int32_t B4 = 12; // JIS
inline constexpr int32_t B5 = 13; // JIS
} // namespace PaperSizeCode

namespace PageOrientation {
inline constexpr int32_t Portrait = 0;
inline constexpr int32_t Landscape = 1;
} // namespace PageOrientation

struct GraphPageSetup {
    int32_t paperSize = PaperSizeCode::A4;
    int32_t orientation = PageOrientation::Landscape;
    // In twips.
    double marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;

    bool operator==(const GraphPageSetup &) const = default;
};

// The page at opening: A4 landscape unless a page set-up was stored, margins
// of 1100 twips (900 in portrait), and every stored margin that is neither
// empty nor 0.
GraphPageSetup InitialPageSetup(const GraphSettings &settings);
// Stores the page into the settings, as closing the window and the page
// set-up do.
void StorePageSetup(const GraphPageSetup &page, GraphSettings &settings);

// The same page as Qt's print system describes it, and back. Paper sizes
// without a code of their own become A4.
QPageLayout ToPageLayout(const GraphPageSetup &page);
GraphPageSetup FromPageLayout(const QPageLayout &layout);
