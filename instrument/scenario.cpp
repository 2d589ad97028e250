/*
 * Turns scenario JSON into the substitute instrument's starting state and fault rules.
 * LoadScenario finds the bytes, in a compiled-in resource or a file on disk, and hands them to
 * ParseScenario, which walks the document section by section through Reader objects. The Readers
 * of one parse share a single error text: a bad value does not stop the walk, the first complaint
 * is kept, and a scenario is returned only if that text is still empty at the end. An absent key
 * normally leaves the default already in the state. The logging section depends on order, since
 * samples need the interval and gaps need the samples.
 */
#include "instrument/scenario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

const QString kBuiltInFolder = QStringLiteral(":/instrument/scenarios");

// Reads typed values out of one JSON object; the first problem is kept and
// every later read is ignored.
class Reader
{
public:
    Reader(const QJsonObject &object, QString path, QString &error)
        : m_object(object)
        , m_path(std::move(path))
        , m_error(error)
    {
    }

    // A missing key gives a Reader over an empty object, so the reads made through it find nothing
    // and leave their defaults alone. A value of the wrong type is reported and then treated the
    // same way. The path grows with each level, which yields messages such as
    // "logging.samples.count: expected ...".
    Reader child(const QString &key) const
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isUndefined() && !value.isObject())
            fail(key, QStringLiteral("an object"));
        return Reader(value.toObject(), m_path + key + QLatin1Char('.'), m_error);
    }
    QJsonArray array(const QString &key) const
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isUndefined() && !value.isArray())
            fail(key, QStringLiteral("an array"));
        return value.toArray();
    }
    // The object at one position of an array.
    Reader element(const QString &arrayKey, const QJsonValue &value) const
    {
        if (!value.isObject())
            fail(arrayKey, QStringLiteral("objects in the array"));
        return Reader(value.toObject(), m_path + arrayKey + QStringLiteral("[]."), m_error);
    }
    bool has(const QString &key) const { return m_object.contains(key); }

    // Shared pattern of the simple reads: an absent key leaves out untouched, and a value of the
    // wrong type is reported and also leaves it untouched. Callers therefore put the default into
    // out first. The casts to void give both branches of the conditional the same type.
    void text(const QString &key, QString &out) const
    {
        if (const QJsonValue v = m_object.value(key); !v.isUndefined())
            v.isString() ? void(out = v.toString()) : fail(key, QStringLiteral("a text"));
    }
    void flag(const QString &key, bool &out) const
    {
        if (const QJsonValue v = m_object.value(key); !v.isUndefined())
            v.isBool() ? void(out = v.toBool()) : fail(key, QStringLiteral("true or false"));
    }
    void number(const QString &key, double &out) const
    {
        if (const QJsonValue v = m_object.value(key); !v.isUndefined())
            v.isDouble() ? void(out = v.toDouble()) : fail(key, QStringLiteral("a number"));
    }
    void integer(const QString &key, int &out, int lowest, int highest) const
    {
        if (!has(key))
            return;
        // JSON numbers arrive as doubles, so the value is checked before it is narrowed: 2.5 is
        // refused rather than cut to 2, and the range test keeps the conversion to int defined.
        // After a failure out still holds the caller's default.
        double value = out;
        number(key, value);
        if (value != std::floor(value) || value < lowest || value > highest)
            fail(key, QStringLiteral("a whole number from %1 to %2").arg(lowest).arg(highest));
        else
            out = int(value);
    }
    // A reading, or null for a channel without a value.
    void reading(const QString &key, std::optional<double> &out) const
    {
        // An absent key is undefined, not null, so it does not end here: it keeps the value
        // already in out, or 0.0 if there was none. Only an explicit null clears the reading.
        if (m_object.value(key).isNull()) {
            out.reset();
            return;
        }
        double value = out.value_or(0.0);
        number(key, value);
        out = value;
    }
    void sensor(const QString &key, QString &out) const
    {
        static const QStringList known = { "R", "K", "T", "Pt", "--" };
        // Works on a copy, so an unknown name never reaches out. The default is checked too when
        // the key is absent, which means it must itself be one of the known names.
        QString value = out;
        text(key, value);
        known.contains(value) ? void(out = value) : fail(key, QStringLiteral("one of R, K, T, Pt, --"));
    }
    void resolution(const QString &key, bool &fine) const
    {
        double value = fine ? 0.1 : 1.0;
        number(key, value);
        // Exact comparison works here because JSON text 0.1 and the literal 0.1 convert to the
        // same double. A value such as 0.5 is an error, not rounded to the nearer choice.
        if (value != 0.1 && value != 1.0)
            fail(key, QStringLiteral("0.1 or 1.0"));
        fine = value == 0.1;
    }
    // "yyyy-mm-ddThh:mm:ss", or "now" for the computer's time.
    void time(const QString &key, QDateTime &out) const
    {
        QString value;
        text(key, value);
        if (value.isEmpty())
            return;
        const QDateTime local = value == QLatin1String("now") ? QDateTime::currentDateTime()
                                                              : QDateTime::fromString(value, Qt::ISODate);
        if (!local.isValid())
            fail(key, QStringLiteral("a date and time like 2024-05-01T10:00:00"));
        else
            out = QDateTime(local.date(), local.time(), Qt::UTC);
    }
    void wave(const QString &key, ChannelWave &out) const
    {
        // Each of the three numbers may be given alone; the others keep what the caller put into
        // out. The period must be above 0 because ChannelWave::at divides by it.
        const Reader w = child(key);
        w.number(QStringLiteral("base"), out.base);
        w.number(QStringLiteral("amplitude"), out.amplitude);
        w.number(QStringLiteral("periodSeconds"), out.periodSeconds);
        if (out.periodSeconds <= 0)
            w.fail(QStringLiteral("periodSeconds"), QStringLiteral("above 0"));
    }

    void fail(const QString &key, const QString &expected) const
    {
        // Later problems are dropped because they may only follow from the first one. The method
        // is const yet can record the error, since it writes through a reference.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1%2: expected %3").arg(m_path, key, expected);
    }

private:
    QJsonObject m_object;
    QString m_path;
    // Refers to the string owned by ParseScenario and is passed on to each child and element, so a
    // Reader must not outlive that string.
    QString &m_error;
};

void ReadSettings(const Reader &in, InstrumentState &s)
{
    in.sensor(QStringLiteral("ch1Sensor"), s.ch1Sensor);
    in.sensor(QStringLiteral("ch2Sensor"), s.ch2Sensor);
    in.resolution(QStringLiteral("resolution"), s.fineResolution);
    in.integer(QStringLiteral("timeSelect"), s.timeSelect, 0, 180);
    in.integer(QStringLiteral("operatingMode"), s.operatingMode, 0, 3);
    in.flag(QStringLiteral("statusFlag"), s.statusFlag);
    in.number(QStringLiteral("ch1TcUpper"), s.ch1TcUpper);
    in.number(QStringLiteral("ch1TcLower"), s.ch1TcLower);
    in.number(QStringLiteral("ch2TcUpper"), s.ch2TcUpper);
    in.number(QStringLiteral("ch2TcLower"), s.ch2TcLower);
    in.number(QStringLiteral("reserved1"), s.reserved1);
    in.number(QStringLiteral("reserved2"), s.reserved2);
    in.number(QStringLiteral("ch1PtUpper"), s.ch1PtUpper);
    in.number(QStringLiteral("ch1PtLower"), s.ch1PtLower);
    in.number(QStringLiteral("ch2PtUpper"), s.ch2PtUpper);
    in.number(QStringLiteral("ch2PtLower"), s.ch2PtLower);
}

// Fills the logged memory from two sine waves instead of listing samples in the file. It needs
// intervalCode to be set already, because the time of sample i is i times the step. If the count
// is refused it stays 0 and the log ends up empty.
void GenerateSamples(const Reader &in, InstrumentState &s)
{
    int count = 0;
    ChannelWave ch1 { 20.0, 5.0, 3600.0 }, ch2 { 18.0, 3.0, 1800.0 };
    in.integer(QStringLiteral("count"), count, 0, kInstrumentLoggedCapacity);
    in.wave(QStringLiteral("ch1"), ch1);
    in.wave(QStringLiteral("ch2"), ch2);
    const int step = LoggingIntervalSeconds(s.intervalCode);
    // Rounds to one decimal place, so 20.5226 is stored as 20.5.
    const auto tenths = [](double v) { return std::round(v * 10.0) / 10.0; };
    // Sizes the log to exactly count entries and discards earlier content, so the indexes in the
    // loop below are in range.
    s.logged.assign(size_t(count), {});
    for (int i = 0; i < count; ++i)
        s.logged[size_t(i)] = { tenths(ch1.at(double(i) * step)), tenths(ch2.at(double(i) * step)) };
}

void ReadLogging(const Reader &in, InstrumentState &s)
{
    in.integer(QStringLiteral("interval"), s.intervalCode, 0, 15);
    in.flag(QStringLiteral("startImmediately"), s.startImmediately);
    in.sensor(QStringLiteral("ch1Sensor"), s.logCh1Sensor);
    in.sensor(QStringLiteral("ch2Sensor"), s.logCh2Sensor);
    in.resolution(QStringLiteral("resolution"), s.logFineResolution);
    in.integer(QStringLiteral("modeIndex"), s.modeIndex, 0, 3);
    in.time(QStringLiteral("start"), s.logStart);
    in.integer(QStringLiteral("startWeekday"), s.startWeekday, 0, 6);
    in.integer(QStringLiteral("plannedCount"), s.plannedCount, 0, 0x7FFF);
    // Tested separately so that batteryAlarm is assigned only when the scenario mentions it.
    if (in.has(QStringLiteral("batteryAlarm"))) {
        QDateTime alarm;
        in.time(QStringLiteral("batteryAlarm"), alarm);
        s.batteryAlarm = alarm;
    }
    // Must follow the interval above and precede the gaps below, which clear readings in the
    // samples made here.
    GenerateSamples(in.child(QStringLiteral("samples")), s);
    for (const QJsonValue &value : in.array(QStringLiteral("missing"))) {
        const Reader gap = in.element(QStringLiteral("missing"), value);
        int sample = 1, channel = 1;
        gap.integer(QStringLiteral("sample"), sample, 1, int(s.logged.size()));
        gap.integer(QStringLiteral("channel"), channel, 1, 2);
        // The sample number counts from 1, the vector from 0: sample 3 on channel 2 clears
        // logged[2].ch2. The test is still needed after the range check, because sample keeps its
        // default of 1 when the key is absent or refused, and the log may be empty.
        if (sample <= int(s.logged.size()))
            (channel == 1 ? s.logged[size_t(sample - 1)].ch1 : s.logged[size_t(sample - 1)].ch2).reset();
    }
}

void ReadManual(const Reader &in, InstrumentState &s)
{
    const QJsonArray entries = in.array(QStringLiteral("entries"));
    // Only records the problem; the loop below still runs, and ParseScenario discards the whole
    // state afterwards.
    if (entries.size() > kInstrumentManualCapacity)
        in.fail(QStringLiteral("entries"), QStringLiteral("at most 99 entries"));
    s.manual.clear();
    for (const QJsonValue &value : entries) {
        const Reader e = in.element(QStringLiteral("entries"), value);
        ManualRecord record;
        // Starts both readings at 0.0 so that an entry without the key reads as 0.0, while an
        // explicit null gives a channel without a value.
        record.ch1 = 0.0;
        record.ch2 = 0.0;
        e.time(QStringLiteral("time"), record.time);
        e.reading(QStringLiteral("ch1"), record.ch1);
        e.reading(QStringLiteral("ch2"), record.ch2);
        e.sensor(QStringLiteral("ch1Sensor"), record.ch1Sensor);
        e.sensor(QStringLiteral("ch2Sensor"), record.ch2Sensor);
        e.resolution(QStringLiteral("resolution"), record.fineResolution);
        s.manual.push_back(record);
    }
    // Set independently of the number of entries, so a scenario can make the instrument announce a
    // count that differs from what it holds, for example 255 with three entries.
    if (in.has(QStringLiteral("countByte"))) {
        int count = 0;
        in.integer(QStringLiteral("countByte"), count, 0, 255);
        s.manualCountByte = count;
    }
}

void ReadLive(const Reader &in, InstrumentState &s)
{
    in.wave(QStringLiteral("ch1"), s.live1);
    in.wave(QStringLiteral("ch2"), s.live2);
    in.flag(QStringLiteral("ch1Missing"), s.live1Missing);
    in.flag(QStringLiteral("ch2Missing"), s.live2Missing);
}

// Builds one rule from one element of the faults array. Apart from the kind, which is required,
// absent keys keep the defaults of FaultRule.
FaultRule ReadFault(const Reader &in)
{
    static const QHash<QString, FaultRule::Kind> kinds = {
        { QStringLiteral("silence"), FaultRule::Kind::Silence },
        { QStringLiteral("badChecksum"), FaultRule::Kind::BadChecksum },
        { QStringLiteral("error"), FaultRule::Kind::ErrorCode },
        { QStringLiteral("delay"), FaultRule::Kind::Delay },
    };
    FaultRule rule;
    // The code starts from the rule's own default, so the check further down also passes over that
    // default when the key is absent.
    QString kind, command, code = QString::fromLatin1(rule.errorCode);
    in.text(QStringLiteral("kind"), kind);
    if (!kinds.contains(kind))
        in.fail(QStringLiteral("kind"), QStringLiteral("silence, badChecksum, error or delay"));
    // An unknown kind yields the enum's zero value here, which never gets out because the failure
    // just recorded makes ParseScenario return nothing.
    rule.kind = kinds.value(kind);
    in.integer(QStringLiteral("request"), rule.requestNumber, 0, 1 << 30);
    in.integer(QStringLiteral("every"), rule.every, 0, 1 << 30);
    in.text(QStringLiteral("command"), command);
    in.integer(QStringLiteral("times"), rule.times, -1, 1 << 30);
    in.text(QStringLiteral("code"), code);
    in.integer(QStringLiteral("delayMs"), rule.delayMs, 0, 60000);
    if (code.size() != 5 || !code.startsWith(QLatin1Char('A')))
        in.fail(QStringLiteral("code"), QStringLiteral("A followed by four digits"));
    rule.command = command.toLatin1();
    rule.errorCode = code.toLatin1();
    return rule;
}

} // namespace

// The wave starts at base and rises first. With base 20, amplitude 5 and period 3600 it gives 20
// at 0 s, 25 at 900 s and 15 at 2700 s. The period must not be 0.
double ChannelWave::at(double seconds) const
{
    constexpr double kTwoPi = 6.283185307179586;
    return base + amplitude * std::sin(kTwoPi * seconds / periodSeconds);
}

std::optional<Scenario> ParseScenario(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // If the document is not an object the problem is set before any read. The reads then run over
    // an empty object and cannot replace this message.
    QString problem
        = document.isObject() ? QString() : QStringLiteral("not a JSON object: ") + parseError.errorString();
    Scenario scenario;
    // The default clock is the computer's local date and time labelled as UTC, the same convention
    // Reader::time uses. It is set before the reads so that a "clock" key can override it.
    scenario.state.clock = QDateTime(QDate::currentDate(), QTime::currentTime(), Qt::UTC);
    const Reader in(document.object(), QString(), problem);
    InstrumentState &s = scenario.state;
    in.text(QStringLiteral("description"), scenario.description);
    const Reader identity = in.child(QStringLiteral("identity"));
    QString model = QString::fromLatin1(s.modelText), version = QString::fromLatin1(s.versionText);
    identity.text(QStringLiteral("model"), model);
    identity.text(QStringLiteral("version"), version);
    // Cuts the texts to at most 8 bytes; shorter ones are not padded here.
    s.modelText = model.toLatin1().left(8);
    s.versionText = version.toLatin1().left(8);
    in.time(QStringLiteral("clock"), s.clock);
    if (in.has(QStringLiteral("weekday"))) {
        int weekday = 0;
        in.integer(QStringLiteral("weekday"), weekday, 0, 6);
        s.weekday = weekday;
    }
    ReadSettings(in.child(QStringLiteral("settings")), s);
    const Reader recording = in.child(QStringLiteral("recording"));
    recording.flag(QStringLiteral("loggingRequest"), s.loggingRequest);
    recording.integer(QStringLiteral("recorderState"), s.recorderState, 0, 8);
    ReadLogging(in.child(QStringLiteral("logging")), s);
    ReadManual(in.child(QStringLiteral("manual")), s);
    ReadLive(in.child(QStringLiteral("live")), s);
    for (const QJsonValue &value : in.array(QStringLiteral("faults")))
        scenario.faults.push_back(ReadFault(in.element(QStringLiteral("faults"), value)));

    // The single place where failure is decided. On success the caller's error string is not
    // touched.
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return scenario;
}

std::optional<Scenario> LoadScenario(const QString &nameOrPath, QString *error)
{
    // A built-in name wins over a file of the same name in the current folder: "normal" becomes
    // ":/instrument/scenarios/normal.json". A real path does not match a resource and is opened as
    // given.
    const QString builtIn = kBuiltInFolder + QLatin1Char('/') + nameOrPath + QStringLiteral(".json");
    QFile file(QFile::exists(builtIn) ? builtIn : nameOrPath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(nameOrPath, file.errorString());
        return std::nullopt;
    }
    return ParseScenario(file.readAll(), error);
}

QStringList BuiltInScenarioNames()
{
    QStringList names;
    for (const QFileInfo &info :
        QDir(kBuiltInFolder).entryInfoList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        names.append(info.completeBaseName());
    return names;
}
