#include "monitor/monitor_journal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kNamePattern = QStringLiteral("monitor-*.journal");
const QLatin1String kHeadingKey("journal");
const QLatin1String kHeadingValue("tdl6810-monitor");
const QLatin1String kVersionKey("version");
constexpr int kVersion = 1;
const QLatin1String kHeaderKey("h");
const QLatin1String kRowKey("r");
const QLatin1String kGraphKey("graph");
constexpr int kRowFields = 10;
constexpr int kGraphFields = 8;

QByteArray Line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray HeadingLine()
{
    return Line({ { kHeadingKey, kHeadingValue }, { kVersionKey, kVersion } });
}

QByteArray HeaderLine(const MonitorDataHeader &h, const MonitorGraphSettings &g)
{
    const QJsonArray graph { g.AutoRange, g.ColorCh1, g.ColorCh2, g.XStartNo, g.XEndNo, g.YTop, g.YBottom,
        g.FitOnStop };
    const QJsonObject header { { QStringLiteral("FileName"), h.FileName },
        { QStringLiteral("Comment"), h.Comment }, { QStringLiteral("IntervalText"), h.IntervalText },
        { QStringLiteral("IntervalSeconds"), h.IntervalSeconds },
        { QStringLiteral("Resolution"), h.Resolution }, { QStringLiteral("ModelText"), h.ModelText },
        { kGraphKey, graph } };
    return Line({ { kHeaderKey, header } });
}

QByteArray RowLine(const MonitorDataRow &r)
{
    const QJsonArray row { r.No, double(r.Time.seconds()), r.Ch1Value, r.Ch2Value, r.Ch1Sensor, r.Ch2Sensor,
        r.Failed, r.Ch1Invalid, r.Ch2Invalid, r.Mark };
    return Line({ { kRowKey, row } });
}

bool LockExclusive(QFile &file)
{
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
}

QString NewJournalPath(const QString &folder)
{
    return folder
        + QStringLiteral("/monitor-%1-%2.journal")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")))
              .arg(QCoreApplication::applicationPid());
}

// Reading: each line stands alone; a line that does not parse is skipped.

bool IsInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == double(value.toInteger());
}

std::optional<MonitorDataRow> ParseRow(const QJsonArray &a)
{
    if (a.size() != kRowFields || !IsInteger(a[0]) || !IsInteger(a[1]) || !a[2].isDouble() || !a[3].isDouble()
        || !a[4].isString() || !a[5].isString() || !a[6].isBool() || !a[7].isBool() || !a[8].isBool()
        || !IsInteger(a[9]) || a[0].toInteger() < 1 || a[0].toInteger() > INT32_MAX)
        return std::nullopt;
    MonitorDataRow row;
    row.No = int32_t(a[0].toInteger());
    row.Time = DateTime::fromSeconds(a[1].toInteger());
    row.Ch1Value = a[2].toDouble();
    row.Ch2Value = a[3].toDouble();
    row.Ch1Sensor = a[4].toString();
    row.Ch2Sensor = a[5].toString();
    row.Failed = a[6].toBool();
    row.Ch1Invalid = a[7].toBool();
    row.Ch2Invalid = a[8].toBool();
    row.Mark = int32_t(a[9].toInteger());
    return row;
}

void ParseHeader(const QJsonObject &o, RecoveredMonitorRun &run)
{
    MonitorDataHeader &h = run.data.Header;
    h.FileName = o.value(QStringLiteral("FileName")).toString();
    h.Comment = o.value(QStringLiteral("Comment")).toString();
    h.IntervalText = o.value(QStringLiteral("IntervalText")).toString();
    h.IntervalSeconds = o.value(QStringLiteral("IntervalSeconds")).toInt();
    h.Resolution = o.value(QStringLiteral("Resolution")).toDouble();
    h.ModelText = o.value(QStringLiteral("ModelText")).toString();
    const QJsonArray g = o.value(kGraphKey).toArray();
    if (g.size() == kGraphFields) {
        MonitorGraphSettings &s = run.graph;
        s.AutoRange = g[0].toBool(s.AutoRange);
        s.ColorCh1 = g[1].toInt(s.ColorCh1);
        s.ColorCh2 = g[2].toInt(s.ColorCh2);
        s.XStartNo = g[3].toInt(s.XStartNo);
        s.XEndNo = g[4].toInt(s.XEndNo);
        s.YTop = g[5].toInt(s.YTop);
        s.YBottom = g[6].toInt(s.YBottom);
        s.FitOnStop = g[7].toBool(s.FitOnStop);
    }
}

// A sample the journal lacks: failed, one interval after the one before it.
MonitorDataRow MissingRow(int no, const MonitorDataRow &before, int intervalSeconds)
{
    MonitorDataRow row;
    row.No = no;
    row.Time = before.Time.addSeconds(intervalSeconds);
    row.Ch1Value = row.Ch2Value = kMonitorInvalid;
    row.Failed = row.Ch1Invalid = row.Ch2Invalid = true;
    return row;
}

// The last 10000 samples as a data set read from a file holds them: rows 1.., their No kept.
void KeepSamples(const std::map<int, MonitorDataRow> &rows, RecoveredMonitorRun &run)
{
    MonitorDataHeader &h = run.data.Header;
    const int last = rows.rbegin()->first;
    const int first = std::max(rows.begin()->first, last - kMaxRows + 1);
    run.data.Rows.reset(kMaxRows);
    h.KeptCount = last - first + 1;
    MonitorDataRow previous;
    // Counted from the first, so that a last number of 2^31 - 1 ends the loop.
    for (int i = 1; i <= h.KeptCount; ++i) {
        const int no = first + i - 1;
        const auto found = rows.find(no);
        previous = found != rows.end() ? found->second : MissingRow(no, previous, h.IntervalSeconds);
        run.data.Rows[i] = previous;
    }
    h.FirstNo = 1;
    h.LastNo = h.KeptCount;
}

} // namespace

MonitorJournal::MonitorJournal(QString folder)
    : m_folder(std::move(folder))
{
}

MonitorJournal::~MonitorJournal()
{
    close();
}

bool MonitorJournal::record(const MonitorDataSet &data, const MonitorGraphSettings &graph, int no)
{
    if (!isOpen() && !begin(data, graph, no))
        return false;
    const QByteArray header = HeaderLine(data.Header, graph);
    const bool written
        = (header == m_lastHeader || writeLine(header)) && writeLine(RowLine(data.Rows[no])) && sync();
    if (written) {
        m_lastHeader = header;
        return true;
    }
    // The next sample begins a complete journal again, which replaces this one.
    m_superseded.append(path());
    close();
    return false;
}

bool MonitorJournal::begin(const MonitorDataSet &data, const MonitorGraphSettings &graph, int no)
{
    m_file.setFileName(NewJournalPath(m_folder));
    if (!m_file.open(
            QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    m_lastHeader = HeaderLine(data.Header, graph);
    bool written = LockExclusive(m_file) && writeLine(HeadingLine()) && writeLine(m_lastHeader);
    for (int earlier = data.Header.FirstNo; written && earlier < no; ++earlier)
        written = writeLine(RowLine(data.Rows[earlier]));
    if (!written) {
        const QString unfinished = path();
        close();
        QFile::remove(unfinished);
        return false;
    }
    removeSuperseded();
    return true;
}

bool MonitorJournal::writeLine(const QByteArray &line)
{
    return m_file.write(line) == line.size();
}

bool MonitorJournal::sync()
{
    return m_file.flush() && ::fdatasync(m_file.handle()) == 0;
}

void MonitorJournal::discard()
{
    if (isOpen()) {
        const QString current = path();
        close();
        QFile::remove(current);
    }
    removeSuperseded();
}

void MonitorJournal::removeSuperseded()
{
    for (const QString &old : std::as_const(m_superseded))
        QFile::remove(old);
    m_superseded.clear();
}

bool MonitorJournal::adopt(const QString &path)
{
    close();
    m_file.setFileName(path);
    if (m_file.open(QIODevice::ReadWrite | QIODevice::Append) && LockExclusive(m_file))
        return true;
    m_file.close();
    return false;
}

void MonitorJournal::close()
{
    m_file.close();
    m_lastHeader.clear();
}

QStringList AbandonedJournals(const QString &folder)
{
    QStringList abandoned;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({ kNamePattern }, QDir::Files, QDir::Name)) {
        QFile probe(dir.filePath(name));
        if (probe.open(QIODevice::ReadOnly) && LockExclusive(probe))
            abandoned.append(probe.fileName());
    }
    return abandoned;
}

std::optional<RecoveredMonitorRun> ParseJournal(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // empty after the last line break, else a line cut short
    if (lines.isEmpty())
        return std::nullopt;
    const QJsonObject heading = QJsonDocument::fromJson(lines.first()).object();
    if (heading.value(kHeadingKey).toString() != kHeadingValue
        || heading.value(kVersionKey).toInt() != kVersion)
        return std::nullopt;

    RecoveredMonitorRun run;
    run.data.reset();
    std::map<int, MonitorDataRow> rows;
    for (const QByteArray &line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value(kHeaderKey).isObject())
            ParseHeader(object.value(kHeaderKey).toObject(), run);
        else if (const auto row = ParseRow(object.value(kRowKey).toArray()))
            rows[row->No] = *row;
    }
    if (rows.empty())
        return std::nullopt;
    KeepSamples(rows, run);
    return run;
}
