/*
 * Encodes requests and checks the checksum of answers, keeping no state between calls. BuildFrame
 * hands the command text to AssembleFrame, which encodes parameter and payload, sets LEN and lets
 * ComputeChecksum append the two nibbles before CR LF closes the frame. VerifyAnswerChecksum
 * applies the same ChecksumOf to the content of an answer. Inside the file an empty optional means
 * that something could not be encoded.
 */
#include "link/frames.h"

#include "link/status_codec.h"

#include <optional>

namespace {

constexpr int kParameterLength = 3;

std::optional<QByteArray> PayloadFor(const QString &command, const InstrumentStatus &status)
{
    if (command == Command::WriteSettings)
        return EncodeSettingsPayload(status.Settings);
    if (command == Command::WriteControl)
        return EncodeControlPayload(status.Recording);
    if (command == Command::WriteLogging)
        return EncodeLoggingPayload(status.Logging);
    // An empty payload is a success, unlike an empty optional: every command but the three above
    // is sent without one.
    return QByteArray();
}

// "---" travels as the ASCII digits "000"; a decimal number n as 00, n div 256, n mod 256.
std::optional<QByteArray> ParameterField(const QString &parameter)
{
    if (parameter == kNoParameter)
        return QByteArray("000");
    bool ok = false;
    const int n = parameter.toInt(&ok, 10);
    if (!ok || n < 0 || n > 0xFFFF)
        return std::nullopt;
    QByteArray field(kParameterLength, '\0');
    // 300 (0x012C) becomes the bytes 00 01 2C; the first byte stays 0.
    field[1] = char(n >> 8);
    field[2] = char(n & 0xFF);
    return field;
}

std::optional<QByteArray> AssembleFrame(const QString &commandText, const InstrumentStatus &status)
{
    if (commandText.size() != FrameLayout::CommandLength + kParameterLength)
        return std::nullopt;
    const QString commandPart = commandText.left(FrameLayout::CommandLength);
    const QByteArray command = commandPart.toLatin1();
    const std::optional<QByteArray> parameter = ParameterField(commandText.mid(FrameLayout::CommandLength));
    const std::optional<QByteArray> payload = PayloadFor(commandPart, status);
    // toLatin1() replaces characters it cannot represent, so converting back and comparing detects
    // a command that would be sent altered.
    if (QString::fromLatin1(command) != commandPart || !parameter || !payload)
        return std::nullopt;

    // Without a payload the length is 15 and LEN is 15 − 8 = 7: three command bytes, three
    // parameter bytes and ETX.
    const int length = FrameLayout::BareRequestLength + int(payload->size());
    QByteArray frame;
    frame.reserve(length);
    frame.append(FrameByte::Enq).append(FrameByte::Soh).append(FrameByte::Stx);
    frame.append(char(length - FrameLayout::RequestOverhead));
    frame.append(command).append(*parameter).append(*payload).append(FrameByte::Etx);
    // Must run while ETX is the last byte: the nibbles go right behind it, and CR LF may only
    // follow them.
    if (!ComputeChecksum(frame, FrameLayout::ContentStart, int(frame.size()) - 1))
        return std::nullopt;
    frame.append(FrameByte::Cr).append(FrameByte::Lf);
    return frame;
}

} // namespace

bool BuildFrame(const QString &commandText, const InstrumentStatus &status, QByteArray &frame)
{
    // A failure here is reported by the send step (520); the encoders' own
    // failures are general errors that are never shown.
    const std::optional<QByteArray> built = AssembleFrame(commandText, status);
    if (!built)
        return false;
    // The caller's frame is replaced only on success.
    frame = *built;
    return true;
}

quint8 ChecksumOf(const QByteArray &bytes, int first, int last)
{
    // At most 255 bytes are summed, so the sum stays below 0x10000.
    unsigned sum = 0;
    for (int i = first; i <= last; ++i)
        sum += quint8(bytes[i]);
    return quint8(sum % 256);
}

bool ComputeChecksum(QByteArray &bytes, int first, int last)
{
    if (first < 0 || last >= bytes.size() || first > last)
        return false;
    const quint8 sum = ChecksumOf(bytes, first, last);
    // For a bare request last is 10 in 11 bytes, so the array grows to 13 to hold both nibbles.
    if (last + 2 >= bytes.size())
        bytes.resize(last + 3);
    // A sum of 0xA7 is written as 07, then 0A.
    bytes[last + 1] = char(sum & 0x0F);
    bytes[last + 2] = char(sum >> 4);
    return true;
}

bool VerifyAnswerChecksum(const QByteArray &answer)
{
    if (answer.size() <= FrameLayout::LenPosition)
        return false;
    const int len = quint8(answer[FrameLayout::LenPosition]);
    const int lowPosition = FrameLayout::ContentStart + len;
    if (answer.size() < lowPosition + FrameLayout::AnswerTrailer)
        return false;
    const quint8 sum = len == 0 ? 0 : ChecksumOf(answer, FrameLayout::ContentStart, lowPosition - 1);
    return quint8(answer[lowPosition]) == (sum & 0x0F) && quint8(answer[lowPosition + 1]) == (sum >> 4);
}

int AnswerTimeoutFor(const QString &command)
{
    constexpr int kPageMs = 500, kReadMs = 300, kWriteMs = 600;
    // Tested before the general rule, since this command begins with R too and would get the
    // shorter read time-out.
    if (command == Command::ReadLoggedPage)
        return kPageMs;
    return command.startsWith(QLatin1Char('R')) ? kReadMs : kWriteMs;
}
