#pragma once

// Decoding the instrument's data answers into the status records and encoding
// the payloads of the write commands from them.
//
// Decoders take the whole answer as received (header, LEN, content, checksum)
// and read positions from 8 on; they change their record only when the whole
// answer decodes, so a malformed answer never leaves a half-filled record.

#include "core/records.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr int kSettingsPayloadLength = 31; // WS1
inline constexpr int kControlPayloadLength = 6; // WS2
inline constexpr int kLoggingPayloadLength = 24; // WS3

// The byte that carries both channels' sensors and the resolution.
struct SensorByte {
    QString ch1Sensor;
    QString ch2Sensor;
    double resolution = 0;
};
SensorByte DecodeSensorByte(quint8 value);
quint8 EncodeSensorByte(const QString &ch1Sensor, const QString &ch2Sensor, double resolution);

// One decoder per read command; false (record unchanged) when the answer is
// shorter than its layout or a count is 0x8000 or more.
[[nodiscard]] bool DecodeSettingsAnswer(const QByteArray &answer, InstrumentStatus &status); // RS1
[[nodiscard]] bool DecodeControlAnswer(const QByteArray &answer, InstrumentStatus &status); // RS2
[[nodiscard]] bool DecodeLoggingAnswer(const QByteArray &answer, InstrumentStatus &status); // RS3
[[nodiscard]] bool DecodeLiveAnswer(const QByteArray &answer, InstrumentStatus &status); // RS4
[[nodiscard]] bool DecodeManualAnswer(const QByteArray &answer, InstrumentStatus &status); // RS5
[[nodiscard]] bool DecodePageAnswer(const QByteArray &answer, InstrumentStatus &status); // RS6
[[nodiscard]] bool DecodeIdentityAnswer(const QByteArray &answer, InstrumentStatus &status); // RY1

enum class DecodeOutcome { Decoded, NoDecoder, Malformed };
// Runs the decoder that positions 5 and 6 of a data answer select ("S1".."S6", "Y1").
DecodeOutcome DecodeDataAnswer(const QByteArray &answer, InstrumentStatus &status);

// Write payloads, "=" first; nothing when a field cannot be encoded (a BCD
// field of 100 or more, a count outside 0..65535, a plain byte outside 0..255).
std::optional<QByteArray> EncodeSettingsPayload(const InstrumentSettings &settings); // WS1
std::optional<QByteArray> EncodeControlPayload(const RecordingControl &control); // WS2
std::optional<QByteArray> EncodeLoggingPayload(const LoggingSetup &setup); // WS3
