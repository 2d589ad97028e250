/*
 * Paints a document's pages through a PainterCanvas, on a paged device or on an image, scaling
 * twips by dpi / 1440. WritePdf prepares a PDF writer in memory with SetPaperOf, runs
 * PaintDocument on it and saves the finished bytes; RenderPage paints a single page by itself. A
 * canvas must be gone before its page or painter ends, as its destructor draws the last buffered
 * lines.
 */
#include "canvas/document_output.h"

#include "canvas/painter_canvas.h"
#include "core/error.h"
#include "core/file_write.h"
#include "services/app_folder.h"
#include "core/message_numbers.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr double kMetresPerInch = 0.0254;

} // namespace

void SetPaperOf(const PagedDocument &document, QPagedPaintDevice &device)
{
    QPageLayout paper = document.pageLayout();
    // The minimum goes first, as setMargins() refuses margins below it.
    paper.setMinimumMargins(QMarginsF());
    paper.setMargins(QMarginsF());
    device.setPageLayout(paper);
}

void PaintDocument(const PagedDocument &document, QPagedPaintDevice &device, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(MessageNumber::PrintFailed);
    const QSizeF paper = PaperSizeTwips(document.pageLayout());
    const double twipsToDevice = device.logicalDpiX() / kTwipsPerInch;
    for (int index = first; index <= last; ++index) {
        // begin() has already opened the first device page, so three pages need two calls.
        if (index > first && !device.newPage())
            throw AppError(MessageNumber::PrintFailed);
        PainterCanvas canvas(painter, paper, twipsToDevice);
        document.paintPage(index, canvas);
    }
    if (!painter.end())
        throw AppError(MessageNumber::PrintFailed);
}

void WritePdf(const PagedDocument &document, const QString &path)
{
    // The whole document is made in memory first: a failure halfway leaves
    // nothing behind, and the file is written in one go.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(document.title());
        writer.setCreator(kProgramName);
        SetPaperOf(document, writer);
        try {
            PaintDocument(document, writer, 0, document.pageCount() - 1);
        } catch (const AppError &) {
            // Replaces the printing error from PaintDocument, so a caller sees one number for
            // every failed step here.
            throw AppError(MessageNumber::PdfNotWritten);
        }
    }
    if (!WriteWholeFile(path, pdf))
        throw AppError(MessageNumber::PdfNotWritten);
}

QImage RenderPage(const PagedDocument &document, int index, double dotsPerInch)
{
    const QSizeF paper = PaperSizeTwips(document.pageLayout());
    const double twipsToPixels = dotsPerInch / kTwipsPerInch;
    // A4 is 11900 x 16840 twips; at 96 dpi the factor is 1/15, which gives 793 x 1123 pixels.
    QImage image((paper * twipsToPixels).toSize(), QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dotsPerInch / kMetresPerInch);
    // Must be set before the painter starts: the canvas measures and draws point-sized fonts at
    // the image's resolution.
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        PainterCanvas canvas(painter, paper, twipsToPixels);
        document.paintPage(index, canvas);
    }
    painter.end();
    return image;
}
