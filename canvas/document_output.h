#pragma once

// Where a paged document goes: a printer or a PDF writer (both paged paint
// devices), a PDF file, or an image of one page for the preview and for
// looking at a print.

#include "canvas/paged_document.h"

#include <QImage>
#include <QString>

class QPagedPaintDevice;

// Sets the device's pages to the document's paper and orientation without
// margins, so a page's origin is the paper's corner, as the document expects.
void SetPaperOf(const PagedDocument &document, QPagedPaintDevice &device);

// Paints pages first..last (from 0) of the document, one device page each.
// Throws AppError(1121) when the device cannot be painted on.
void PaintDocument(const PagedDocument &document, QPagedPaintDevice &device, int first, int last);

// Writes the document as a PDF file that keeps its texts as text. An existing
// file is replaced only once the new one is complete. Throws
// AppError(1120) when it cannot be written.
void WritePdf(const PagedDocument &document, const QString &path);

// Page index on a white image of dotsPerInch, the image's resolution set to it.
QImage RenderPage(const PagedDocument &document, int index, double dotsPerInch);
