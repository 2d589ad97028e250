// Fuzzes the data-file container: arbitrary bytes deciphered as a container,
// containers whose first block is genuine followed by arbitrary blocks, and
// the round trip of arbitrary plain bytes.

#include "documents/file_crypt.h"
#include "documents/rc4.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

const QString kPassphrase = QStringLiteral("RB5172");
const QByteArray kPassphraseBytes = QByteArrayLiteral("RB5172");

int decipher(const QByteArray &container, QByteArray &plain)
{
    return DecipherBytes(kPassphrase, container, plain);
}

QByteArray encipher(const QByteArray &plain)
{
    QByteArray container;
    if (EncipherBytes(kPassphrase, plain, container) != CryptCode::Success)
        std::abort();
    return container;
}

QByteArray littleEndian(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

uint8_t byteAt(const QByteArray &bytes, qsizetype i)
{
    return i < bytes.size() ? uint8_t(bytes[i]) : 0;
}

// A container with a genuine first block of a few input bytes; the rest of
// the input follows as it is, to be read as further blocks.
QByteArray withGenuineFirstBlock(const QByteArray &input)
{
    const int blocks = 1 + byteAt(input, 0) % 4;
    const QByteArray firstData = input.mid(1, 1 + byteAt(input, 1) % 8);
    QByteArray block = QByteArray("00000000006") + kPassphraseBytes + QByteArray(13, '\0') + firstData;
    block = Rc4(ContainerKey(kPassphraseBytes)).applied(block);
    return littleEndian(blocks) + littleEndian(qint32(block.size())) + block
        + input.mid(1 + firstData.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray plain;
    (void)decipher(input, plain);
    plain.clear();
    (void)decipher(withGenuineFirstBlock(input), plain);
    if (!input.isEmpty()) {
        QByteArray back;
        if (decipher(encipher(input), back) != CryptCode::Success || back != input)
            std::abort();
    }
    return 0;
}
