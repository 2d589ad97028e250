/*
 * Checks the enciphered container format from the cipher up: the RC4 and SHA-1 primitives, the
 * container's byte layout, and the file functions built on it. A container is a little-endian
 * block count followed by blocks, each with its own length; the first block opens with a prefix
 * that carries the passphrase, which is how a wrong one is told from damage. Round trips alone
 * would miss a mistake made alike in both directions, so published vectors and a stored container
 * fix the bytes as well. The file tests then check result codes and that a failed call leaves
 * targets and buffers as they were.
 */
#include "documents/document_samples.h"
#include "documents/file_crypt.h"
#include "documents/rc4.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

const QString kPassphrase = QStringLiteral("RB5172");

TEST(Cipher, PublishedVectors)
{
    // SHA-1 is checked first because the container key is built from it.
    EXPECT_EQ(QCryptographicHash::hash("abc", QCryptographicHash::Sha1).toHex(),
        "a9993e364706816aba3e25717850c26c9cd0d89d");
    struct Vector {
        const char *key, *plain, *cipherHex;
    };
    for (const Vector &v :
        { Vector { "Key", "Plaintext", "bbf316e8d940af0ad3" }, Vector { "Wiki", "pedia", "1021bf0420" },
            Vector { "Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333" } }) {
        const Rc4 cipher { QByteArray(v.key) };
        EXPECT_EQ(cipher.applied(v.plain).toHex(), v.cipherHex) << v.key;
        // Each call starts from the keyed state again.
        EXPECT_EQ(cipher.applied(QByteArray::fromHex(v.cipherHex)), v.plain) << v.key;
    }
    // The key is the first 5 bytes of the SHA-1 followed by 11 zero bytes, 16 in all. The zeros
    // belong to the key: RC4 repeats its key, so a bare 5-byte key would give another stream.
    EXPECT_EQ(ContainerKey("abc").toHex(), "a9993e3647" + QByteArray(22, '0'));
}

// The block lengths of a container, read from its bytes.
QList<qint32> blockLengths(const QByteArray &container)
{
    // Walks the layout: a 4-byte count, then for each block a 4-byte length and that many bytes.
    // The loop also stops when no length field fits any more, so a wrong count cannot read past
    // the end.
    QList<qint32> lengths;
    const qint32 count = qFromLittleEndian<qint32>(container.constData());
    qsizetype pos = 4;
    for (int k = 0; k < count && pos + 4 <= container.size(); ++k) {
        lengths << qFromLittleEndian<qint32>(container.constData() + pos);
        pos += 4 + lengths.last();
    }
    // Catches both bytes left over after the last block and a last block that claims more than
    // there is.
    EXPECT_EQ(pos, container.size());
    return lengths;
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    // i * 7 repeats every 256 bytes; adding i / 256 makes each run of 256 differ from the next, so
    // neighbouring chunks swapped or repeated show up in the comparison.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    return bytes;
}

TEST(Container, ChunksAndPrefixBySourceSize)
{
    // The chunk length depends on the source size: 256 bytes go in chunks of 128, 257 bytes in
    // chunks of 256, and 100000 in chunks of 32768 with 100000 - 3 * 32768 = 1696 left over. Sizes
    // on both sides of 256 pin down that limit.
    struct Case {
        int size;
        QList<qint32> lengths;
    };
    // Block 1 is the 30-byte prefix (6-byte passphrase) followed by chunk 1.
    for (const Case &c : { Case { 1, { 31 } }, Case { 128, { 158 } }, Case { 256, { 158, 128 } },
             Case { 257, { 286, 1 } }, Case { 100000, { 32798, 32768, 32768, 1696 } } }) {
        const QByteArray plain = pattern(c.size);
        QByteArray container, back;
        ASSERT_EQ(EncipherBytes(kPassphrase, plain, container), CryptCode::Success);
        EXPECT_EQ(blockLengths(container), c.lengths) << c.size;
        ASSERT_EQ(DecipherBytes(kPassphrase, container, back), CryptCode::Success);
        EXPECT_EQ(back, plain) << c.size;
    }
    QByteArray container;
    ASSERT_EQ(EncipherBytes(kPassphrase, "x", container), CryptCode::Success);
    // 4 bytes of count, 4 of length, and a block of 30 + 1.
    EXPECT_EQ(container.size(), 39);

    // A passphrase of 19 bytes or more leaves no zero fill.
    const QByteArray longPassphrase(25, 'p');
    QByteArray longContainer, back;
    ASSERT_EQ(EncipherBytes(QString::fromLatin1(longPassphrase), "x", longContainer), CryptCode::Success);
    // The prefix is an 11-digit decimal passphrase length and then the passphrase, filled with
    // zeros up to 30 bytes. RB5172 takes 11 + 6 = 17 and needs 13 more; 25 bytes take 36 and need
    // none.
    EXPECT_EQ(blockLengths(longContainer), QList<qint32> { 11 + 25 + 1 });
    // Skips the count and the first length, 4 bytes each, which are stored unenciphered.
    const QByteArray block = Rc4(ContainerKey(longPassphrase)).applied(longContainer.mid(8));
    EXPECT_EQ(block, "00000000025" + longPassphrase + "x");
    ASSERT_EQ(DecipherBytes(QString::fromLatin1(longPassphrase), longContainer, back), CryptCode::Success);
    EXPECT_EQ(back, "x");
}

TEST(Container, MatchesAContainerMadeElsewhere)
{
    const QByteArray plain = ReadBytes(TestDataPath(QStringLiteral("known_plain.txt")));
    const QByteArray expected = ReadBytes(TestDataPath(QStringLiteral("known_plain_RB5172.container")));
    // Stops here if the sample could not be read, rather than going on with an empty text.
    ASSERT_FALSE(plain.isEmpty());
    QByteArray container, back;
    ASSERT_EQ(EncipherBytes(kPassphrase, plain, container), CryptCode::Success);
    EXPECT_EQ(container, expected);
    ASSERT_EQ(DecipherBytes(kPassphrase, expected, back), CryptCode::Success);
    EXPECT_EQ(back, plain);
}

// A container of zero bytes with the given block lengths: its layout holds
// together or not, and no passphrase deciphers it.
QByteArray zeroBlocks(const QList<qint32> &lengths)
{
    // Count and lengths are written exactly as given, so a test can state layouts the writer would
    // not produce.
    QByteArray container(4, '\0');
    qToLittleEndian<qint32>(qint32(lengths.size()), container.data());
    for (qint32 length : lengths) {
        QByteArray field(4, '\0');
        qToLittleEndian<qint32>(length, field.data());
        container += field + QByteArray(length, '\0');
    }
    return container;
}

// Only a container whose layout holds together can tell a wrong passphrase;
// anything else is damaged, or no container at all.
TEST(Container, DamagedOrForeignInput)
{
    const QByteArray good = ReadBytes(TestDataPath(QStringLiteral("known_plain_RB5172.container")));
    QByteArray secondBlockTooLong = good;
    // Block 1 starts at offset 8, after the count and its length, so the length of block 2 sits at
    // 8 + firstLength. A length of one more than the file size cannot fit wherever it stands.
    const qint32 firstLength = qFromLittleEndian<qint32>(good.constData() + 4);
    qToLittleEndian<qint32>(good.size() + 1, secondBlockTooLong.data() + 8 + firstLength);
    QByteArray firstBlockTooLong = good;
    qToLittleEndian<qint32>(good.size() + 1, firstBlockTooLong.data() + 4);
    QByteArray noBlocks = good;
    qToLittleEndian<qint32>(0, noBlocks.data());

    struct Case {
        const char *what;
        QByteArray container;
        QByteArray passphrase;
        int code;
    };
    // The last rows rest on arithmetic. With { 158, 129 }, a chunk of 129 needs a first block of
    // at least 30 + 129 = 159. With { 286, 128, 1 }, chunks of 128 would add up to 128 + 128 + 1 =
    // 257 bytes, which the writer cuts as 256 + 1 instead.
    const Case cases[] = {
        { "another passphrase", good, "RB5173", CryptCode::WrongPassphrase },
        { "one block of the writer's layout", zeroBlocks({ 31 }), "RB5172", CryptCode::WrongPassphrase },
        { "four blocks of the writer's layout", zeroBlocks({ 32798, 32768, 32768, 1696 }), "RB5172",
            CryptCode::WrongPassphrase },
        { "plain text", "\"mess1\",#2010-05-01#,\r\n", "RB5172", CryptCode::Damaged },
        { "another format", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n", "RB5172", CryptCode::Damaged },
        { "a few bytes", "ab", "RB5172", CryptCode::Damaged },
        { "no blocks", noBlocks, "RB5172", CryptCode::Damaged },
        { "block 1 beyond the file", firstBlockTooLong, "RB5172", CryptCode::Damaged },
        { "block 2 beyond the file", secondBlockTooLong, "RB5172", CryptCode::Damaged },
        { "truncated in block 2", ReadBytes(TestDataPath(QStringLiteral("truncated.container"))), "RB5172",
            CryptCode::Damaged },
        { "bytes after the last block", good + "x", "RB5172", CryptCode::Damaged },
        { "block 1 no longer than the prefix", zeroBlocks({ 30 }), "RB5172", CryptCode::Damaged },
        { "block 1 shorter than prefix and chunk", zeroBlocks({ 158, 129 }), "RB5172", CryptCode::Damaged },
        { "chunks of unequal length", zeroBlocks({ 32798, 32768, 100, 5 }), "RB5172", CryptCode::Damaged },
        { "a chunk the writer would not choose", zeroBlocks({ 286, 128, 1 }), "RB5172", CryptCode::Damaged },
    };
    for (const Case &c : cases) {
        QByteArray plain;
        EXPECT_EQ(DecipherBytes(QString::fromLatin1(c.passphrase), c.container, plain), c.code) << c.what;
    }
}

// Each test gets its own temporary folder, removed with the fixture, so file names can repeat
// between tests.
class CryptFiles : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(CryptFiles, RoundTripAndResultCodes)
{
    const QByteArray plain = pattern(5000);
    WriteBytes(path("plain.txt"), plain);
    WriteBytes(path("empty.txt"), QByteArray());

    // The target has a leading space, yet the file is found below without it: names are trimmed
    // before use.
    ASSERT_EQ(EncryptFile(kPassphrase, path("plain.txt"), QStringLiteral(" ") + path("x.LX1"), false),
        CryptCode::Success);
    ASSERT_EQ(DecryptFile(kPassphrase, path("x.LX1"), path("back.txt"), false), CryptCode::Success);
    EXPECT_EQ(ReadBytes(path("back.txt")), plain);
    QByteArray inMemory;
    ASSERT_EQ(DecipherFile(kPassphrase, path("x.LX1"), inMemory), CryptCode::Success);
    EXPECT_EQ(inMemory, plain);

    struct Case {
        const char *what;
        bool encrypt;
        QString source, target;
        bool keepExisting;
        int code;
    };
    // These rows rely on x.LX1 and back.txt made above. A target of blanks counts as empty, and a
    // source reached through "/./" is still recognised as the target itself.
    const Case cases[] = {
        { "encrypt, no source name", true, QString(), path("t"), false, CryptCode::EncryptSourceMissing },
        { "encrypt, no target name", true, path("plain.txt"), QStringLiteral("  "), false,
            CryptCode::EncryptTargetEmpty },
        { "encrypt onto itself", true, path("plain.txt"), path("plain.txt"), false,
            CryptCode::TargetIsSource },
        { "encrypt, missing source", true, path("none"), path("t"), false, CryptCode::EncryptSourceMissing },
        { "encrypt, empty source", true, path("empty.txt"), path("t"), false, CryptCode::SourceEmpty },
        { "encrypt, keep existing", true, path("plain.txt"), path("x.LX1"), true, CryptCode::TargetExists },
        { "decrypt, no source name", false, QString(), path("t"), false, CryptCode::DecryptSourceMissing },
        { "decrypt, no target name", false, path("x.LX1"), QString(), false, CryptCode::DecryptTargetEmpty },
        { "decrypt onto itself", false, path("x.LX1"), dir.path() + QStringLiteral("/./x.LX1"), false,
            CryptCode::TargetIsSource },
        { "decrypt, missing source", false, path("none"), path("t"), false, CryptCode::DecryptSourceMissing },
        { "decrypt, empty source", false, path("empty.txt"), path("t"), false, CryptCode::SourceEmpty },
        { "decrypt, keep existing", false, path("x.LX1"), path("back.txt"), true, CryptCode::TargetExists },
    };
    for (const Case &c : cases) {
        const int code = c.encrypt ? EncryptFile(kPassphrase, c.source, c.target, c.keepExisting)
                                   : DecryptFile(kPassphrase, c.source, c.target, c.keepExisting);
        EXPECT_EQ(code, c.code) << c.what;
    }
    // No refused call may have created the target, nor rewritten the existing back.txt.
    EXPECT_FALSE(QFileInfo::exists(path("t")));
    EXPECT_EQ(ReadBytes(path("back.txt")), plain);
    for (const char *name : { "none", "empty.txt" }) {
        // The output buffer may change only on success, so callers can pass one that already holds
        // data.
        QByteArray untouched = "kept";
        EXPECT_NE(DecipherFile(kPassphrase, path(name), untouched), CryptCode::Success) << name;
        EXPECT_EQ(untouched, "kept") << name;
    }
}

TEST_F(CryptFiles, FailureLeavesNoTargetAndKeepsAnOldOne)
{
    WriteBytes(path("plain.txt"), pattern(1000));
    ASSERT_EQ(EncryptFile(kPassphrase, path("plain.txt"), path("x.LX1"), false), CryptCode::Success);

    EXPECT_EQ(DecryptFile(QStringLiteral("other"), path("x.LX1"), path("new.txt"), false),
        CryptCode::WrongPassphrase);
    EXPECT_FALSE(QFileInfo::exists(path("new.txt")));

    WriteBytes(path("old.txt"), "previous contents");
    // Overwriting is allowed here (keepExisting is false), so only the failed deciphering protects
    // the old file.
    EXPECT_NE(
        DecryptFile(QStringLiteral("other"), path("x.LX1"), path("old.txt"), false), CryptCode::Success);
    EXPECT_EQ(ReadBytes(path("old.txt")), "previous contents");
    // The three are plain.txt, x.LX1 and old.txt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // no stray partial file
}

} // namespace
