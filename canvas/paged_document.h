#pragma once

// A document of pages that the preview shows, the printer prints and the PDF
// writer writes: the list reports and the graph prints alike. A page is
// painted on a canvas in twips whose origin is the paper's top-left corner, so
// a document places its own margins and the devices print the full sheet.

#include "canvas/canvas.h"

#include <QPageLayout>
#include <QSizeF>
#include <QString>

inline constexpr double kTwipsPerInch = 1440;
inline constexpr double kTwipsPerPoint = 20;
inline constexpr double kTwipsPerCentimetre = 567;
// A pixel of a 96-dpi screen, for drawings measured on the screen.
inline constexpr double kTwipsPerScreenPixel = kTwipsPerInch / 96;

class PagedDocument
{
public:
    virtual ~PagedDocument() = default;

    // Paper size and orientation; the margins are the ones the pages keep.
    virtual QPageLayout pageLayout() const = 0;
    virtual int pageCount() const = 0;
    // Paints page index (from 0) on a canvas as large as the paper.
    virtual void paintPage(int index, Canvas &canvas) const = 0;
    // Names the print job and the PDF's title.
    virtual QString title() const = 0;
};

// The paper of a layout in twips, in its orientation.
inline QSizeF PaperSizeTwips(const QPageLayout &layout)
{
    return layout.fullRect(QPageLayout::Point).size() * kTwipsPerPoint;
}
