/*
 * Translates the instrument's answers into status records, and records into the payloads of write
 * commands. DecodeDataAnswer picks a decoder by command; the decoder wraps the answer in an
 * AnswerReader, checks its length with covers() before reading fields, builds a local record and
 * assigns it to the status last. Page decoding also reads the sensors in status.Logging, so a
 * logging answer has to be decoded before the pages. The encoders write through a PayloadWriter,
 * which remembers a failed field until result() is asked.
 */
#include "link/status_codec.h"

#include "core/error.h"
#include "core/temperature.h"
#include "link/frames.h"

#include <QHash>

#include <cmath>

namespace {

// Answer positions of the fields (the content starts at 4; 4..6 echo the
// command, 7 holds "=").
namespace Rs1 {
constexpr int Sensors = 8, TimeSelect = 9, Mode = 10;
// Readings are two bytes wide, so their positions step by two, and Last is the second byte of the
// final one (36 + 1).
constexpr int Ch1TcUpper = 11, Ch1TcLower = 13, Ch2TcUpper = 15, Ch2TcLower = 17;
constexpr int Reserved1 = 19, Reserved2 = 21;
constexpr int Year = 23, Weekday = 26, Hour = 27; // month, day and minute, second follow year and hour
constexpr int Ch1PtUpper = 30, Ch1PtLower = 32, Ch2PtUpper = 34, Ch2PtLower = 36;
constexpr int Last = 37;
} // namespace Rs1
namespace Rs2 {
constexpr int Flags = 8, RecorderState = 9, Last = 9;
}
namespace Rs3 {
constexpr int Interval = 8, Sensors = 9, DataCount = 10, Mode = 12;
constexpr int StartYear = 13, StartHour = 17, PlannedCount = 20, AlarmYear = 22, AlarmHour = 26;
constexpr int Last = 28;
} // namespace Rs3
namespace Rs4 {
constexpr int Ch1 = 8, Ch2 = 10, Last = 11;
}
namespace Rs5 {
constexpr int Count = 8, Ch1 = 9, Ch2 = 11, Sensors = 13, Year = 14, Hour = 18, MemoryFull = 21;
constexpr int Last = 21;
} // namespace Rs5
namespace Rs6 {
// A sample is two words, channel 1 then channel 2, hence 4 bytes.
constexpr int PageNumber = 8, PageStatus = 10, FirstSample = 11, SampleSize = 4;
// LEN of a page without samples: command echo, "=", page number, status, ETX.
constexpr int EmptyPageLen = 8;
} // namespace Rs6
namespace Ry1 {
constexpr int Model = 8, Version = 16, TextLength = 8, Last = 23;
}

constexpr int kLargestCount = 0x7FFF;
constexpr quint8 kHighBit = 0x80;
constexpr quint8 kFineResolutionBit = 0x02;
constexpr double kFineResolution = 0.1;
constexpr double kCoarseResolution = 1.0;

// Reads the fields of one answer. Positions up to the ETX (4 + LEN − 1) are
// data; a layout that reaches the ETX or beyond makes the answer malformed.
class AnswerReader
{
public:
    // Keeps a reference, not a copy: the answer must outlive the reader.
    explicit AnswerReader(const QByteArray &answer)
        : m_bytes(answer)
    {
        // An answer too short to hold LEN leaves m_dataEnd at 0, so covers() refuses it before a
        // field is read.
        if (answer.size() > FrameLayout::LenPosition) {
            const int etxPosition = FrameLayout::ContentStart + len() - 1;
            // The smaller bound wins, so a truncated answer whose LEN promises more is not read
            // past its real end.
            m_dataEnd = std::min(int(answer.size()), etxPosition);
        }
    }

    // The unsigned cast keeps a LEN of 128 or more from turning negative where char is signed.
    int len() const { return quint8(m_bytes[FrameLayout::LenPosition]); }
    // Positions are read without a check of their own; one call with the layout's last position
    // vouches for those before it.
    bool covers(int lastPosition) const { return lastPosition < m_dataEnd; }

    quint8 byte(int pos) const { return quint8(m_bytes[pos]); }
    int word(int pos) const { return byte(pos) << 8 | byte(pos + 1); }
    // 0x59 gives 59. Nibbles above 9 are not rejected (0xFF gives 165), so a clock field can lie
    // outside the calendar.
    int bcd(int pos) const { return (byte(pos) >> 4) * 10 + (byte(pos) & 0x0F); }
    // The signed cast makes words from 0x8000 up negative: 0xFFF6 is raw −10.
    double reading(int pos) const { return RawToTemperature(qint16(word(pos))); }
    // Both 0xFFFE and 0xFFFF mark a missing value; the mask ignores the lowest bit.
    bool missing(int pos) const { return byte(pos) == 0xFF && (byte(pos + 1) & 0xFE) == 0xFE; }
    // The index of the highest set bit among bits 0..3; 0 when none is set.
    int oneHotIndex(int pos) const
    {
        // The loop stops before bit 0, as bit 0 alone and no bit at all both give 0. A caller that
        // must tell them apart tests the nibble itself.
        for (int bit = 3; bit > 0; --bit)
            if (byte(pos) & (1 << bit))
                return bit;
        return 0;
    }
    bool highBit(int pos) const { return byte(pos) & kHighBit; }

private:
    const QByteArray &m_bytes;
    // One past the last readable position.
    int m_dataEnd = 0;
};

QString SensorOfBits(int bits)
{
    switch (bits) {
    case 0b111:
        return Sensor::R;
    case 0b101:
        return Sensor::K;
    case 0b011:
        return Sensor::T;
    default:
        // Of the odd codes only 0b001 gets here and is invalid; the even ones all mean Pt.
        return (bits & 1) ? Sensor::Invalid : Sensor::Pt;
    }
}

// Reverses SensorOfBits for the valid sensors. Sensor::Invalid becomes 0, which decodes as Pt.
int BitsOfSensor(const QString &sensor)
{
    if (sensor == Sensor::R)
        return 0b111;
    if (sensor == Sensor::K)
        return 0b101;
    if (sensor == Sensor::T)
        return 0b011;
    return 0; // "Pt" and any other code
}

// Drops the fraction of R readings toward zero, 1234.7 becoming 1234. Manual entries and logged
// pages use it; live readings and limits keep their fraction.
double WholeDegreesFor(const QString &sensor, double reading)
{
    return sensor == Sensor::R ? std::trunc(reading) : reading;
}

int TimeSelectOfCode(quint8 code)
{
    // Compares the whole byte, so a code with several bits set falls to the default.
    switch (code) {
    case 0x80:
        return 15;
    case 0x40:
        return 30;
    case 0x20:
        return 180;
    default:
        return 0; // 0x10 and anything else
    }
}

int CodeOfTimeSelect(int timeSelect)
{
    switch (timeSelect) {
    case 0:
        return 0x10;
    case 15:
        return 0x80;
    case 30:
        return 0x40;
    case 180:
        return 0x20;
    default:
        // No bit set, which TimeSelectOfCode reads back as 0.
        return 0;
    }
}

int OneHot(int index)
{
    // Index 2 gives 0b0100. The range test also avoids shifting by a negative count.
    return (index >= 0 && index <= 3) ? 1 << index : 0;
}

// A byte of a text field: ASCII as is, CP932 half-width katakana, anything else
// as the replacement character.
QChar CharOfByte(quint8 value)
{
    constexpr quint8 kKatakanaFirst = 0xA1, kKatakanaLast = 0xDF;
    constexpr char16_t kHalfWidthKatakana = 0xFF61;
    if (value < 0x80)
        return QChar(value);
    // Both ranges run in the same order, so an offset is enough: 0xB1 is 0x10 past the first and
    // becomes U+FF71.
    if (value >= kKatakanaFirst && value <= kKatakanaLast)
        return QChar(char16_t(kHalfWidthKatakana + value - kKatakanaFirst));
    return QChar::ReplacementCharacter;
}

struct ClockFields {
    int year, month, day, hour, minute, second;
    // Empty when the fields make no valid time; each caller picks its own fallback.
    std::optional<DateTime> toDateTime() const
    {
        return DateTime::fromInstrumentClock(year, month, day, hour, minute, second);
    }
};

// Reads three consecutive bytes from each position. Date and time have separate starts because a
// weekday byte lies between them, which this skips.
ClockFields ReadClock(const AnswerReader &in, int yearPos, int hourPos)
{
    return { in.bcd(yearPos), in.bcd(yearPos + 1), in.bcd(yearPos + 2), in.bcd(hourPos), in.bcd(hourPos + 1),
        in.bcd(hourPos + 2) };
}

// Fills a payload; any field out of range spoils the whole payload.
class PayloadWriter
{
public:
    // Bytes that an encoder does not write stay zero.
    explicit PayloadWriter(int length)
        : m_bytes(length, '\0')
    {
        m_bytes[0] = FrameLayout::DataMark;
    }

    void byte(int pos, int value) { put(pos, value, 0xFF); }
    void bcd(int pos, int value)
    {
        // 59 becomes 0x59, one decimal digit per nibble.
        if (value < 0 || value > 99)
            m_ok = false;
        else
            m_bytes[pos] = char((value / 10) << 4 | value % 10);
    }
    void word(int pos, int value)
    {
        if (value < 0 || value > 0xFFFF) {
            m_ok = false;
            return;
        }
        m_bytes[pos] = char(value >> 8);
        m_bytes[pos + 1] = char(value & 0xFF);
    }
    // The low 16 bits of the raw value, high byte first. A value without a
    // raw number at all (beyond 32 bits, not a number) spoils the payload.
    void reading(int pos, double value)
    {
        try {
            // The mask turns a negative raw value into its two's complement, −10 into 0xFFF6,
            // which word() would otherwise reject as below 0.
            word(pos, TemperatureToRaw(value) & 0xFFFF);
        } catch (const AppError &) {
            // Turned into the flag so that encoders report it like other bad fields, by an empty
            // result instead of an exception.
            m_ok = false;
        }
    }
    void clock(int yearPos, int weekdayPos, int hourPos, const ClockFields &c, int weekday)
    {
        // Takes two-digit and full years alike: 24 and 2024 both write 24. A negative year with a
        // nonzero remainder stays negative and is rejected by bcd().
        bcd(yearPos, c.year % 100);
        bcd(yearPos + 1, c.month);
        bcd(yearPos + 2, c.day);
        byte(weekdayPos, weekday);
        bcd(hourPos, c.hour);
        bcd(hourPos + 1, c.minute);
        bcd(hourPos + 2, c.second);
    }

    // The flag is never set back to true, so encoders can write all their fields and check once,
    // here.
    std::optional<QByteArray> result() const { return m_ok ? std::optional(m_bytes) : std::nullopt; }

private:
    void put(int pos, int value, int largest)
    {
        if (value < 0 || value > largest)
            m_ok = false;
        else
            m_bytes[pos] = char(value);
    }

    QByteArray m_bytes;
    bool m_ok = true;
};

} // namespace

SensorByte DecodeSensorByte(quint8 value)
{
    // Bits 7..5 are channel 1, bits 4..2 channel 2, bit 1 the resolution; bit 0 is ignored. 0xF6
    // (0b11110110) gives R, K and 0.1.
    return { SensorOfBits(value >> 5 & 0b111), SensorOfBits(value >> 2 & 0b111),
        (value & kFineResolutionBit) ? kFineResolution : kCoarseResolution };
}

quint8 EncodeSensorByte(const QString &ch1Sensor, const QString &ch2Sensor, double resolution)
{
    // Compared with a tolerance because 0.1 has no exact binary form. Any other resolution is sent
    // as the coarse one.
    const bool fine = std::abs(resolution - kFineResolution) < 1e-9;
    return quint8(
        (fine ? kFineResolutionBit : 0) | BitsOfSensor(ch1Sensor) << 5 | BitsOfSensor(ch2Sensor) << 2);
}

bool DecodeSettingsAnswer(const QByteArray &answer, InstrumentStatus &status)
{
    const AnswerReader in(answer);
    if (!in.covers(Rs1::Last))
        return false;
    InstrumentSettings s;
    s.Raw = answer;
    const SensorByte sensors = DecodeSensorByte(in.byte(Rs1::Sensors));
    s.Ch1Sensor = sensors.ch1Sensor;
    s.Ch2Sensor = sensors.ch2Sensor;
    s.Resolution = sensors.resolution;
    s.TimeSelect = TimeSelectOfCode(in.byte(Rs1::TimeSelect));
    // The mode byte carries two fields: the mode in its low four bits and a flag in bit 7.
    s.OperatingMode = in.oneHotIndex(Rs1::Mode);
    s.StatusFlag = in.highBit(Rs1::Mode);
    s.Ch1TcUpper = in.reading(Rs1::Ch1TcUpper);
    s.Ch1TcLower = in.reading(Rs1::Ch1TcLower);
    s.Ch2TcUpper = in.reading(Rs1::Ch2TcUpper);
    s.Ch2TcLower = in.reading(Rs1::Ch2TcLower);
    s.ReservedTemp1 = in.reading(Rs1::Reserved1);
    s.ReservedTemp2 = in.reading(Rs1::Reserved2);
    const ClockFields clock = ReadClock(in, Rs1::Year, Rs1::Hour);
    s.Year = clock.year;
    s.Month = clock.month;
    s.Day = clock.day;
    s.Weekday = in.byte(Rs1::Weekday);
    s.Hour = clock.hour;
    s.Minute = clock.minute;
    s.Second = clock.second;
    s.Ch1PtUpper = in.reading(Rs1::Ch1PtUpper);
    s.Ch1PtLower = in.reading(Rs1::Ch1PtLower);
    s.Ch2PtUpper = in.reading(Rs1::Ch2PtUpper);
    s.Ch2PtLower = in.reading(Rs1::Ch2PtLower);
    // A clock that makes no valid time is replaced by the computer's, while the separate fields
    // keep what was received.
    s.Clock = clock.toDateTime().value_or(CurrentDateTime());
    status.Settings = s;
    return true;
}

bool DecodeControlAnswer(const QByteArray &answer, InstrumentStatus &status)
{
    const AnswerReader in(answer);
    if (!in.covers(Rs2::Last))
        return false;
    RecordingControl c;
    c.Raw = answer;
    c.ClearManualMemory = in.byte(Rs2::Flags) & 0x01;
    c.LoggingRequest = in.byte(Rs2::Flags) & 0x02;
    const int stateBit = in.oneHotIndex(Rs2::RecorderState);
    // Keeps the bit's value, not its index, as EncodeControlPayload expects. With several bits set
    // the highest wins (0b0110 gives 4), and an empty nibble stays 0 instead of becoming 1.
    c.RecorderState = (in.byte(Rs2::RecorderState) & 0x0F) ? 1 << stateBit : 0;
    status.Recording = c;
    return true;
}

bool DecodeLoggingAnswer(const QByteArray &answer, InstrumentStatus &status)
{
    const AnswerReader in(answer);
    // The length test must stay first: word() reads unchecked.
    if (!in.covers(Rs3::Last) || in.word(Rs3::DataCount) > kLargestCount
        || in.word(Rs3::PlannedCount) > kLargestCount)
        return false;
    LoggingSetup l;
    l.Raw = answer;
    // Bit 7 is the start-immediately flag, so it is masked off the interval code.
    const int intervalCode = in.byte(Rs3::Interval) & 0x7F;
    l.IntervalText = IntervalText(intervalCode);
    l.StartImmediately = in.highBit(Rs3::Interval);
    const SensorByte sensors = DecodeSensorByte(in.byte(Rs3::Sensors));
    l.Ch1Sensor = sensors.ch1Sensor;
    l.Ch2Sensor = sensors.ch2Sensor;
    l.Resolution = sensors.resolution;
    l.DataCount = in.word(Rs3::DataCount);
    l.ModeIndex = in.oneHotIndex(Rs3::Mode);
    l.BatteryAlarm = in.highBit(Rs3::Mode);
    const ClockFields start = ReadClock(in, Rs3::StartYear, Rs3::StartHour);
    l.StartYear = start.year;
    l.StartMonth = start.month;
    l.StartDay = start.day;
    l.StartHour = start.hour;
    l.StartMinute = start.minute;
    l.StartSecond = start.second;
    l.PlannedCount = in.word(Rs3::PlannedCount);
    const ClockFields alarm = ReadClock(in, Rs3::AlarmYear, Rs3::AlarmHour);
    l.AlarmYear = alarm.year;
    l.AlarmMonth = alarm.month;
    l.AlarmDay = alarm.day;
    l.AlarmHour = alarm.hour;
    l.AlarmMinute = alarm.minute;
    l.AlarmSecond = alarm.second;
    // Unlike the settings clock, an invalid time here becomes a default DateTime, not the current
    // time.
    l.StartTime = start.toDateTime().value_or(DateTime());
    l.AlarmTime = alarm.toDateTime().value_or(DateTime());

    // The plan follows the instrument: a decoded logging answer overwrites these plan fields,
    // including changes made to them since. It is touched only after the checks above have passed.
    LoggingPlan &plan = status.Plan;
    // Year 24, month 3, day 5 give "2024/03/05".
    plan.StartDateText = QString::asprintf("%d/%02d/%02d", 2000 + l.StartYear, l.StartMonth, l.StartDay);
    plan.StartHour = l.StartHour;
    plan.StartMinute = l.StartMinute;
    plan.IntervalIndex = intervalCode;
    plan.StartImmediately = l.StartImmediately;
    status.Logging = l;
    return true;
}

bool DecodeLiveAnswer(const QByteArray &answer, InstrumentStatus &status)
{
    const AnswerReader in(answer);
    if (!in.covers(Rs4::Last))
        return false;
    LiveReading r;
    r.Raw = answer;
    r.Ch1Value = in.reading(Rs4::Ch1);
    // The value beside it is decoded all the same, so readers must look at this flag first.
    r.Ch1NoValue = in.missing(Rs4::Ch1);
    r.Ch2Value = in.reading(Rs4::Ch2);
    r.Ch2NoValue = in.missing(Rs4::Ch2);
    status.Live = r;
    return true;
}

bool DecodeManualAnswer(const QByteArray &answer, InstrumentStatus &status)
{
    const AnswerReader in(answer);
    if (!in.covers(Rs5::Last))
        return false;
    ManualMemoryEntry e;
    e.Raw = answer;
    e.Count = in.byte(Rs5::Count);
    // The sensors come after the readings in the answer but are decoded first, since rounding the
    // values depends on them.
    const SensorByte sensors = DecodeSensorByte(in.byte(Rs5::Sensors));
    e.Ch1Sensor = sensors.ch1Sensor;
    e.Ch2Sensor = sensors.ch2Sensor;
    e.Resolution = sensors.resolution;
    e.Ch1Value = WholeDegreesFor(e.Ch1Sensor, in.reading(Rs5::Ch1));
    e.Ch1NoValue = in.missing(Rs5::Ch1);
    e.Ch2Value = WholeDegreesFor(e.Ch2Sensor, in.reading(Rs5::Ch2));
    e.Ch2NoValue = in.missing(Rs5::Ch2);
    const ClockFields time = ReadClock(in, Rs5::Year, Rs5::Hour);
    e.Year = time.year;
    e.Month = time.month;
    e.Day = time.day;
    e.Hour = time.hour;
    e.Minute = time.minute;
    e.Second = time.second;
    e.MemoryFull = in.byte(Rs5::MemoryFull) == 1;
    status.ManualEntry = e;
    return true;
}

bool DecodePageAnswer(const QByteArray &answer, InstrumentStatus &status)
{
    const AnswerReader in(answer);
    // Covering the status byte implies a LEN of at least 8, so the sample byte count below cannot
    // be negative.
    if (!in.covers(Rs6::PageStatus) || in.word(Rs6::PageNumber) > kLargestCount)
        return false;
    // Whole samples only, and no more than a page holds: anything else would
    // read the checksum as data or overwrite the next page's rows.
    const int sampleBytes = in.len() - Rs6::EmptyPageLen;
    // LEN 16 leaves 8 bytes, two samples ending at position 18 with the ETX at 19. LEN 18 leaves
    // 10 and is refused for its remainder of 2.
    const int samples = sampleBytes / Rs6::SampleSize;
    // The covers() test catches an answer cut short of its LEN. A page with no samples passes and
    // gives empty lists.
    if (sampleBytes % Rs6::SampleSize != 0 || samples > kSamplesPerPage
        || !in.covers(Rs6::FirstSample + samples * Rs6::SampleSize - 1))
        return false;

    LoggedDataPage p;
    p.Raw = answer;
    p.PageNumber = in.word(Rs6::PageNumber);
    p.PageStatus = in.byte(Rs6::PageStatus);
    // Appends to both lists at once, which keeps values and flags at matching indexes; a missing
    // reading is stored as kLoggedMissing.
    const auto take = [&](int pos, const QString &sensor, QList<double> &values, QList<bool> &noValue) {
        const bool isMissing = in.missing(pos);
        values.append(isMissing ? kLoggedMissing : WholeDegreesFor(sensor, in.reading(pos)));
        noValue.append(isMissing);
    };
    for (int k = 0; k < samples; ++k) {
        const int pos = Rs6::FirstSample + k * Rs6::SampleSize;
        // The page answer names no sensors, so those of the last decoded logging answer apply.
        take(pos, status.Logging.Ch1Sensor, p.Ch1Values, p.Ch1NoValue);
        take(pos + 2, status.Logging.Ch2Sensor, p.Ch2Values, p.Ch2NoValue);
    }
    status.LoggedPage = p;
    return true;
}

bool DecodeIdentityAnswer(const QByteArray &answer, InstrumentStatus &status)
{
    const AnswerReader in(answer);
    if (!in.covers(Ry1::Last))
        return false;
    InstrumentIdentity id;
    id.Raw = answer;
    for (int i = 0; i < Ry1::TextLength; ++i) {
        const quint8 model = in.byte(Ry1::Model + i);
        // Zero bytes become spaces in the model text only; in the version text they stay null
        // characters.
        id.ModelText.append(model == 0 ? QChar(u' ') : CharOfByte(model));
        id.VersionText.append(CharOfByte(in.byte(Ry1::Version + i)));
    }
    status.Identity = id;
    return true;
}

DecodeOutcome DecodeDataAnswer(const QByteArray &answer, InstrumentStatus &status)
{
    using Decoder = bool (*)(const QByteArray &, InstrumentStatus &);
    static const QHash<QByteArray, Decoder> decoders = {
        { "S1", DecodeSettingsAnswer },
        { "S2", DecodeControlAnswer },
        { "S3", DecodeLoggingAnswer },
        { "S4", DecodeLiveAnswer },
        { "S5", DecodeManualAnswer },
        { "S6", DecodePageAnswer },
        { "Y1", DecodeIdentityAnswer },
    };
    // An answer too short to hold both characters yields a shorter key, finds no entry and ends as
    // NoDecoder, not Malformed.
    const Decoder decoder = decoders.value(answer.mid(5, 2));
    if (!decoder)
        return DecodeOutcome::NoDecoder;
    return decoder(answer, status) ? DecodeOutcome::Decoded : DecodeOutcome::Malformed;
}

// Payload index i corresponds to answer position 7 + i, so sensors at 1 match position 8 of RS1.
// The clock is written from the separate fields, not from Clock, and StatusFlag is not sent.
std::optional<QByteArray> EncodeSettingsPayload(const InstrumentSettings &s)
{
    PayloadWriter out(kSettingsPayloadLength);
    out.byte(1, EncodeSensorByte(s.Ch1Sensor, s.Ch2Sensor, s.Resolution));
    out.byte(2, CodeOfTimeSelect(s.TimeSelect));
    out.byte(3, OneHot(s.OperatingMode));
    out.reading(4, s.Ch1TcUpper);
    out.reading(6, s.Ch1TcLower);
    out.reading(8, s.Ch2TcUpper);
    out.reading(10, s.Ch2TcLower);
    out.reading(12, s.ReservedTemp1);
    out.reading(14, s.ReservedTemp2);
    out.clock(16, 19, 20, { s.Year, s.Month, s.Day, s.Hour, s.Minute, s.Second }, s.Weekday);
    out.reading(23, s.Ch1PtUpper);
    out.reading(25, s.Ch1PtLower);
    out.reading(27, s.Ch2PtUpper);
    out.reading(29, s.Ch2PtLower);
    return out.result();
}

std::optional<QByteArray> EncodeControlPayload(const RecordingControl &c)
{
    PayloadWriter out(kControlPayloadLength);
    // The opposite bit order from the RS2 answer.
    out.byte(1, (c.LoggingRequest ? 0x01 : 0) | (c.ClearManualMemory ? 0x02 : 0));
    const bool knownState
        = c.RecorderState == 1 || c.RecorderState == 2 || c.RecorderState == 4 || c.RecorderState == 8;
    // An unknown state is sent as 0 and does not spoil the payload. Bytes 3 to 5 stay zero.
    out.byte(2, knownState ? c.RecorderState : 0);
    return out.result();
}

std::optional<QByteArray> EncodeLoggingPayload(const LoggingSetup &l)
{
    constexpr int kNoIntervalCode = 15;
    PayloadWriter out(kLoggingPayloadLength);
    const int code = IntervalCode(l.IntervalText);
    // Text without a usable code is sent as 15 instead of failing the payload.
    const int intervalCode = (code >= 0 && code < kNoIntervalCode) ? code : kNoIntervalCode;
    out.byte(1, intervalCode | (l.StartImmediately ? kHighBit : 0));
    out.byte(2, EncodeSensorByte(l.Ch1Sensor, l.Ch2Sensor, l.Resolution));
    out.word(3, l.DataCount);
    out.byte(5, OneHot(l.ModeIndex));
    // Only the start time is sent: the alarm fields are left out, and bytes 15 to 23 stay zero.
    out.clock(6, 9, 10, { l.StartYear, l.StartMonth, l.StartDay, l.StartHour, l.StartMinute, l.StartSecond },
        l.StartWeekday);
    out.word(13, l.PlannedCount);
    return out.result();
}
