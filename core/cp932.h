#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Conversion between QString and code page 932 (Windows-31J), the encoding of
// every file the program reads and writes.
namespace Cp932 {

// The CP932 bytes of text, or nothing when a character has no CP932 code.
std::optional<QByteArray> encode(const QString &text);
// The text of CP932 bytes, or nothing when the bytes are not valid CP932.
std::optional<QString> decode(const QByteArray &bytes);
// Like decode, but undecodable bytes become U+FFFD (for display of foreign input).
QString decodeLossy(const QByteArray &bytes);
// True when every character has a CP932 code.
bool canEncode(const QString &text);
// The length of text in CP932 bytes (characters without a code count as one byte).
qsizetype byteLength(const QString &text);
// The longest prefix of text that fits in maxBytes CP932 bytes.
QString truncateToBytes(const QString &text, qsizetype maxBytes);

} // namespace Cp932
