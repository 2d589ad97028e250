#pragma once

// The page the graph prints on, as the graph settings keep it: the paper size
// code, the orientation and the four margins of the last page set-up.

#include "core/graph_settings.h"

#include <QPageLayout>

#include <cstdint>
#include <optional>

// The codes the graph settings keep a paper size in (the ones printers have
// long used for them).
namespace PaperSizeCode {
inline constexpr int32_t Letter = 1;
inline constexpr int32_t Tabloid = 3;
inline constexpr int32_t Ledger = 4;
inline constexpr int32_t Legal = 5;
inline constexpr int32_t Statement = 6;
inline constexpr int32_t Executive = 7;
inline constexpr int32_t A3 = 8;
inline constexpr int32_t A4 = 9;
inline constexpr int32_t A5 = 11;
inline constexpr int32_t B4 = 12; // JIS
inline constexpr int32_t B5 = 13; // JIS
inline constexpr int32_t Folio = 14;
inline constexpr int32_t Quarto = 15;
inline constexpr int32_t Note = 18;
inline constexpr int32_t Envelope10 = 20;
inline constexpr int32_t EnvelopeDL = 27;
inline constexpr int32_t EnvelopeC5 = 28;
inline constexpr int32_t EnvelopeC4 = 30;
inline constexpr int32_t EnvelopeB5 = 34;
inline constexpr int32_t EnvelopeMonarch = 37;
inline constexpr int32_t Postcard = 43; // Japanese
inline constexpr int32_t A2 = 66;
inline constexpr int32_t A6 = 70;
inline constexpr int32_t B6 = 88; // JIS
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
    // A paper chosen in the page set-up that has no code: this window prints
    // on it, the settings keep A4 for it.
    std::optional<QPageSize> uncodedPaper;

    bool operator==(const GraphPageSetup &) const = default;
};

// The page at opening: A4 landscape unless a page set-up was stored, margins
// of 1100 twips (900 in portrait), and every stored margin that is neither
// empty nor 0.
GraphPageSetup InitialPageSetup(const GraphSettings &settings);
// Stores the page into the settings, as closing the window and the page
// set-up do.
void StorePageSetup(const GraphPageSetup &page, GraphSettings &settings);

// The same page as Qt's print system describes it, and back. A paper size
// without a code is kept as the uncoded paper.
QPageLayout ToPageLayout(const GraphPageSetup &page);
GraphPageSetup FromPageLayout(const QPageLayout &layout);
