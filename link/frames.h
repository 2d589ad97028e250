#pragma once

// Request frames of the instrument protocol and the checksum both directions use.
//
// Request: 05 01 02 LEN, command (3 ASCII), parameter field (3), payload, ETX,
// checksum low nibble, high nibble, CR LF. LEN counts from the command through
// the ETX. Answer: three header bytes, LEN, LEN content bytes ending in ETX,
// the two checksum nibbles, CR LF.

#include "core/records.h"
#include "link/commands.h"

#include <QByteArray>
#include <QString>

namespace FrameByte {
inline constexpr char Enq = 0x05;
inline constexpr char Soh = 0x01;
inline constexpr char Stx = 0x02;
inline constexpr char Etx = 0x03;
inline constexpr char Cr = 0x0D;
inline constexpr char Lf = 0x0A;
} // namespace FrameByte

namespace FrameLayout {
inline constexpr int LenPosition = 3;
inline constexpr int ContentStart = 4;
inline constexpr int CommandLength = 3;
inline constexpr int ParameterStart = 7;
inline constexpr int PayloadStart = 10;
// A request without payload: header, LEN, command, parameter, ETX, checksum, CR LF.
inline constexpr int BareRequestLength = 15;
// Bytes of a request that LEN does not count (header, LEN, checksum, CR LF).
inline constexpr int RequestOverhead = 8;
// Bytes of an answer after its content: the checksum; the CR LF are not awaited.
inline constexpr int AnswerTrailer = 2;
// Position 7 of a data answer: the "=" after the command echo.
inline constexpr int DataMarkPosition = 7;
inline constexpr char DataMark = '=';
} // namespace FrameLayout

// Builds the request for commandText (command followed by its parameter, six
// characters). Write commands take their payload from status. False when the
// text or the payload cannot be encoded.
[[nodiscard]] bool BuildFrame(const QString &commandText, const InstrumentStatus &status, QByteArray &frame);

// Sums bytes[first..last], then writes the low and the high nibble of the sum
// (modulo 256) right after last, growing bytes when last is its final byte.
[[nodiscard]] bool ComputeChecksum(QByteArray &bytes, int first, int last);

// The checksum of bytes[first..last] modulo 256.
quint8 ChecksumOf(const QByteArray &bytes, int first, int last);

// True when the answer's two checksum bytes match its content (positions 4 ..
// 4+LEN−1); false too when the answer is shorter than its LEN announces.
[[nodiscard]] bool VerifyAnswerChecksum(const QByteArray &answer);

// The answer time-out of a command: 500 ms for "RS6", 300 ms for other read
// commands (beginning with "R"), 600 ms otherwise.
int AnswerTimeoutFor(const QString &command);
