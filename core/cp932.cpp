#include "core/cp932.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <utility>

// Qt's ICU converter does the work. Each conversion uses a fresh converter
// because a converter's error state survives resetState(). Two corrections sit
// around it:
// - ICU's converter for this code page swaps three ASCII control codes (0x1A,
//   0x1C, 0x7F) as IBM's PC code page does; the code page maps all of 0x00-0x7F
//   to themselves, so the swap is undone on the way in and out.
// - A few JIS X 0208 characters have two Unicode spellings, the code page's and
//   the JIS standard's (which Linux input methods type, e.g. U+301C WAVE DASH).
//   Both spell the same character, so the standard spelling takes the code
//   page's code instead of being refused.

namespace Cp932 {
namespace {

constexpr char kCodecName[] = "CP932";
constexpr char16_t kReplacement = 0xFFFD;
constexpr int kAsciiEnd = 0x80;

constexpr std::pair<char16_t, char16_t> kJisSpellings[] = {
    { 0x301C, 0xFF5E }, // WAVE DASH → FULLWIDTH TILDE
    { 0x2016, 0x2225 }, // DOUBLE VERTICAL LINE → PARALLEL TO
    { 0x2212, 0xFF0D }, // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
    { 0x2014, 0x2015 }, // EM DASH → HORIZONTAL BAR
    { 0x00A2, 0xFFE0 }, // CENT SIGN → FULLWIDTH CENT SIGN
    { 0x00A3, 0xFFE1 }, // POUND SIGN → FULLWIDTH POUND SIGN
    { 0x00AC, 0xFFE2 }, // NOT SIGN → FULLWIDTH NOT SIGN
};

// How each ASCII code travels through the ICU converter: the character ICU must
// be given to produce the byte, and the byte a character from ICU stands for.
struct AsciiRemap {
    std::array<char16_t, kAsciiEnd> toConverter {};
    std::array<char16_t, kAsciiEnd> fromConverter {};
};

QString RawDecode(QByteArrayView bytes, bool *ok)
{
    QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        qFatal("Qt has no %s converter (Qt built without ICU)", kCodecName);
    QString text = decoder(bytes);
    *ok = !decoder.hasError();
    return text;
}

AsciiRemap BuildAsciiRemap()
{
    AsciiRemap remap;
    for (int code = 0; code < kAsciiEnd; ++code) {
        remap.toConverter[size_t(code)] = char16_t(code);
        remap.fromConverter[size_t(code)] = char16_t(code);
    }
    for (int byte = 0; byte < kAsciiEnd; ++byte) {
        bool ok = false;
        const char asByte = char(byte);
        const QString decoded = RawDecode(QByteArrayView(&asByte, 1), &ok);
        if (ok && decoded.size() == 1 && decoded[0].unicode() < kAsciiEnd) {
            remap.toConverter[size_t(byte)] = decoded[0].unicode();
            remap.fromConverter[decoded[0].unicode()] = char16_t(byte);
        }
    }
    return remap;
}

const AsciiRemap &Ascii()
{
    static const AsciiRemap remap = BuildAsciiRemap();
    return remap;
}

bool HasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

QString ForConverter(QStringView text)
{
    QString prepared = text.toString();
    for (QChar &c : prepared) {
        if (c.unicode() < kAsciiEnd) {
            c = QChar(Ascii().toConverter[c.unicode()]);
            continue;
        }
        for (const auto &[jis, codePage] : kJisSpellings) {
            if (c.unicode() == jis)
                c = QChar(codePage);
        }
    }
    return prepared;
}

std::optional<QByteArray> EncodeView(QStringView text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < kAsciiEnd; }))
        return text.toLatin1();
    if (HasLoneSurrogate(text))
        return std::nullopt;
    QStringEncoder encoder(kCodecName);
    QByteArray bytes = encoder(ForConverter(text));
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// Bytes of one character: ASCII and half-width katakana take one byte, the
// rest two; a character without a code counts as one.
qsizetype CharByteLength(QStringView character)
{
    if (character.size() == 1 && character[0].unicode() < kAsciiEnd)
        return 1;
    const auto bytes = EncodeView(character);
    return bytes ? bytes->size() : 1;
}

qsizetype CharLengthAt(const QString &text, qsizetype i)
{
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

bool IsLeadByte(uchar byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrailByte(uchar byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Bytes of the character starting at i: a lead byte takes a valid trail byte with it.
qsizetype UnitLengthAt(QByteArrayView bytes, qsizetype i)
{
    const bool pair = IsLeadByte(uchar(bytes[i])) && i + 1 < bytes.size() && IsTrailByte(uchar(bytes[i + 1]));
    return pair ? 2 : 1;
}

// The text of one unit (a byte, or a lead byte with its trail byte), or the
// replacement character. A converter per unit would dominate the decoding of a
// damaged text, so each thread decodes each of the few thousand units once.
const QString &DecodedUnit(QByteArrayView unit)
{
    thread_local QHash<quint16, QString> known;
    // A pair starts with a lead byte, so its key is above every single byte's.
    const quint16 key = unit.size() == 1 ? uchar(unit[0]) : quint16(uchar(unit[0]) << 8 | uchar(unit[1]));
    auto found = known.constFind(key);
    if (found == known.constEnd())
        found = known.insert(key, decode(unit.toByteArray()).value_or(QString(QChar(kReplacement))));
    return *found;
}

// Decodes one character at a time, so that each undecodable byte (or pair)
// becomes one replacement character and the rest survives.
QString DecodeUnits(QByteArrayView bytes)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = UnitLengthAt(bytes, i);
        text += DecodedUnit(bytes.sliced(i, length));
        i += length;
    }
    return text;
}

} // namespace

std::optional<QByteArray> encode(const QString &text)
{
    return EncodeView(text);
}

std::optional<QString> decode(const QByteArray &bytes)
{
    // Every byte below 0x80 stands for itself (both ways): text without others needs no converter.
    if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uchar(byte) < kAsciiEnd; }))
        return QString::fromLatin1(bytes);
    bool ok = false;
    QString text = RawDecode(bytes, &ok);
    if (!ok)
        return std::nullopt;
    for (QChar &c : text) {
        if (c.unicode() < kAsciiEnd)
            c = QChar(Ascii().fromConverter[c.unicode()]);
    }
    return text;
}

QString decodeLossy(const QByteArray &bytes)
{
    if (auto text = decode(bytes))
        return *text;
    // Line by line, so only the damaged lines pay for decoding character by character.
    // A line feed is never the second byte of a pair, so lines split cleanly.
    QString text;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        const QByteArray line = bytes.sliced(start, end - start);
        const auto decoded = decode(line);
        text += decoded ? *decoded : DecodeUnits(line);
        start = end;
    }
    return text;
}

bool canEncode(const QString &text)
{
    return encode(text).has_value();
}

qsizetype byteLength(const QString &text)
{
    if (const auto bytes = encode(text))
        return bytes->size();
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); i += CharLengthAt(text, i))
        length += CharByteLength(QStringView(text).sliced(i, CharLengthAt(text, i)));
    return length;
}

QString truncateToBytes(const QString &text, qsizetype maxBytes)
{
    if (byteLength(text) <= maxBytes)
        return text;
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype charLength = CharLengthAt(text, i);
        const qsizetype bytes = CharByteLength(QStringView(text).sliced(i, charLength));
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += charLength;
    }
    return text.left(i);
}

} // namespace Cp932
