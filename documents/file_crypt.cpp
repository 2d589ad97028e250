/*
 * Turns plain bytes into an enciphered container and back, in memory, on devices or from file to
 * file. The byte and file functions all run through transformBytes(), which encodes the passphrase
 * and hands two buffers to EncipherContainer() or DecipherContainer(). Inner failures travel as
 * CryptFailure and become plain result codes in the calling function. Deciphering checks the block
 * structure before it applies the key, which is what separates Damaged from WrongPassphrase.
 */
#include "documents/file_crypt.h"

#include "services/app_state.h"
#include "core/cp932.h"
#include "core/file_write.h"
#include "documents/rc4.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// While this holds a value, even an empty string, DataFilePassphrase() returns it without looking
// at the settings.
std::optional<QString> g_passphraseOverride;

// Width of the zero-padded decimal number at the start of block 1 that gives the passphrase length
// in bytes.
constexpr int kLengthDigits = 11;
constexpr int kMinimumPrefix = 30;
constexpr int kKeyBytesFromHash = 5; // a 40-bit key
constexpr int kKeyLength = 16;

// The chunk lengths the plain text is cut into, largest first.
constexpr qint64 kChunkLengths[] = { 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128 };

// A failure inside an operation, carrying its result code.
struct CryptFailure {
    // A CryptCode value. The struct does not derive from std::exception, so a handler for that
    // type misses it and it needs a catch of its own.
    int code;
};

// Where a block's enciphered bytes lie in the container.
struct BlockSpan {
    // Counted from the start of the container, just past the block's own 4-byte length.
    qint64 offset;
    qint32 length;
};

// True when the block lengths are those the writer makes: chunks of one
// length, the last one no longer, and block 1 a prefix of at least 30 bytes
// followed by a chunk. With three blocks or more the chunk length is seen and
// must be the one the writer chooses for the whole; with two only the last
// chunk is seen.
bool chunkLengthsAgree(const QList<BlockSpan> &blocks)
{
    // The list must not be empty; containerBlocks() makes sure of that by refusing a count below
    // 1.
    const qsizetype count = blocks.size();
    const qint32 first = blocks.first().length;
    const qint32 last = blocks.last().length;
    if (count == 1)
        return first > kMinimumPrefix;
    if (last < 1 || first < kMinimumPrefix + qint64(last))
        return false;
    if (count == 2)
        return last <= kChunkLengths[0];
    const qint32 chunk = blocks[1].length;
    for (qsizetype k = 1; k < count - 1; ++k) {
        if (blocks[k].length != chunk)
            return false;
    }
    // Block 1 holds one full chunk after its prefix, so all blocks but the last count as whole
    // chunks. Lengths of 32798, 32768 and 4464 give 2 * 32768 + 4464 = 70000 plain bytes, for
    // which the writer does choose 32768.
    const qint64 plainSize = qint64(count - 1) * chunk + last;
    return last <= chunk && first >= kMinimumPrefix + qint64(chunk) && ContainerChunkSize(plainSize) == chunk;
}

// The blocks of a container. Throws Damaged when the bytes do not hold
// together as one: a count or a length that does not fit the file, bytes
// after the last block, or block lengths the writer never makes. Only a
// container that holds together can tell a wrong passphrase.
QList<BlockSpan> containerBlocks(const QByteArray &container)
{
    const auto damaged = CryptFailure { CryptCode::Damaged };
    auto numberAt = [&](qint64 offset) {
        if (offset + 4 > container.size())
            throw damaged;
        return qFromLittleEndian<qint32>(container.constData() + offset);
    };
    const qint32 count = numberAt(0);
    // Each block takes at least the 4 bytes of its length, so a count above (size - 4) / 4 cannot
    // be true and is refused before the loop starts.
    if (count < 1 || count > (container.size() - 4) / 4)
        throw damaged;
    QList<BlockSpan> blocks;
    qint64 offset = 4;
    for (qint32 k = 0; k < count; ++k) {
        const qint32 length = numberAt(offset);
        offset += 4;
        // Comparing with the bytes that remain also keeps the offset within the container for the
        // next read.
        if (length < 0 || length > container.size() - offset)
            throw damaged;
        blocks.append({ offset, length });
        offset += length;
    }
    if (offset != container.size() || !chunkLengthsAgree(blocks))
        throw damaged;
    return blocks;
}

// Lays out the digits, the passphrase and zero bytes up to the minimum. A passphrase of 6 bytes
// gives "00000000006", the 6 bytes and 13 zeros, 30 in all; from 19 bytes on no padding is added.
// dataOfFirstBlock() undoes exactly this layout.
QByteArray blockPrefix(const QByteArray &passphraseBytes)
{
    QByteArray prefix = QByteArray::number(passphraseBytes.size()).rightJustified(kLengthDigits, '0');
    prefix += passphraseBytes;
    if (prefix.size() < kMinimumPrefix)
        prefix.append(kMinimumPrefix - prefix.size(), '\0');
    return prefix;
}

void writeExactly(QIODevice &target, const QByteArray &bytes)
{
    if (target.write(bytes) != bytes.size())
        throw CryptFailure { CryptCode::Unexpected };
}

void writeLength(QIODevice &target, qint32 value)
{
    std::array<char, 4> bytes {};
    qToLittleEndian(value, bytes.data());
    writeExactly(target, QByteArray(bytes.data(), 4));
}

// The caller names the code for a short read, since it means Unexpected while enciphering but
// Damaged while deciphering.
QByteArray readExactly(QIODevice &source, qint64 size, int codeWhenShort)
{
    QByteArray bytes = source.read(size);
    if (bytes.size() != size)
        throw CryptFailure { codeWhenShort };
    return bytes;
}

// The block's plain content after checking the passphrase prefix of block 1.
QByteArray dataOfFirstBlock(const QByteArray &block, const QByteArray &passphraseBytes)
{
    const QByteArray digits = block.left(kLengthDigits);
    const bool allDigits = digits.size() == kLengthDigits
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Another key turns the prefix into noise, so anything but digits here means the wrong
    // passphrase. Eleven digits fit in a qint64.
    if (!allDigits)
        throw CryptFailure { CryptCode::WrongPassphrase };
    const qint64 n = digits.toLongLong();
    // The passphrase must leave at least one byte of the block after it; this also bounds n before
    // it is used as a length.
    if (n >= block.size() - kLengthDigits)
        throw CryptFailure { CryptCode::WrongPassphrase };
    if (block.mid(kLengthDigits, n) != passphraseBytes)
        throw CryptFailure { CryptCode::WrongPassphrase };
    // Skips the padding as well: 6 passphrase bytes put the data at max(17, 30) = 30, while 25 put
    // them at 36.
    return block.mid(std::max<qint64>(kLengthDigits + n, kMinimumPrefix));
}

using Transform = int (*)(const QByteArray &, QIODevice &, qint64, QIODevice &);

// Runs transform from input to output in memory; output changes only on success.
int transformBytes(
    const QString &passphrase, const QByteArray &input, QByteArray &output, Transform transform)
{
    try {
        const std::optional<QByteArray> passphraseBytes = Cp932::encode(passphrase);
        // A passphrase that cannot be encoded in CP932 has no key bytes, so nothing is attempted.
        if (!passphraseBytes)
            return CryptCode::Unexpected;
        QBuffer source;
        source.setData(input);
        source.open(QIODevice::ReadOnly);
        QByteArray result;
        QBuffer target(&result);
        target.open(QIODevice::WriteOnly);
        const int code = transform(*passphraseBytes, source, input.size(), target);
        target.close();
        // A transform may fail after writing some blocks; those stay in the local result and are
        // dropped.
        if (code == CryptCode::Success)
            output = std::move(result);
        return code;
    } catch (const std::exception &) {
        return CryptCode::Unexpected;
    }
}

struct Names {
    QString source;
    QString target;
};

// The codes that depend on the direction. The same number can mean different things: 11 is an
// empty target name when encrypting but a missing source when decrypting.
struct NameCodes {
    int sourceEmpty;
    int targetEmpty;
    int sourceMissing;
};

// The order of the checks decides which code is reported when several apply. A target equal to the
// source, for example, gives TargetIsSource before anyone asks whether the file exists or may be
// replaced.
void checkNames(const Names &names, bool keepExisting, const NameCodes &codes)
{
    if (names.source.isEmpty())
        throw CryptFailure { codes.sourceEmpty };
    if (names.target.isEmpty())
        throw CryptFailure { codes.targetEmpty };
    if (IsSameFile(names.source, names.target))
        throw CryptFailure { CryptCode::TargetIsSource };
    const QFileInfo source(names.source);
    if (!source.isFile())
        throw CryptFailure { codes.sourceMissing };
    if (source.size() == 0)
        throw CryptFailure { CryptCode::SourceEmpty };
    if (keepExisting && QFileInfo::exists(names.target))
        throw CryptFailure { CryptCode::TargetExists };
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CryptFailure { CryptCode::Unexpected };
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading broke off, so the error state has to be
    // checked afterwards.
    if (file.error() != QFileDevice::NoError)
        throw CryptFailure { CryptCode::Unexpected };
    return bytes;
}

int runFileCommand(const QString &passphrase, const QString &source, const QString &target, bool keepExisting,
    const NameCodes &codes, Transform transform)
{
    const Names names { source.trimmed(), target.trimmed() };
    try {
        checkNames(names, keepExisting, codes);
        QByteArray output;
        // The source is read and transformed in full before the target is touched, so a wrong
        // passphrase or a damaged container leaves an existing target as it was.
        const int code = transformBytes(passphrase, readWhole(names.source), output, transform);
        if (code == CryptCode::Success)
            if (!WriteWholeFile(names.target, output))
                return CryptCode::Unexpected;
        return code;
    } catch (const CryptFailure &failure) {
        return failure.code;
    } catch (const std::exception &) {
        return CryptCode::Unexpected;
    }
}

} // namespace

QString DataFilePassphrase()
{
    if (g_passphraseOverride)
        return *g_passphraseOverride;
    IniFile settings(App().Settings.filePath(), SettingsKey::MainSection);
    if (!settings.filePath().isEmpty()) {
        const QString configured = settings.getIniData(SettingsKey::DataPassphrase);
        if (!configured.isEmpty())
            return configured;
    }
    return kDefaultDataFilePassphrase;
}

void SetDataFilePassphraseOverride(const std::optional<QString> &passphrase)
{
    g_passphraseOverride = passphrase;
}

int EncipherBytes(const QString &passphrase, const QByteArray &plain, QByteArray &container)
{
    return transformBytes(passphrase, plain, container, EncipherContainer);
}

int DecipherBytes(const QString &passphrase, const QByteArray &container, QByteArray &plain)
{
    return transformBytes(passphrase, container, plain, DecipherContainer);
}

int DecipherFile(const QString &passphrase, const QString &path, QByteArray &plain)
{
    const QFileInfo file(path.trimmed());
    if (path.trimmed().isEmpty() || !file.isFile())
        return CryptCode::DecryptSourceMissing;
    if (file.size() == 0)
        return CryptCode::SourceEmpty;
    // DecipherBytes() returns its failures as codes; the catch is for readWhole(), which throws.
    try {
        return DecipherBytes(passphrase, readWhole(file.filePath()), plain);
    } catch (const CryptFailure &failure) {
        return failure.code;
    }
}

// Picks the largest listed length strictly below size: 300 gives 256, and 256 gives 128. Sizes up
// to 128 are their own chunk and make one block, and more than two blocks arise above 65536 bytes.
// chunkLengthsAgree() relies on the same choice, so a change here makes existing containers count
// as damaged.
qint64 ContainerChunkSize(qint64 size)
{
    for (qint64 chunk : kChunkLengths)
        if (chunk < size)
            return chunk;
    return size;
}

QByteArray ContainerKey(const QByteArray &passphraseBytes)
{
    QByteArray key
        = QCryptographicHash::hash(passphraseBytes, QCryptographicHash::Sha1).left(kKeyBytesFromHash);
    // The zeros are part of the key: RC4 with the 5 bytes alone would produce a different key
    // stream.
    key.append(kKeyLength - kKeyBytesFromHash, '\0');
    return key;
}

int EncipherContainer(const QByteArray &passphraseBytes, QIODevice &source, qint64 size, QIODevice &target)
{
    if (size <= 0)
        return CryptCode::SourceEmpty;
    try {
        const Rc4 cipher(ContainerKey(passphraseBytes));
        const qint64 chunk = ContainerChunkSize(size);
        // Rounds up: 300 bytes in chunks of 256 make 1 + 1 = 2 blocks.
        const qint64 blocks = size / chunk + (size % chunk != 0 ? 1 : 0);
        writeLength(target, qint32(blocks));
        for (qint64 k = 1; k <= blocks; ++k) {
            // The last block takes what is left, here min(256, 300 - 256) = 44 bytes.
            const qint64 length = std::min(chunk, size - (k - 1) * chunk);
            QByteArray block = k == 1 ? blockPrefix(passphraseBytes) : QByteArray();
            block += readExactly(source, length, CryptCode::Unexpected);
            cipher.apply(block.data(), block.size());
            // The stored length includes the prefix of block 1. With a prefix of 30 bytes, 300
            // plain bytes become blocks of 286 and 44 and a container of 4 + 4 + 286 + 4 + 44 =
            // 342 bytes.
            writeLength(target, qint32(block.size()));
            writeExactly(target, block);
        }
    } catch (const CryptFailure &failure) {
        return failure.code;
    }
    return CryptCode::Success;
}

int DecipherContainer(const QByteArray &passphraseBytes, QIODevice &source, qint64 size, QIODevice &target)
{
    try {
        const QByteArray container = readExactly(source, size, CryptCode::Damaged);
        const QList<BlockSpan> blocks = containerBlocks(container);
        const Rc4 cipher(ContainerKey(passphraseBytes));
        for (qsizetype k = 0; k < blocks.size(); ++k) {
            QByteArray block = container.mid(blocks[k].offset, blocks[k].length);
            cipher.apply(block.data(), block.size());
            // The prefix is checked before the first write, so a wrong passphrase leaves the
            // target without any output.
            writeExactly(target, k == 0 ? dataOfFirstBlock(block, passphraseBytes) : block);
        }
    } catch (const CryptFailure &failure) {
        return failure.code;
    }
    return CryptCode::Success;
}

int EncryptFile(const QString &passphrase, const QString &source, const QString &target, bool keepExisting)
{
    const NameCodes codes { CryptCode::EncryptSourceMissing, CryptCode::EncryptTargetEmpty,
        CryptCode::EncryptSourceMissing };
    return runFileCommand(passphrase, source, target, keepExisting, codes, EncipherContainer);
}

int DecryptFile(const QString &passphrase, const QString &source, const QString &target, bool keepExisting)
{
    const NameCodes codes { CryptCode::DecryptSourceMissing, CryptCode::DecryptTargetEmpty,
        CryptCode::DecryptSourceMissing };
    return runFileCommand(passphrase, source, target, keepExisting, codes, DecipherContainer);
}
