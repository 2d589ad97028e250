#pragma once

// The enciphered block container of the data files. A plain file is cut into
// chunks; block 1 carries a prefix with the passphrase so that reading with
// another passphrase is detected. Every block is RC4 keyed with the first
// 5 bytes of the SHA-1 of the passphrase followed by 11 zero bytes, restarted
// for each block. The layout and the cipher are fixed: files written earlier
// must stay readable.

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// The result codes of the container functions.
namespace CryptCode {
inline constexpr int Success = 0;
inline constexpr int EncryptSourceMissing = 10; // encrypting: source name empty or no such file
inline constexpr int EncryptTargetEmpty = 11; // encrypting: target name empty
inline constexpr int DecryptSourceMissing = 11; // decrypting: source name empty or no such file
inline constexpr int SourceEmpty = 12; // source of 0 bytes
inline constexpr int DecryptTargetEmpty = 13; // decrypting: target name empty
inline constexpr int TargetIsSource = 19;
inline constexpr int TargetExists = 20; // target exists and keepExisting is set
inline constexpr int EncipherFailed = 30;
// Damaged, or not a container at all: its block count and lengths do not
// hold together with its size.
inline constexpr int Damaged = 40;
// A container that holds together but whose first block does not carry the passphrase.
inline constexpr int WrongPassphrase = 41;
inline constexpr int NoCryptContext = 50;
inline constexpr int Unexpected = 99;
} // namespace CryptCode

// The passphrase of the data files when nothing overrides it.
inline const QString kDefaultDataFilePassphrase = QStringLiteral("RB5172");

// The passphrase in effect: the command-line override, else [MAIN]
// DATA_PASSPHRASE of the settings file when not empty, else the default.
QString DataFilePassphrase();
// Sets the command-line override; nothing removes it.
void SetDataFilePassphraseOverride(const std::optional<QString> &passphrase);

// The container in memory, the one pair that saving, opening, the verbs, the
// tests, the benchmarks and the fuzz targets share; a plain text never
// touches the disk. Each returns a CryptCode and fills its output only on
// success.
[[nodiscard]] int EncipherBytes(const QString &passphrase, const QByteArray &plain, QByteArray &container);
[[nodiscard]] int DecipherBytes(const QString &passphrase, const QByteArray &container, QByteArray &plain);

// Reads the container file at path and deciphers it: 11 for no such file,
// 12 for an empty one, else as DecipherBytes.
[[nodiscard]] int DecipherFile(const QString &passphrase, const QString &path, QByteArray &plain);

// The file commands: source enciphered (deciphered) into target. The target is
// written beside its final name and replaces an existing file only once
// complete, so a failure never leaves a partial target and keeps a previous
// file. A CryptCode.
[[nodiscard]] int EncryptFile(
    const QString &passphrase, const QString &source, const QString &target, bool keepExisting);
[[nodiscard]] int DecryptFile(
    const QString &passphrase, const QString &source, const QString &target, bool keepExisting);

// ---------------------------------------------------------------------------
// The container on devices, under the functions above.

// The chunk length for a source of size bytes (size > 0).
qint64 ContainerChunkSize(qint64 size);
// The 16-byte RC4 key for the passphrase bytes.
QByteArray ContainerKey(const QByteArray &passphraseBytes);
// Writes the container of size bytes read from source to target; a CryptCode.
int EncipherContainer(const QByteArray &passphraseBytes, QIODevice &source, qint64 size, QIODevice &target);
// Writes the plain content of the container of size bytes read from source to
// target; a CryptCode.
int DecipherContainer(const QByteArray &passphraseBytes, QIODevice &source, qint64 size, QIODevice &target);
