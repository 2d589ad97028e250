/*
 * Pins down how Cp932 turns text into code page 932 bytes and back. The strict calls, encode and
 * decode, return an empty optional as soon as anything in the input has no mapping, while
 * decodeLossy, byteLength and truncateToBytes give a result for such input too. Fixed tables cover
 * the chosen characters and the refusals, and a sweep over byte pairs checks that encode and
 * decode agree with each other.
 */
#include "core/cp932.h"

#include <gtest/gtest.h>

namespace {

// Takes ints because a braced list of char would reject values such as 0x81 as narrowing where
// char is signed.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

} // namespace

TEST(Cp932, EncodesTheCodePagesOwnCharacters)
{
    // Half-width kana take one byte each, the other Japanese characters two. Where several
    // characters share a code, as ～ and 〜 share 81 60, encoding is many-to-one and decoding
    // returns just one of them.
    const struct {
        const char *text;
        QByteArray bytes;
    } cases[] = {
        { "～", Bytes({ 0x81, 0x60 }) },
        { "①", Bytes({ 0x87, 0x40 }) },
        { "－", Bytes({ 0x81, 0x7C }) },
        { "ｱｲｳ", Bytes({ 0xB1, 0xB2, 0xB3 }) },
        { "℃・Ｈ", Bytes({ 0x81, 0x8E, 0x81, 0x45, 0x82, 0x67 }) },
        { "A\\~", Bytes({ 0x41, 0x5C, 0x7E }) },
        { "ⅰ", Bytes({ 0xFA, 0x40 }) },
        { "手動収録", Bytes({ 0x8E, 0xE8, 0x93, 0xAE, 0x8E, 0xFB, 0x98, 0x5E }) },
        // The JIS standard spellings of the same characters.
        { "〜", Bytes({ 0x81, 0x60 }) },
        { "−", Bytes({ 0x81, 0x7C }) },
        { "‖", Bytes({ 0x81, 0x61 }) },
        { "", QByteArray() },
    };
    for (const auto &c : cases) {
        const auto bytes = Cp932::encode(QString::fromUtf8(c.text));
        // Has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(bytes) << c.text;
        EXPECT_EQ(bytes->toHex(' '), c.bytes.toHex(' ')) << c.text;
    }
}

TEST(Cp932, RefusesCharactersWithoutACode)
{
    // The yen sign must be refused, not folded into the backslash at 5C. The lone surrogates are
    // built from QChar because valid UTF-8 cannot carry them, and the "ok" in front shows that a
    // good start does not save the text.
    const QString noCode[] = {
        QString::fromUtf8("é"),
        QString::fromUtf8("¥"),
        QString::fromUtf8("a😀b"),
        QString::fromUtf8("ゔ"),
        QString(QChar(0xD800)),
        QString::fromUtf8("ok") + QChar(0xDC00),
    };
    for (const QString &text : noCode) {
        EXPECT_FALSE(Cp932::encode(text)) << text.toStdString();
        EXPECT_FALSE(Cp932::canEncode(text)) << text.toStdString();
    }
    EXPECT_TRUE(Cp932::canEncode(QString::fromUtf8("～①－ｱ℃")));
}

TEST(Cp932, AsciiIncludingControlCodesMapsToItself)
{
    QByteArray ascii;
    for (int byte = 0; byte < 0x80; ++byte)
        ascii.append(char(byte));
    const auto text = Cp932::decode(ascii);
    ASSERT_TRUE(text);
    // The data begins with a zero byte, so the length also shows that decoding does not stop
    // there.
    ASSERT_EQ(text->size(), 0x80);
    for (int code = 0; code < 0x80; ++code)
        EXPECT_EQ(text->at(code).unicode(), code);
    EXPECT_EQ(Cp932::encode(*text), ascii);
}

TEST(Cp932, EveryDecodableDoubleByteCodeSurvivesARoundTrip)
{
    int decodable = 0;
    // The ranges are wider than the assigned codes. Unassigned pairs are skipped, and a pair such
    // as B1 41 decodes as two one-byte characters, which must survive the round trip as well.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const auto text = Cp932::decode(Bytes({ lead, trail }));
            if (!text)
                continue;
            ++decodable;
            const auto bytes = Cp932::encode(*text);
            ASSERT_TRUE(bytes) << std::hex << lead << " " << trail;
            // NEC and IBM duplicates encode to their preferred code, which decodes the same.
            ASSERT_EQ(Cp932::decode(*bytes), text) << std::hex << lead << " " << trail;
        }
    }
    // Guards the loop itself: a decoder that refused everything would skip each pair and pass
    // without a single check.
    EXPECT_GT(decodable, 7000);
}

TEST(Cp932, DecodeRefusesBytesThatAreNotCp932)
{
    const QByteArray invalid[] = {
        Bytes({ 0x81 }), // a lead byte cut off at the end
        Bytes({ 0x41, 0x82 }), // the same after text
        Bytes({ 0x81, 0x20 }), // a lead byte without a trail byte
        Bytes({ 0x85, 0x40 }), // an unassigned row
        Bytes({ 0xA0 }), // bytes that stand for nothing
        Bytes({ 0xFD }),
        Bytes({ 0x80 }),
    };
    for (const QByteArray &bytes : invalid)
        EXPECT_FALSE(Cp932::decode(bytes)) << bytes.toHex(' ').toStdString();
    // After a complete pair the reading starts afresh, so B1 is taken as a one-byte character.
    EXPECT_EQ(Cp932::decode(Bytes({ 0x81, 0x60, 0xB1 })), QString::fromUtf8("～ｱ"));
}

TEST(Cp932, DecodeLossyReplacesOnlyTheBadBytes)
{
    // The number of replacement marks depends on the trail byte. 85 40 is a well-formed but
    // unassigned pair and gives one mark for both bytes; in 81 20 the second byte cannot be a
    // trail, so only 81 is replaced and the space stays.
    const struct {
        QByteArray bytes;
        const char *text;
    } cases[] = {
        { Bytes({ 0x41, 0x85, 0x40, 0x42 }), "A\uFFFDB" },
        { QByteArray("ok\n") + Bytes({ 0x81 }), "ok\n\uFFFD" },
        { Bytes({ 0x81, 0x20, 0x81, 0x60 }), "\uFFFD ～" },
        { Bytes({ 0xA0, 0x0A, 0x87, 0x40 }), "\uFFFD\n①" },
        { Bytes({ 0x1A, 0x7F, 0xFF }), "\x1A\x7F\uFFFD" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Cp932::decodeLossy(c.bytes), QString::fromUtf8(c.text)) << c.bytes.toHex(' ').toStdString();
}

TEST(Cp932, ByteLengthCountsTwoBytesPerWideCharacter)
{
    // A character without a code counts as one byte, and a surrogate pair is one character: "😀あ"
    // is 1 + 2 = 3.
    const struct {
        const char *text;
        qsizetype bytes;
    } cases[]
        = { { "", 0 }, { "abc", 3 }, { "ｱｲ", 2 }, { "あa", 3 }, { "℃・Ｈ", 6 }, { "é", 1 }, { "😀あ", 3 } };
    for (const auto &c : cases)
        EXPECT_EQ(Cp932::byteLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(Cp932, TruncateNeverCutsACharacterInHalf)
{
    // Uses the same counting as byteLength. With a limit of 5, two characters take 4 bytes and a
    // third would need 6, so the result is "あい". A negative limit acts like 0.
    const struct {
        const char *text;
        qsizetype maxBytes;
        const char *prefix;
    } cases[] = {
        { "あいう", 6, "あいう" },
        { "あいう", 5, "あい" },
        { "aあ", 2, "a" },
        { "ｱあ", 2, "ｱ" },
        { "ｱあ", 3, "ｱあ" },
        { "😀あ", 2, "😀" },
        { "あいう", 0, "" },
        { "abc", -1, "" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Cp932::truncateToBytes(QString::fromUtf8(c.text), c.maxBytes), QString::fromUtf8(c.prefix))
            << c.text << " " << c.maxBytes;
    }
}
