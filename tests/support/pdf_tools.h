#pragma once

// Reading a written PDF back with poppler's tools, as a user's viewer would.

#include <QString>

#include <optional>

// True when pdftotext and pdfinfo are installed.
bool HavePdfTools();
// The text of the PDF's pages (pdftotext), nothing when it cannot be read.
std::optional<QString> PdfText(const QString &path);
// The value of one field of pdfinfo ("Pages", "Page size"), nothing when absent.
std::optional<QString> PdfInfoField(const QString &path, const QString &field);
