/*
 * Checks the translation between instrument bytes and status records in both directions. Small
 * builders place hex bytes at their positions in an answer and wrap them in a frame; the tests
 * decode such frames into an InstrumentStatus, or encode a record and compare the payload byte by
 * byte. Records within one InstrumentStatus are linked: a logging answer also writes part of the
 * plan, and page decoding reads the sensors held in the logging setup. Refused input matters as
 * much as good input, since a malformed answer must leave the earlier records alone.
 */
#include "core/date_time.h"
#include "instrument/instrument_model.h"
#include "link/frames.h"
#include "link/status_codec.h"

#include <gtest/gtest.h>

namespace {

// fromHex skips characters that are not hex digits, so spaces in the literals only group the
// bytes.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A data answer as the instrument sends it.
QByteArray Answer(const char *command, const QByteArray &data)
{
    // Four header bytes come first in the frame, so the command takes positions 4 to 6, '=' takes
    // 7 and the data starts at 8.
    return InstrumentAnswerFrame(QByteArray(command) + '=' + data);
}

// The data of an answer from position 8, with bytes placed at answer positions.
class Data
{
public:
    explicit Data(int length)
        : m_bytes(length, '\0')
    {
    }
    // Positions count from the start of the whole answer, so they match the decoder's view;
    // position 8 is index 0 here and nothing lower is valid.
    Data &at(int position, const char *hex)
    {
        const QByteArray bytes = Hex(hex);
        // As many bytes go out as come in, so later positions do not shift. The bytes must fit in
        // the constructed length, or the array grows and the frame's LEN with it.
        m_bytes.replace(position - 8, bytes.size(), bytes);
        return *this;
    }
    // Lets a chain of at() calls be passed straight to Answer().
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The 30 data bytes fill positions 8 to 37: three code bytes, six temperatures from 11, seven
// clock bytes from 23 and four temperatures from 30. A temperature is a big-endian word read as
// (raw - 5000) / 10, so 0x1482 = 5250 gives 25.0. The word is signed: FFFF is -1 and gives -500.1.
QByteArray Rs1(const char *sensors = "b6", const char *timeSelect = "10", const char *mode = "04")
{
    return Answer("RS1",
        Data(30)
            .at(8, sensors)
            .at(9, timeSelect)
            .at(10, mode)
            .at(11, "1482 0000 1388 ffff 13 88 13 88")
            .at(23, "24 05 01 03 10 20 30")
            .at(30, "15e0 13ba 15ae 13a1"));
}

TEST(StatusCodec, SensorByteDecodesBothChannelsAndResolution)
{
    // Bits 7 to 5 hold the CH1 sensor, bits 4 to 2 the CH2 sensor and the low two bits the
    // resolution. 0xE6 is 111 001 10: R, no sensor, 0.1. Pt has two codes, 000 in 0x00 and 100 in
    // 0x90.
    const struct {
        quint8 value;
        const char *ch1, *ch2;
        double resolution;
    } cases[] = {
        { 0xE6, "R", "--", 0.1 },
        { 0xB6, "K", "K", 0.1 },
        { 0x00, "Pt", "Pt", 1.0 },
        { 0x6C, "T", "T", 1.0 },
        { 0x90, "Pt", "Pt", 1.0 },
        { 0x3C, "--", "R", 1.0 },
    };
    for (const auto &c : cases) {
        const SensorByte decoded = DecodeSensorByte(c.value);
        // The cast makes a failure print the byte as a number instead of a character.
        EXPECT_EQ(decoded.ch1Sensor, QString::fromLatin1(c.ch1)) << int(c.value);
        EXPECT_EQ(decoded.ch2Sensor, QString::fromLatin1(c.ch2)) << int(c.value);
        EXPECT_EQ(decoded.resolution, c.resolution) << int(c.value);
    }
}

TEST(StatusCodec, SensorByteEncodesBothChannelsAndResolution)
{
    EXPECT_EQ(EncodeSensorByte("Pt", "Pt", 0.1), 0x02);
    EXPECT_EQ(EncodeSensorByte("T", "R", 1.0), 0x7C);
    // "--" is written as 000, which reads back as Pt, so 0xA2 is 101 000 10. That is why "--" is
    // not in the round trip below.
    EXPECT_EQ(EncodeSensorByte("K", "--", 0.1), 0xA2);
    EXPECT_EQ(EncodeSensorByte("R", "K", 1.0), 0xF4);
    for (const char *sensor : { "R", "K", "T", "Pt" }) {
        const SensorByte back = DecodeSensorByte(EncodeSensorByte(sensor, sensor, 0.1));
        EXPECT_EQ(back.ch1Sensor, QString::fromLatin1(sensor));
        EXPECT_EQ(back.ch2Sensor, QString::fromLatin1(sensor));
    }
}

TEST(StatusCodec, SettingsAnswerFillsEveryField)
{
    InstrumentStatus status;
    ASSERT_EQ(DecodeDataAnswer(Rs1(), status), DecodeOutcome::Decoded);
    const InstrumentSettings &s = status.Settings;
    // Raw keeps the whole frame, not just its data.
    EXPECT_EQ(s.Raw, Rs1());
    EXPECT_EQ(s.Ch1Sensor, "K");
    EXPECT_EQ(s.Ch2Sensor, "K");
    EXPECT_EQ(s.Resolution, 0.1);
    EXPECT_EQ(s.TimeSelect, 0);
    EXPECT_EQ(s.OperatingMode, 2);
    EXPECT_FALSE(s.StatusFlag);
    EXPECT_EQ(s.Ch1TcUpper, 25.0);
    EXPECT_EQ(s.Ch1TcLower, -500.0);
    EXPECT_EQ(s.Ch2TcUpper, 0.0);
    EXPECT_EQ(s.Ch2TcLower, -500.1);
    EXPECT_EQ(s.ReservedTemp1, 0.0);
    EXPECT_EQ(s.ReservedTemp2, 0.0);
    // The clock bytes are BCD, so 0x24 reads as 24 and not 36. The year field keeps two digits,
    // while Clock carries the full year 2024.
    EXPECT_EQ((QList<int> { s.Year, s.Month, s.Day, s.Weekday, s.Hour, s.Minute, s.Second }),
        (QList<int> { 24, 5, 1, 3, 10, 20, 30 }));
    EXPECT_EQ(s.Clock.toDisplayText(), "2024/05/01 10:20:30");
    EXPECT_EQ(s.Ch1PtUpper, 60.0);
    EXPECT_EQ(s.Ch1PtLower, 5.0);
    EXPECT_EQ(s.Ch2PtUpper, 55.0);
    EXPECT_EQ(s.Ch2PtLower, 2.5);
}

TEST(StatusCodec, SettingsCodesForTimeSelectAndMode)
{
    // The byte is matched as a whole, not bit by bit: 0x30 contains the 0x20 bit that alone means
    // 180, yet gives 0.
    const struct {
        const char *timeSelect;
        int expected;
    } times[] = { { "80", 15 }, { "40", 30 }, { "20", 180 }, { "10", 0 }, { "30", 0 }, { "00", 0 } };
    for (const auto &c : times) {
        InstrumentStatus status;
        ASSERT_TRUE(DecodeSettingsAnswer(Rs1("b6", c.timeSelect), status));
        EXPECT_EQ(status.Settings.TimeSelect, c.expected) << c.timeSelect;
    }
    // The mode is the position of the highest set bit below bit 7, and bit 7 is the separate flag.
    // 0x06 has bits 2 and 1 set and gives 2; 0x84 gives 2 with the flag. 0x00 and 0x01 both give
    // 0.
    const struct {
        const char *mode;
        int expected;
        bool flag;
    } modes[] = { { "06", 2, false }, { "84", 2, true }, { "00", 0, false }, { "01", 0, false },
        { "08", 3, false }, { "0f", 3, false } };
    for (const auto &c : modes) {
        InstrumentStatus status;
        ASSERT_TRUE(DecodeSettingsAnswer(Rs1("b6", "10", c.mode), status));
        EXPECT_EQ(status.Settings.OperatingMode, c.expected) << c.mode;
        EXPECT_EQ(status.Settings.StatusFlag, c.flag) << c.mode;
    }
}

TEST(StatusCodec, InvalidInstrumentClockTakesTheComputersTime)
{
    // A fixed time unlike the one in the answer, so a match can only come from the clock source.
    const DateTime now = *DateTime::fromParts(2031, 7, 8, 9, 10, 11);
    SetClockSource([now] { return now; });
    QByteArray answer = Rs1();
    // Year 25 and month 13 in BCD: each digit is valid, but there is no such date. The data is
    // then framed again, because the old checksum no longer fits.
    answer[23] = 0x25;
    answer[24] = 0x13;
    answer = Answer("RS1", answer.mid(8, 30));
    InstrumentStatus status;
    ASSERT_TRUE(DecodeSettingsAnswer(answer, status));
    EXPECT_EQ(status.Settings.Clock, now);
    // The raw field still shows what the instrument sent; only Clock falls back.
    EXPECT_EQ(status.Settings.Month, 13);
    // Takes the fixed time out again, as the clock source outlives this test.
    SetClockSource({});
}

TEST(StatusCodec, SettingsPayloadMirrorsTheAnswerLayout)
{
    InstrumentSettings s;
    s.Ch1Sensor = s.Ch2Sensor = "K";
    s.Resolution = 0.1;
    s.TimeSelect = 30;
    s.OperatingMode = 2;
    s.StatusFlag = true; // decoded only: never written
    s.Ch1TcUpper = 25.0;
    s.Ch1TcLower = -500.1;
    s.Ch2TcUpper = 100.0;
    s.Ch2TcLower = -20.5;
    s.Year = 2024; // only the last two digits travel
    s.Month = 5;
    s.Day = 1;
    s.Weekday = 3;
    s.Hour = 10;
    s.Minute = 20;
    s.Second = 30;
    s.Ch1PtUpper = 60.0;
    s.Ch1PtLower = 5.0;
    s.Ch2PtUpper = 55.0;
    s.Ch2PtLower = 2.5;
    const std::optional<QByteArray> payload = EncodeSettingsPayload(s);
    ASSERT_TRUE(payload);
    // 0x3D is the '=' before the data. TimeSelect 30 becomes 0x40 and mode 2 becomes 0x04 without
    // bit 7. The reserved temperatures, left at their defaults, go out as 0.0, which is 13 88.
    EXPECT_EQ(payload->toHex(' '),
        Hex("3D B6 40 04 14 82 FF FF 17 70 12 BB 13 88 13 88 24 05 01 03 10 20 30"
            " 15 E0 13 BA 15 AE 13 A1")
            .toHex(' '));

    // What the settings answer decodes, the payload writes back unchanged.
    InstrumentStatus status;
    ASSERT_TRUE(DecodeSettingsAnswer(Rs1(), status));
    const std::optional<QByteArray> echoed = EncodeSettingsPayload(status.Settings);
    ASSERT_TRUE(echoed);
    // mid(1) drops the '=' and mid(8, 30) drops the frame. The match relies on codes the encoder
    // itself picks: 0x00, 0x10 and 0x30 all decode to TimeSelect 0, but 0 is written as 0x10.
    EXPECT_EQ(echoed->mid(1).toHex(' '), Rs1().mid(8, 30).toHex(' '));
}

TEST(StatusCodec, EncodersRefuseFieldsWithoutAWireForm)
{
    const auto settingsWith = [](auto change) {
        InstrumentSettings s;
        change(s);
        return EncodeSettingsPayload(s).has_value();
    };
    // An untouched record encodes, so each refusal below comes from the one field that was
    // changed.
    EXPECT_TRUE(settingsWith([](InstrumentSettings &) {}));
    EXPECT_FALSE(settingsWith([](InstrumentSettings &s) { s.Month = 100; }));
    EXPECT_FALSE(settingsWith([](InstrumentSettings &s) { s.Second = -1; }));
    EXPECT_FALSE(settingsWith([](InstrumentSettings &s) { s.Weekday = 256; }));

    const auto loggingWith = [](auto change) {
        LoggingSetup l;
        change(l);
        return EncodeLoggingPayload(l).has_value();
    };
    // 65535 is the largest count that fits the two bytes on the wire; one more is refused instead
    // of wrapping to 0.
    EXPECT_TRUE(loggingWith([](LoggingSetup &l) { l.DataCount = 65535; }));
    EXPECT_FALSE(loggingWith([](LoggingSetup &l) { l.DataCount = 65536; }));
    EXPECT_FALSE(loggingWith([](LoggingSetup &l) { l.PlannedCount = -1; }));
    EXPECT_FALSE(loggingWith([](LoggingSetup &l) { l.StartHour = 100; }));
}

TEST(StatusCodec, ControlPayloadAndAnswerUseOppositeBitOrders)
{
    // In the payload, bit 0 asks for logging and bit 1 clears the manual memory; in the answer,
    // bit 0 is the clear flag and bit 1 the logging flag. Sharing one bit mask between encoder and
    // decoder would swap the two.
    RecordingControl c;
    c.LoggingRequest = true;
    EXPECT_EQ(EncodeControlPayload(c)->toHex(' '), "3d 01 00 00 00 00");
    c = {};
    c.ClearManualMemory = true;
    c.RecorderState = 4;
    EXPECT_EQ(EncodeControlPayload(c)->toHex(' '), "3d 02 04 00 00 00");
    // 3 is not a single bit, so the state byte goes out as 0; the clear request set above still
    // stands.
    c.RecorderState = 3;
    EXPECT_EQ(EncodeControlPayload(c)->toHex(' '), "3d 02 00 00 00 00");

    // The state is the value of the highest set bit, not its position as with the operating mode:
    // 0x06 gives 4 and 0x0F gives 8.
    const struct {
        const char *data;
        bool clear, logging;
        int state;
    } answers[] = { { "01 00", true, false, 0 }, { "02 01", false, true, 1 }, { "03 06", true, true, 4 },
        { "00 0f", false, false, 8 } };
    for (const auto &a : answers) {
        InstrumentStatus status;
        ASSERT_TRUE(DecodeControlAnswer(Answer("RS2", Hex(a.data)), status));
        EXPECT_EQ(status.Recording.ClearManualMemory, a.clear) << a.data;
        EXPECT_EQ(status.Recording.LoggingRequest, a.logging) << a.data;
        EXPECT_EQ(status.Recording.RecorderState, a.state) << a.data;
    }
}

// The 21 data bytes run from 8 to 28. In 0x84, bit 7 means an immediate start and the low seven
// bits are interval code 4. In 0x82, bit 7 is the battery alarm and bit 1 selects mode index 1.
// The two counts are plain binary words: 0x002D is 45 and 0x2710 is 10000.
QByteArray Rs3(const char *interval = "84", const char *count = "00 2d")
{
    return Answer("RS3",
        Data(21)
            .at(8, interval)
            .at(9, "b6")
            .at(10, count)
            .at(12, "82")
            .at(13, "24 05 01 03 10 30 00")
            .at(20, "27 10")
            .at(22, "24 05 01 03 11 22 33"));
}

TEST(StatusCodec, LoggingAnswerFillsTheSetupAndThePlansStart)
{
    InstrumentStatus status;
    // The end of the plan is not part of the answer, so these values must still be there after
    // decoding.
    status.Plan.EndDateText = "2024/06/01";
    status.Plan.EndHour = 7;
    ASSERT_EQ(DecodeDataAnswer(Rs3(), status), DecodeOutcome::Decoded);
    const LoggingSetup &l = status.Logging;
    EXPECT_EQ(l.IntervalText, QStringLiteral("1分"));
    EXPECT_TRUE(l.StartImmediately);
    EXPECT_EQ(l.Ch1Sensor, "K");
    EXPECT_EQ(l.Resolution, 0.1);
    EXPECT_EQ(l.DataCount, 45);
    EXPECT_EQ(l.ModeIndex, 1);
    EXPECT_TRUE(l.BatteryAlarm);
    EXPECT_EQ(
        (QList<int> { l.StartYear, l.StartMonth, l.StartDay, l.StartHour, l.StartMinute, l.StartSecond }),
        (QList<int> { 24, 5, 1, 10, 30, 0 }));
    EXPECT_EQ(l.StartWeekday, 0); // set by the settings window, not decoded
    EXPECT_EQ(l.PlannedCount, 10000);
    EXPECT_EQ(l.StartTime.toDisplayText(), "2024/05/01 10:30:00");
    EXPECT_EQ(l.AlarmTime.toDisplayText(), "2024/05/01 11:22:33");

    const LoggingPlan &p = status.Plan;
    EXPECT_EQ(p.StartDateText, "2024/05/01");
    EXPECT_EQ(p.StartHour, 10);
    EXPECT_EQ(p.StartMinute, 30);
    EXPECT_EQ(p.IntervalIndex, 4);
    EXPECT_TRUE(p.StartImmediately);
    EXPECT_EQ(p.EndDateText, "2024/06/01");
    EXPECT_EQ(p.EndHour, 7);
}

TEST(StatusCodec, LoggingIntervalCodesOutsideTheTable)
{
    // Code 15 has an empty text and codes above it fall back to "5秒", while the plan's index keeps
    // the code itself, even 127.
    const struct {
        const char *interval;
        const char *text;
        int index;
    } cases[] = { { "0f", "", 15 }, { "7f", "5秒", 127 }, { "0e", "24時間", 14 }, { "10", "5秒", 16 } };
    for (const auto &c : cases) {
        InstrumentStatus status;
        ASSERT_TRUE(DecodeLoggingAnswer(Rs3(c.interval), status));
        EXPECT_EQ(status.Logging.IntervalText, QString::fromUtf8(c.text)) << c.interval;
        EXPECT_FALSE(status.Logging.StartImmediately);
        EXPECT_EQ(status.Plan.IntervalIndex, c.index) << c.interval;
    }
}

TEST(StatusCodec, LoggingPayloadMirrorsTheAnswerLayout)
{
    LoggingSetup l;
    l.IntervalText = QStringLiteral("1分");
    l.StartImmediately = true;
    l.Ch1Sensor = l.Ch2Sensor = "K";
    l.Resolution = 0.1;
    l.DataCount = 45;
    l.ModeIndex = 2;
    l.StartYear = 24;
    l.StartMonth = 5;
    l.StartDay = 1;
    l.StartWeekday = 3;
    l.StartHour = 10;
    l.StartMinute = 30;
    l.PlannedCount = 10000;
    // The first 14 data bytes follow the answer's order, with mode index 2 written as bit 2
    // (0x04). Nine zero bytes come after the planned count, where the answer has its seven alarm
    // time bytes.
    EXPECT_EQ(EncodeLoggingPayload(l)->toHex(' '),
        Hex("3D 84 B6 00 2D 04 24 05 01 03 10 30 00 27 10 00 00 00 00 00 00 00 00 00").toHex(' '));
    // The text must match a table entry exactly; even a trailing space makes it code 15. With
    // StartImmediately off, bit 7 stays clear and the byte is exactly 15.
    for (const char *other : { "", "7分", "5秒 " }) {
        l.IntervalText = QString::fromUtf8(other);
        l.StartImmediately = false;
        EXPECT_EQ(quint8(EncodeLoggingPayload(l)->at(1)), 15) << other;
    }
}

TEST(StatusCodec, LiveReadingsFlagMissingValuePairs)
{
    // FFFE and FFFF mark a missing reading, yet the value is still computed: FFFE is -2 and gives
    // -500.2. FFFD is one below and counts as a reading, -500.3.
    const struct {
        const char *data;
        double ch1;
        bool ch1Missing;
        double ch2;
        bool ch2Missing;
    } cases[] = {
        { "13 88 14 82", 0.0, false, 25.0, false },
        { "ff fe ff ff", -500.2, true, -500.1, true },
        { "ff fd 00 00", -500.3, false, -500.0, false },
    };
    for (const auto &c : cases) {
        InstrumentStatus status;
        ASSERT_TRUE(DecodeLiveAnswer(Answer("RS4", Hex(c.data)), status));
        EXPECT_EQ(status.Live.Ch1Value, c.ch1) << c.data;
        EXPECT_EQ(status.Live.Ch1NoValue, c.ch1Missing) << c.data;
        EXPECT_EQ(status.Live.Ch2Value, c.ch2) << c.data;
        EXPECT_EQ(status.Live.Ch2NoValue, c.ch2Missing) << c.data;
    }
}

TEST(StatusCodec, ManualEntryUsesItsOwnSensorsForWholeDegrees)
{
    // 0x2233 = 8755 → 375.5; CH1 "R" keeps 375, CH2 is missing.
    InstrumentStatus status;
    // 0xF2 is 111 100 10: R on CH1, Pt on CH2, resolution 0.1. The second word, FFFE, is the
    // missing mark.
    const QByteArray answer = Answer("RS5",
        Data(14).at(8, "03").at(9, "22 33 ff fe").at(13, "f2").at(14, "24 05 01 03 08 20 00").at(21, "01"));
    ASSERT_EQ(DecodeDataAnswer(answer, status), DecodeOutcome::Decoded);
    const ManualMemoryEntry &e = status.ManualEntry;
    EXPECT_EQ(e.Count, 3);
    EXPECT_EQ(e.Ch1Sensor, "R");
    EXPECT_EQ(e.Ch2Sensor, "Pt");
    EXPECT_EQ(e.Resolution, 0.1);
    EXPECT_EQ(e.Ch1Value, 375.0);
    EXPECT_FALSE(e.Ch1NoValue);
    EXPECT_TRUE(e.Ch2NoValue);
    EXPECT_EQ((QList<int> { e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second }),
        (QList<int> { 24, 5, 1, 8, 20, 0 }));
    EXPECT_TRUE(e.MemoryFull);

    // 0x1361 = 4961 → −3.9, kept as −3 for "R".
    ASSERT_TRUE(DecodeManualAnswer(Answer("RS5", Data(14).at(9, "13 61").at(13, "e2").at(21, "02")), status));
    // Truncation goes toward zero; rounding down would give -4.
    EXPECT_EQ(status.ManualEntry.Ch1Value, -3.0);
    EXPECT_FALSE(status.ManualEntry.MemoryFull);
}

TEST(StatusCodec, PageSamplesCountByLen)
{
    // A page holds a two-byte page number, a status byte and four bytes per sample, CH1 first.
    const auto page = [](int samples, const char *sample = "13 88 14 82") {
        QByteArray data = Hex("00 02 04");
        for (int k = 0; k < samples; ++k)
            data.append(Hex(sample));
        return Answer("RS6", data);
    };
    // LEN counts command, '=', data and ETX: 3 + 1 + 3 + 1 = 8 for an empty page, plus 4 for each
    // sample, up to 88 for 20.
    const struct {
        int samples;
        int len;
    } cases[] = { { 0, 8 }, { 1, 12 }, { 5, 28 }, { 20, 88 } };
    for (const auto &c : cases) {
        InstrumentStatus status;
        const QByteArray answer = page(c.samples);
        ASSERT_EQ(quint8(answer[3]), c.len);
        ASSERT_TRUE(DecodePageAnswer(answer, status)) << c.samples;
        EXPECT_EQ(status.LoggedPage.PageNumber, 2);
        EXPECT_EQ(status.LoggedPage.PageStatus, 4);
        EXPECT_EQ(status.LoggedPage.Ch1Values.size(), c.samples);
        EXPECT_EQ(status.LoggedPage.Ch2NoValue.size(), c.samples);
    }

    InstrumentStatus status;
    ASSERT_TRUE(DecodePageAnswer(page(1, "ff ff 13 88"), status));
    // Unlike a live reading, a missing logged sample is stored as the marker and not as the
    // computed -500.1.
    EXPECT_EQ(status.LoggedPage.Ch1Values, QList<double> { kLoggedMissing });
    EXPECT_EQ(status.LoggedPage.Ch1NoValue, QList<bool> { true });
    EXPECT_EQ(status.LoggedPage.Ch2Values, QList<double> { 0.0 });
    EXPECT_EQ(status.LoggedPage.Ch2NoValue, QList<bool> { false });

    // Whole degrees follow the logging setup's sensors.
    status.Logging.Ch2Sensor = Sensor::R;
    // The page carries no sensor codes, so the logging setup must be in the same status before its
    // pages are decoded. The same word gives 375.5 on CH1 and 375 on CH2.
    ASSERT_TRUE(DecodePageAnswer(page(1, "22 33 22 33"), status));
    EXPECT_EQ(status.LoggedPage.Ch1Values, QList<double> { 375.5 });
    EXPECT_EQ(status.LoggedPage.Ch2Values, QList<double> { 375.0 });
}

TEST(StatusCodec, PagesWithPartOrMoreThanAPageOfSamplesAreMalformed)
{
    InstrumentStatus status;
    status.LoggedPage.PageNumber = 77;
    QByteArray partial = Hex("00 00 04 13 88 14"); // LEN 11: a sample cut short
    QByteArray tooMany = Hex("00 00 00");
    for (int k = 0; k < 21; ++k)
        tooMany.append(Hex("13 88 13 88"));
    // The last entry has a complete header, but its page number 0x8000 has the top bit set, which
    // is refused too.
    for (const QByteArray &data : { partial, tooMany, Hex("80 00 04") })
        EXPECT_EQ(DecodeDataAnswer(Answer("RS6", data), status), DecodeOutcome::Malformed)
            << data.toHex().constData();
    EXPECT_EQ(status.LoggedPage.PageNumber, 77);
}

TEST(StatusCodec, IdentityTextsKeepOneCharacterPerByte)
{
    InstrumentStatus status;
    // The size is given because the data contains NUL bytes. The literal is split after the first
    // \0 so that the following 1 is not read as part of an octal escape.
    ASSERT_TRUE(DecodeIdentityAnswer(Answer("RY1",
                                         QByteArray("TDL6810\0"
                                                    "1.0\0\xb1xyz",
                                             16)),
        status));
    // The NUL at the end of the model is expected as a space, while the one inside the version
    // stays a NUL character. Byte 0xB1 becomes the half-width katakana ｱ.
    EXPECT_EQ(status.Identity.ModelText, "TDL6810 ");
    EXPECT_EQ(status.Identity.VersionText, QString::fromUtf8("1.0") + QChar(0) + QString::fromUtf8("ｱxyz"));
}

TEST(StatusCodec, ShortAnswersLeaveTheRecordsAsTheyWere)
{
    InstrumentStatus status;
    const QByteArray marker("previous");
    // A successful decode replaces Raw, so an unchanged marker shows that the record was not
    // written.
    status.Settings.Raw = status.Recording.Raw = status.Logging.Raw = status.Live.Raw = marker;
    status.ManualEntry.Raw = status.LoggedPage.Raw = status.Identity.Raw = marker;
    status.Plan.StartDateText = "kept";
    const struct {
        const char *command;
        int dataLength; // one byte short of the layout
    } cases[] = { { "RS1", 29 }, { "RS2", 1 }, { "RS3", 20 }, { "RS4", 3 }, { "RS5", 13 }, { "RS6", 2 },
        { "RY1", 15 } };
    for (const auto &c : cases) {
        QByteArray answer = Answer(c.command, QByteArray(c.dataLength, '\x01'));
        // The frame itself is well formed here; only the data is too short for its command.
        EXPECT_EQ(DecodeDataAnswer(answer, status), DecodeOutcome::Malformed) << c.command;
        // Trailing bytes after the ETX are not data.
        answer.append(QByteArray(40, '\x01'));
        EXPECT_EQ(DecodeDataAnswer(answer, status), DecodeOutcome::Malformed) << c.command;
    }
    for (const QByteArray &raw : { status.Settings.Raw, status.Recording.Raw, status.Logging.Raw,
             status.Live.Raw, status.ManualEntry.Raw, status.LoggedPage.Raw, status.Identity.Raw })
        EXPECT_EQ(raw, marker);
    EXPECT_EQ(status.Plan.StartDateText, "kept");

    // A data count of 0x8000 has its top bit set and is refused, although the length is right.
    EXPECT_EQ(DecodeDataAnswer(Rs3("84", "80 00"), status), DecodeOutcome::Malformed);
    // An unknown command is reported apart from a malformed answer, even with plenty of data.
    EXPECT_EQ(DecodeDataAnswer(Answer("RS9", QByteArray(40, '\0')), status), DecodeOutcome::NoDecoder);
}

} // namespace
