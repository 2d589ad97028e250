#include "monitor/monitor_journal.h"

#include "core/file_write.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <cstdio>
#include <fcntl.h>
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

bool LockExclusive(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool LockExclusive(QFile &file)
{
    return LockExclusive(file.handle());
}

bool DataSync(int fd)
{
    return ::fdatasync(fd) == 0;
}

// An owner-only file at path, created and locked under a name no reader looks
// for and only then renamed to path. -1 when that failed (nothing is left).
int CreateLocked(const QString &path)
{
    const QByteArray final = QFile::encodeName(path);
    const QByteArray hidden = final + ".new";
    const int fd = ::open(hidden.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (LockExclusive(fd) && ::rename(hidden.constData(), final.constData()) == 0)
        return fd;
    ::close(fd);
    ::unlink(hidden.constData());
    return -1;
}

// A name no other journal has: the time, the process and, as one process
// may start two journals within a millisecond, a count.
QString NewJournalPath(const QString &folder)
{
    static std::atomic<int> started = 0;
    return folder
        + QStringLiteral("/monitor-%1-%2-%3.journal")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")))
              .arg(QCoreApplication::applicationPid())
              .arg(++started);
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
        const int no = first + (i - 1);
        const auto found = rows.find(no);
        previous = found != rows.end() ? found->second : MissingRow(no, previous, h.IntervalSeconds);
        run.data.Rows[i] = previous;
    }
    h.FirstNo = 1;
    h.LastNo = h.KeptCount;
}

} // namespace

// Appends bytes to the journal and syncs them on a thread of its own. What
// is handed over while a sync runs goes out together with the next one. After
// a failure it drops what comes until the journal is started over.
class JournalWriter
{
public:
    explicit JournalWriter(JournalSync sync)
        : m_sync(sync ? std::move(sync) : JournalSync(DataSync))
        , m_thread([this] { run(); })
    {
    }
    ~JournalWriter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Appends bytes to fd; once they are synced, removes the files named.
    void post(int fd, QByteArray bytes, QStringList removeAfter = {})
    {
        {
            const std::lock_guard lock(m_mutex);
            m_fd = fd;
            m_pending += bytes;
            m_removeAfter += removeAfter;
        }
        m_wake.notify_one();
    }
    // Waits until all that was handed over is written, or dropped (cancel).
    // True when nothing failed since the last restart.
    bool wait(bool cancel = false)
    {
        std::unique_lock lock(m_mutex);
        if (cancel) {
            m_pending.clear();
            m_notRemoved += std::exchange(m_removeAfter, {});
        }
        m_idle.wait(lock, [this] { return !m_busy && m_pending.isEmpty(); });
        return !m_failed;
    }
    bool failed() const
    {
        const std::lock_guard lock(m_mutex);
        return m_failed;
    }
    // For the next journal, after a wait: forgets a failure, and returns the
    // files to remove that a failed or dropped write left in place.
    QStringList restart()
    {
        const std::lock_guard lock(m_mutex);
        m_failed = false;
        return std::exchange(m_notRemoved, {});
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || !m_pending.isEmpty(); });
            if (m_pending.isEmpty())
                return; // quit, with nothing left to write
            const QByteArray bytes = std::exchange(m_pending, {});
            const QStringList removeAfter = std::exchange(m_removeAfter, {});
            const int fd = m_fd;
            const bool skip = m_failed;
            m_busy = true;
            lock.unlock();
            const bool ok = !skip && WriteAll(fd, bytes) == 0 && m_sync(fd);
            if (ok)
                for (const QString &path : removeAfter)
                    QFile::remove(path);
            lock.lock();
            if (!ok)
                m_notRemoved += removeAfter;
            m_busy = false;
            m_failed = !ok;
            m_idle.notify_all();
        }
    }

    const JournalSync m_sync;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    int m_fd = -1;
    QByteArray m_pending;
    QStringList m_removeAfter;
    QStringList m_notRemoved;
    bool m_busy = false;
    bool m_failed = false;
    bool m_quit = false;
    std::thread m_thread; // last: starts once the members above exist
};

MonitorJournal::MonitorJournal(QString folder, JournalSync sync)
    : m_folder(std::move(folder))
    , m_writer(std::make_unique<JournalWriter>(std::move(sync)))
{
}

MonitorJournal::~MonitorJournal()
{
    close();
}

bool MonitorJournal::record(const MonitorDataSet &data, const MonitorGraphSettings &graph, int no)
{
    bool whole = true;
    if (isOpen() && m_writer->failed()) {
        cutShort();
        whole = false;
    }
    if (!isOpen() && !begin(data, graph, no))
        return false;
    const QByteArray header = HeaderLine(data.Header, graph);
    QByteArray lines = header == m_lastHeader ? QByteArray() : header;
    m_lastHeader = header;
    m_writer->post(m_fd, lines + RowLine(data.Rows[no]));
    return whole;
}

bool MonitorJournal::begin(const MonitorDataSet &data, const MonitorGraphSettings &graph, int no)
{
    const QString path = NewJournalPath(m_folder);
    m_fd = CreateLocked(path);
    if (m_fd < 0)
        return false;
    m_path = path;
    m_lastHeader = HeaderLine(data.Header, graph);
    QByteArray lines = HeadingLine() + m_lastHeader;
    for (int earlier = data.Header.FirstNo; earlier < no; ++earlier)
        lines += RowLine(data.Rows[earlier]);
    // The journals this one replaces go once it holds their samples.
    m_writer->post(m_fd, lines, std::exchange(m_superseded, {}));
    return true;
}

void MonitorJournal::cutShort()
{
    const QString current = m_path;
    close();
    m_superseded = m_writer->restart();
    // Files back on the list mean this journal was to replace them and could
    // not: it goes, and the one it was to replace stays until a journal can.
    if (m_superseded.isEmpty())
        m_superseded.append(current);
    else
        QFile::remove(current);
}

bool MonitorJournal::flush()
{
    return m_writer->wait();
}

void MonitorJournal::discard()
{
    // What is still on its way no longer matters.
    (void)m_writer->wait(true);
    if (isOpen()) {
        const QString current = m_path;
        close();
        QFile::remove(current);
    }
    for (const QString &old : std::exchange(m_superseded, {}) + m_writer->restart())
        QFile::remove(old);
}

bool MonitorJournal::adopt(const QString &path)
{
    close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!LockExclusive(fd)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void MonitorJournal::close()
{
    (void)m_writer->wait();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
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

std::optional<RecoveredMonitorRun> ReadJournal(const QString &path)
{
    QFile journal(path);
    if (!journal.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseJournal(journal.readAll());
}
