/*
 * Turns one request frame into at most one answer frame. respond counts and logs the request and
 * looks for a fault rule, which may silence or replace the answer; otherwise answerFor checks the
 * checksum and splits writes from reads. Reads encode m_state into bytes and writes decode bytes
 * into it, so the helpers come in pairs that must stay inverse to each other. Time enters through
 * m_elapsedMs alone: no timer takes the logged samples, they are caught up when a read of the log
 * arrives.
 */
#include "instrument/instrument_model.h"

#include "link/frames.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kHeaderLength = 4; // three header bytes and LEN
constexpr int kParameterStart = 7;
// Follows the three-byte command and three-byte parameter. A write has its '=' here, so in the
// apply methods index 0 is the '=' and the data starts at 1.
constexpr int kPayloadStart = 10;
constexpr quint8 kHighBit = 0x80;
constexpr quint8 kMissingHigh = 0xFF, kMissingLow = 0xFF;
constexpr quint8 kLastPageStatus = 4;
constexpr int kPageStatusMore = 0;

// Wire patterns of the sensors in the three bits of each channel. "Pt" is any
// pattern with the lowest bit clear; this instrument sends 100.
int SensorBits(const QString &sensor)
{
    if (sensor == QLatin1String("R"))
        return 0b111;
    if (sensor == QLatin1String("K"))
        return 0b101;
    if (sensor == QLatin1String("T"))
        return 0b011;
    if (sensor == QLatin1String("Pt"))
        return 0b100;
    // Any other name, "--" included, becomes 001, which SensorOfBits reads back as "--".
    return 0b001;
}

QString SensorOfBits(int bits)
{
    switch (bits) {
    case 0b111:
        return QStringLiteral("R");
    case 0b101:
        return QStringLiteral("K");
    case 0b011:
        return QStringLiteral("T");
    default:
        // The lowest bit alone decides here, so 000, 010 and 110 also read as Pt and are later
        // sent back as 100.
        return (bits & 1) ? QStringLiteral("--") : QStringLiteral("Pt");
    }
}

char SensorByte(const QString &ch1, const QString &ch2, bool fine)
{
    // Channel 1 takes bits 7 to 5, channel 2 bits 4 to 2 and the resolution bit 1. K on both
    // channels with fine resolution gives 10110110, 0xB6.
    return char(SensorBits(ch1) << 5 | SensorBits(ch2) << 2 | (fine ? 0x02 : 0));
}

// Undoes the 1 << mode of the answers. Bits above 3 are ignored, so a flag in bit 7 does no harm:
// 0x84 gives 2. A byte with none of the low four bits set gives 0, the same as 0x01.
int HighestBitIndex(quint8 value)
{
    for (int bit = 3; bit > 0; --bit)
        if (value & (1 << bit))
            return bit;
    return 0;
}

void AppendWord(QByteArray &out, int value)
{
    out.append(char(value >> 8 & 0xFF)).append(char(value & 0xFF));
}

void AppendReading(QByteArray &out, std::optional<double> reading)
{
    if (!reading) {
        out.append(char(kMissingHigh)).append(char(kMissingLow));
        return;
    }
    // Tenths shifted by 5000 keep ordinary negative temperatures positive on the wire: 25.0
    // becomes 5250 (0x14 0x82), −50.0 becomes 4500 (0x11 0x94). Rounding, not truncating, keeps a
    // product such as 249.99999 from losing a tenth.
    AppendWord(out, int(std::lround(*reading * 10.0)) + 5000);
}

char Bcd(int value)
{
    // One decimal digit per nibble, so 25 becomes 0x25; hundreds are dropped.
    return char((value / 10 % 10) << 4 | value % 10);
}

int Weekday(const QDate &date)
{
    // Qt numbers Monday to Sunday 1 to 7; the remainder turns Sunday into 0 and leaves the other
    // days alone.
    return date.dayOfWeek() % 7;
}

// Year, month, day, weekday, hour, minute, second; zeros for no time.
void AppendClock(QByteArray &out, const QDateTime &time, int weekday)
{
    if (!time.isValid()) {
        out.append(QByteArray(7, '\0'));
        return;
    }
    const QDate d = time.date();
    const QTime t = time.time();
    out.append(Bcd(d.year() % 100)).append(Bcd(d.month())).append(Bcd(d.day())).append(char(weekday));
    out.append(Bcd(t.hour())).append(Bcd(t.minute())).append(Bcd(t.second()));
}

// Readings come in tenths of a degree.
double Tenths(double value)
{
    return std::round(value * 10.0) / 10.0;
}

double ReadingAt(const QByteArray &bytes, int pos)
{
    // High byte first, then taken as signed 16 bits: 0x14 0x82 is 5250 and gives 25.0, while words
    // from 0x8000 up come out below −500.
    const int raw = qint16(quint8(bytes[pos]) << 8 | quint8(bytes[pos + 1]));
    return (raw - 5000) / 10.0;
}

std::optional<int> FromBcd(quint8 value)
{
    // A nibble above 9 is no decimal digit: 0x25 gives 25, 0x2A gives nothing.
    if ((value >> 4) > 9 || (value & 0x0F) > 9)
        return std::nullopt;
    return (value >> 4) * 10 + (value & 0x0F);
}

// Year (two digits; 00..29 is 20xx, 30..99 19xx), month, day at yearPos and
// hour, minute, second at hourPos; null when they do not form a valid time.
QDateTime ClockAt(const QByteArray &bytes, int yearPos, int hourPos)
{
    int fields[6];
    // Two start positions are needed because the weekday byte sits between day and hour.
    const int positions[6] = { yearPos, yearPos + 1, yearPos + 2, hourPos, hourPos + 1, hourPos + 2 };
    for (int i = 0; i < 6; ++i) {
        const std::optional<int> value = FromBcd(quint8(bytes[positions[i]]));
        if (!value)
            return {};
        fields[i] = *value;
    }
    const int year = fields[0] < 30 ? 2000 + fields[0] : 1900 + fields[0];
    const QDate date(year, fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    // Digits can be good and still form no date, such as 31 February. The seven zero bytes
    // AppendClock sends for no time also end here as null, since there is no month 0.
    return (date.isValid() && time.isValid()) ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// The number a binary parameter field carries; −1 for "000" in ASCII (no parameter).
int ParameterValue(const QByteArray &field)
{
    // A leading zero byte marks the binary form, because an ASCII digit is never zero. The other
    // two bytes are the number, high byte first: 00 01 2C is 300.
    if (field.size() != 3 || field[0] != '\0')
        return -1;
    return quint8(field[1]) << 8 | quint8(field[2]);
}

QString ParameterText(const QByteArray &field)
{
    const int value = ParameterValue(field);
    return value < 0 ? QStringLiteral("---") : QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

QByteArray Acknowledgement(const QByteArray &code)
{
    return InstrumentAnswerFrame(code);
}

QByteArray DataAnswer(const QByteArray &command, const QByteArray &data)
{
    return InstrumentAnswerFrame(command + '=' + data);
}

} // namespace

QByteArray InstrumentAnswerFrame(const QByteArray &content)
{
    QByteArray frame;
    frame.append(FrameByte::Enq).append(FrameByte::Soh).append(FrameByte::Stx);
    // LEN counts the content and the ETX, so a five-byte code such as "A0000" gives 6. It is a
    // single byte, which limits the content to 254; a full log page needs 87.
    frame.append(char(content.size() + 1));
    frame.append(content).append(FrameByte::Etx);
    const quint8 sum = ChecksumOf(frame, kHeaderLength, int(frame.size()) - 1);
    // The sum travels as two bytes of one nibble each, low nibble first: 0x3C is sent as 0x0C
    // 0x03. answerFor expects the same order in requests.
    frame.append(char(sum & 0x0F)).append(char(sum >> 4));
    frame.append(FrameByte::Cr).append(FrameByte::Lf);
    return frame;
}

InstrumentModel::InstrumentModel(Scenario scenario, std::function<qint64()> elapsedMs)
    : m_state(std::move(scenario.state))
    , m_faults(std::move(scenario.faults))
    , m_elapsedMs(std::move(elapsedMs))
{
    if (!m_elapsedMs) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        // The function shares ownership of the timer, which therefore lives as long as the
        // function or any copy of it.
        m_elapsedMs = [timer] { return timer->elapsed(); };
    }
    // The local date and time are labelled UTC without conversion, so the clock shows local time
    // and takes no daylight saving jump.
    if (!m_state.clock.isValid())
        m_state.clock = QDateTime(QDate::currentDate(), QTime::currentTime(), Qt::UTC);
}

QDateTime InstrumentModel::clockNow() const
{
    // m_state.clock stays at its start value; writing a new time changes only the offset.
    return m_state.clock.addMSecs(m_elapsedMs() + m_clockOffsetMs);
}

InstrumentModel::Reply InstrumentModel::respond(const QByteArray &request)
{
    // Anything but one whole request frame is line noise to the instrument.
    if (request.size() < FrameLayout::BareRequestLength
        || request.size() != quint8(request[FrameLayout::LenPosition]) + FrameLayout::RequestOverhead)
        return {};
    // Counted and logged before faults and checksum are looked at, so silenced and damaged
    // requests appear in the log too, and requestNumber counts them.
    ++m_requestCount;
    const QByteArray command = request.mid(FrameLayout::ContentStart, FrameLayout::CommandLength);
    const QByteArray parameter = request.mid(kParameterStart, 3);
    m_log.append(QString::fromLatin1(command) + ParameterText(parameter));
    m_logTimes.append(m_elapsedMs());
    FaultRule *fault = matchingFault(command);
    if (fault && fault->kind == FaultRule::Kind::Silence)
        return {};
    if (fault && fault->kind == FaultRule::Kind::ErrorCode)
        return { Acknowledgement(fault->errorCode) };

    // Silence and ErrorCode have returned before this point, so a write they hit leaves the state
    // unchanged. With BadChecksum or Delay the write takes effect and only its acknowledgement is
    // damaged or late.
    Reply reply { answerFor(request) };
    if (fault && fault->kind == FaultRule::Kind::BadChecksum) {
        // The frame ends in low nibble, high nibble, CR, LF, which puts the low nibble fourth from
        // the end. Adding 1 within four bits makes it differ for certain, as F wraps to 0.
        const int lowNibble = int(reply.bytes.size()) - 4;
        reply.bytes[lowNibble] = char((reply.bytes[lowNibble] + 1) & 0x0F);
    }
    if (fault && fault->kind == FaultRule::Kind::Delay)
        reply.delayMs = fault->delayMs;
    return reply;
}

FaultRule *InstrumentModel::matchingFault(const QByteArray &command)
{
    for (FaultRule &rule : m_faults) {
        // A condition left at zero or empty does not restrict the rule, and all set conditions
        // must hold together: every = 3 with command "RS1" hits request 6 only if that one is an
        // RS1. A rule whose times has reached 0 is spent.
        const bool matches = rule.times != 0
            && (rule.requestNumber == 0 || rule.requestNumber == m_requestCount)
            && (rule.every == 0 || m_requestCount % rule.every == 0)
            && (rule.command.isEmpty() || rule.command == command);
        if (matches) {
            // Finding a rule uses it up by one, so this must run once per request. A negative
            // count is never lowered and so has no limit.
            if (rule.times > 0)
                --rule.times;
            return &rule;
        }
    }
    return nullptr;
}

QByteArray InstrumentModel::answerFor(const QByteArray &request)
{
    const int len = quint8(request[FrameLayout::LenPosition]);
    const QByteArray command = request.mid(FrameLayout::ContentStart, FrameLayout::CommandLength);
    const QByteArray parameter = request.mid(kParameterStart, 3);
    const int value = ParameterValue(parameter);

    // LEN includes the ETX, so the ETX is the last byte LEN covers, and the two checksum nibbles
    // come right after it.
    const int etx = FrameLayout::ContentStart + len - 1;
    const quint8 sum = ChecksumOf(request, FrameLayout::ContentStart, etx);
    if (quint8(request[etx + 1]) != (sum & 0x0F) || quint8(request[etx + 2]) != (sum >> 4))
        return Acknowledgement(InstrumentCode::BadChecksum);
    if (command.startsWith('W'))
        return applyWrite(command, request.mid(kPayloadStart, etx - kPayloadStart));
    return answerRead(command, value);
}

QByteArray InstrumentModel::answerRead(const QByteArray &command, int parameter)
{
    if (command == "RY1")
        return DataAnswer(command, identityData());
    if (command == "RS1")
        return DataAnswer(command, settingsData());
    if (command == "RS2")
        return DataAnswer(command, controlData());
    // Both the sample count and the pages depend on the log, so samples that have fallen due are
    // added before either is answered.
    if (command == "RS3" || command == "RS6")
        takeDueSamples();
    if (command == "RS3")
        return DataAnswer(command, loggingData());
    if (command == "RS4")
        return DataAnswer(command, liveData());
    if (command == "RS5") {
        // Entry 0 asks for the count and is valid even with an empty memory; entries 1 to n are
        // the records. A missing parameter arrives as −1 and is refused.
        const bool known = parameter >= 0 && parameter <= int(m_state.manual.size());
        return known ? DataAnswer(command, manualData(parameter))
                     : Acknowledgement(InstrumentCode::BadParameter);
    }
    if (command == "RS6") {
        // Rounded up, and at least one so that an empty log still answers page 0. With 20 samples
        // a page, 40 samples make 2 pages and 41 make 3.
        const int pages
            = std::max(1, int(m_state.logged.size() + kInstrumentPageSize - 1) / kInstrumentPageSize);
        const bool known = parameter >= 0 && parameter < pages;
        return known ? DataAnswer(command, pageData(parameter))
                     : Acknowledgement(InstrumentCode::BadParameter);
    }
    return Acknowledgement(InstrumentCode::UnknownCommand);
}

QByteArray InstrumentModel::applyWrite(const QByteArray &command, const QByteArray &payload)
{
    // The sizes below include this '='. WS1 therefore has 30 data bytes, laid out just as
    // settingsData sends them.
    const bool marked = payload.startsWith('=');
    bool applied = false;
    if (command == "WS1")
        applied = marked && payload.size() == 31 && applySettings(payload);
    else if (command == "WS2")
        applied = marked && payload.size() == 6 && applyControl(payload);
    else if (command == "WS3")
        applied = marked && payload.size() == 24 && applyLogging(payload);
    else
        return Acknowledgement(InstrumentCode::UnknownCommand);
    return Acknowledgement(applied ? InstrumentCode::Accepted : InstrumentCode::BadPayload);
}

QByteArray InstrumentModel::identityData() const
{
    // Cutting to eight first keeps the padding lengths below from going negative, so the answer
    // has 16 bytes whatever the texts hold.
    QByteArray model = m_state.modelText.left(8);
    QByteArray version = m_state.versionText.left(8);
    model.append(QByteArray(8 - model.size(), '\0'));
    version.append(QByteArray(8 - version.size(), ' '));
    return model + version;
}

QByteArray InstrumentModel::settingsData() const
{
    // applySettings holds the reverse of this table, and the two must change together. A value not
    // listed is sent as 0.
    static const QHash<int, char> timeSelectCodes
        = { { 0, 0x10 }, { 15, char(0x80) }, { 30, 0x40 }, { 180, 0x20 } };
    const InstrumentState &s = m_state;
    QByteArray d;
    d.append(SensorByte(s.ch1Sensor, s.ch2Sensor, s.fineResolution));
    d.append(timeSelectCodes.value(s.timeSelect, 0));
    // The mode is sent as a single set bit, mode 2 as 0x04, which leaves bit 7 free for the status
    // flag.
    d.append(char((1 << s.operatingMode) | (s.statusFlag ? kHighBit : 0)));
    for (double limit : { s.ch1TcUpper, s.ch1TcLower, s.ch2TcUpper, s.ch2TcLower, s.reserved1, s.reserved2 })
        AppendReading(d, limit);
    const QDateTime now = clockNow();
    AppendClock(d, now, s.weekday.value_or(Weekday(now.date())));
    for (double limit : { s.ch1PtUpper, s.ch1PtLower, s.ch2PtUpper, s.ch2PtLower })
        AppendReading(d, limit);
    return d;
}

QByteArray InstrumentModel::controlData() const
{
    // A clear request is carried out at once, so it is never reported pending.
    QByteArray d;
    d.append(char(m_state.loggingRequest ? 0x02 : 0));
    d.append(char(m_state.recorderState));
    return d;
}

QByteArray InstrumentModel::loggingData() const
{
    const InstrumentState &s = m_state;
    QByteArray d;
    d.append(char(s.intervalCode | (s.startImmediately ? kHighBit : 0)));
    d.append(SensorByte(s.logCh1Sensor, s.logCh2Sensor, s.logFineResolution));
    AppendWord(d, int(s.logged.size()));
    d.append(char((1 << s.modeIndex) | (s.batteryAlarm ? kHighBit : 0)));
    AppendClock(d, s.logStart, s.startWeekday);
    AppendWord(d, s.plannedCount);
    // An alarm that is set but has no valid time still raises the bit above, while its clock goes
    // out as zeros.
    const QDateTime alarm = s.batteryAlarm.value_or(QDateTime());
    AppendClock(d, alarm, alarm.isValid() ? Weekday(alarm.date()) : 0);
    return d;
}

QByteArray InstrumentModel::liveData() const
{
    // Uses elapsed time rather than the clock, so setting the clock does not shift the waves.
    const double seconds = double(m_elapsedMs()) / 1000.0;
    QByteArray d;
    AppendReading(d, m_state.live1Missing ? std::nullopt : std::optional(Tenths(m_state.live1.at(seconds))));
    AppendReading(d, m_state.live2Missing ? std::nullopt : std::optional(Tenths(m_state.live2.at(seconds))));
    return d;
}

QByteArray InstrumentModel::manualData(int entry) const
{
    // The count query carries the count with an empty entry.
    const ManualRecord record
        = entry == 0 ? ManualRecord { {}, 0.0, 0.0 } : m_state.manual[size_t(entry - 1)];
    QByteArray d;
    d.append(char(m_state.manualCountByte.value_or(int(m_state.manual.size()))));
    AppendReading(d, record.ch1);
    AppendReading(d, record.ch2);
    d.append(SensorByte(record.ch1Sensor, record.ch2Sensor, record.fineResolution));
    AppendClock(d, record.time, record.time.isValid() ? Weekday(record.time.date()) : 0);
    d.append(char(m_state.manualFull() ? 1 : 0));
    return d;
}

QByteArray InstrumentModel::pageData(int page) const
{
    const int first = page * kInstrumentPageSize;
    const int end = std::min(first + kInstrumentPageSize, int(m_state.logged.size()));
    // With 41 samples, page 1 covers 20 to 39 and more follows, while page 2 holds sample 40 and
    // is the last. With exactly 40, page 1 is already the last. An empty log gives page number and
    // status alone.
    const bool last = end >= int(m_state.logged.size());
    QByteArray d;
    AppendWord(d, page);
    d.append(char(last ? kLastPageStatus : kPageStatusMore));
    for (int i = first; i < end; ++i) {
        AppendReading(d, m_state.logged[size_t(i)].ch1);
        AppendReading(d, m_state.logged[size_t(i)].ch2);
    }
    return d;
}

bool InstrumentModel::applySettings(const QByteArray &p)
{
    const QDateTime clock = ClockAt(p, 16, 20);
    const quint8 weekday = quint8(p[19]);
    // Checked before anything is stored, so a refused write leaves the settings and the clock as
    // they were.
    if (!clock.isValid() || weekday > 6)
        return false;
    static const QHash<quint8, int> timeSelects = { { 0x10, 0 }, { 0x80, 15 }, { 0x40, 30 }, { 0x20, 180 } };
    InstrumentState &s = m_state;
    const quint8 sensors = quint8(p[1]);
    s.ch1Sensor = SensorOfBits(sensors >> 5 & 0b111);
    s.ch2Sensor = SensorOfBits(sensors >> 2 & 0b111);
    s.fineResolution = sensors & 0x02;
    // An unlisted code is not refused but read as 0.
    s.timeSelect = timeSelects.value(quint8(p[2]), 0);
    s.operatingMode = HighestBitIndex(quint8(p[3]));
    s.ch1TcUpper = ReadingAt(p, 4);
    s.ch1TcLower = ReadingAt(p, 6);
    s.ch2TcUpper = ReadingAt(p, 8);
    s.ch2TcLower = ReadingAt(p, 10);
    s.reserved1 = ReadingAt(p, 12);
    s.reserved2 = ReadingAt(p, 14);
    s.ch1PtUpper = ReadingAt(p, 23);
    s.ch1PtLower = ReadingAt(p, 25);
    s.ch2PtUpper = ReadingAt(p, 27);
    s.ch2PtLower = ReadingAt(p, 29);
    // clockNow already includes the old offset, so only the difference is added: with the clock at
    // 10:00 and 10:05 written, the offset grows by 300000 ms and clockNow gives 10:05.
    m_clockOffsetMs += clockNow().msecsTo(clock);
    s.weekday = weekday;
    return true;
}

bool InstrumentModel::applyControl(const QByteArray &p)
{
    const quint8 request = quint8(p[1]);
    const int state = quint8(p[2]);
    m_state.loggingRequest = request & 0x01;
    // Each write with bit 0 set begins a new log and discards the samples held, even if one was
    // already running.
    if (m_state.loggingRequest)
        startLogging();
    if (request & 0x02) {
        m_state.manual.clear();
        // Also drops the overriding count, so the next count query reports the emptied memory.
        m_state.manualCountByte.reset();
    }
    // Only these single-bit states are taken over; with another value the old state stays and the
    // write is still accepted.
    if (state == 1 || state == 2 || state == 4 || state == 8)
        m_state.recorderState = state;
    return true;
}

bool InstrumentModel::applyLogging(const QByteArray &p)
{
    // The layout follows loggingData, one further on because of the '='. Bytes 3 and 4, the sample
    // count there, are not read: the count always comes from the log itself.
    const int interval = quint8(p[1]) & 0x7F;
    const int startWeekday = quint8(p[9]);
    const int planned = quint8(p[13]) << 8 | quint8(p[14]);
    // All three are checked before the first field changes, so a refused write keeps the old setup
    // whole.
    if (interval > 15 || startWeekday > 6 || planned > kInstrumentLoggedCapacity)
        return false;
    InstrumentState &s = m_state;
    s.intervalCode = interval;
    s.startImmediately = quint8(p[1]) & kHighBit;
    const quint8 sensors = quint8(p[2]);
    s.logCh1Sensor = SensorOfBits(sensors >> 5 & 0b111);
    s.logCh2Sensor = SensorOfBits(sensors >> 2 & 0b111);
    s.logFineResolution = sensors & 0x02;
    s.modeIndex = HighestBitIndex(quint8(p[5]));
    // An invalid start time is stored as null instead of refusing the write, since an immediate
    // start sets its own time in startLogging.
    s.logStart = ClockAt(p, 6, 10);
    s.startWeekday = startWeekday;
    s.plannedCount = planned;
    return true;
}

// A new log replaces the memory: it holds what is taken from now on, and no
// battery alarm until one happens.
void InstrumentModel::startLogging()
{
    InstrumentState &s = m_state;
    s.logged.clear();
    s.batteryAlarm.reset();
    if (s.startImmediately) {
        const QDateTime now = clockNow();
        // Milliseconds are cut off because the clock on the wire has only whole seconds; the first
        // sample is then due at once.
        s.logStart = now.addMSecs(-now.time().msec());
        s.startWeekday = Weekday(s.logStart.date());
    }
    // Without a valid start time no samples are ever due, so logging stays off.
    s.loggingRuns = s.logStart.isValid();
}

void InstrumentModel::takeDueSamples()
{
    InstrumentState &s = m_state;
    if (!s.loggingRuns)
        return;
    const qint64 elapsed = s.logStart.secsTo(clockNow());
    const int interval = LoggingIntervalSeconds(s.intervalCode);
    // The first sample falls on the start itself, hence the + 1: at 5 s intervals, 12 s after the
    // start, 12 / 5 + 1 = 3 samples are due, for 0, 5 and 10 s. A start still ahead gives none.
    const qint64 due = elapsed < 0 ? 0 : std::min<qint64>(elapsed / interval + 1, s.plannedCount);
    // Starts at the number already held, so repeated reads add only what is new, and a clock set
    // back removes nothing.
    for (auto i = qint64(s.logged.size()); i < due; ++i) {
        // The wave is read at seconds since the log's start, so a sample's value depends on its
        // index and not on when it was fetched.
        const double seconds = double(i * interval);
        s.logged.push_back({ Tenths(s.live1.at(seconds)), Tenths(s.live2.at(seconds)) });
    }
}
