/*
 * Keeps waiting samples in a deque in ascending sequence order and mirrors each change as a line
 * in an append-only file. open takes the lock, replays the file through load and compacts it if
 * needed; append, acknowledge and remove then change memory first and the file second. If the file
 * is not open, the same calls work on memory alone. rewrite replaces the file with just the
 * waiting samples and moves m_fd to the new one.
 */
#include "monitor/mqtt_queue.h"

#include "core/file_write.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kSample = 'S';
constexpr char kAcknowledged = 'A';
constexpr char kDropped = 'D';
// qChecksum gives 16 bits, which is at most four hex digits.
constexpr int kChecksumDigits = 4;
// Dead lines beyond the waiting samples that a rewrite waits for, so a short
// queue is not rewritten at every acknowledgement.
constexpr qint64 kDeadLinesSlack = 1000;

QByteArray Checksum(QByteArrayView body)
{
    // Padding keeps the width fixed, so 3f is written as 003f and CheckedBody can cut it off from
    // the end.
    return QByteArray::number(qChecksum(body), 16).rightJustified(kChecksumDigits, '0');
}

// The body must hold no line break, because load splits the file at each one.
QByteArray Line(const QByteArray &body)
{
    return body + ' ' + Checksum(body) + '\n';
}

QByteArray SampleBody(const MqttQueue::Entry &entry)
{
    // The parentheses give each plus a QByteArray operand; two bare chars would add up as
    // integers.
    return kSample + (' ' + QByteArray::number(entry.seq)) + ' ' + entry.payload;
}

QByteArray MarkBody(char kind, qint64 seq)
{
    return kind + (' ' + QByteArray::number(seq));
}

// The body of a line whose checksum matches, or nothing.
std::optional<QByteArray> CheckedBody(const QByteArray &line)
{
    // The shortest line has eight characters: a body such as A 7, a space and four digits. Cutting
    // from the end lets a payload contain spaces.
    const qsizetype bodyLength = line.size() - kChecksumDigits - 1;
    if (bodyLength < 3 || line.at(bodyLength) != ' ')
        return std::nullopt;
    const QByteArray body = line.left(bodyLength);
    if (line.mid(bodyLength + 1) != Checksum(body))
        return std::nullopt;
    return body;
}

} // namespace

// At least one, so that a full queue has an oldest entry for append to remove.
MqttQueue::MqttQueue(int limit)
    : m_limit(std::max(limit, 1))
{
}

MqttQueue::~MqttQueue()
{
    // Closing the lock descriptor also releases the lock.
    for (const int fd : { m_fd, m_lockFd })
        if (fd >= 0)
            ::close(fd);
}

bool MqttQueue::open(const QString &path)
{
    m_path = path;
    // The lock lives on a file of its own, as rewrites put a new file under the queue's name.
    const QByteArray lockName = QFile::encodeName(path + QStringLiteral(".lock"));
    m_lockFd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a held lock fail at once. m_fd is still -1 then, so the queue goes on in
    // memory.
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        m_error
            = QStringLiteral("送信待ちのファイル %1 は別のプログラムが使っているか、開けません。").arg(path);
        return false;
    }
    // With O_APPEND the next line lands at the new end after remove has truncated the file.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = QStringLiteral("送信待ちのファイル %1 が開けません。").arg(path);
        return false;
    }
    QFile file;
    if (!file.open(m_fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        m_error = QStringLiteral("送信待ちのファイル %1 が読めません。").arg(path);
        return false;
    }
    load(file.readAll());
    if (m_deadLines > 0 || m_damaged > 0)
        rewrite();
    return true;
}

void MqttQueue::load(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    // The piece after the last newline is empty, or a line cut short.
    if (!lines.takeLast().isEmpty())
        ++m_damaged;
    std::map<qint64, QByteArray> waiting;
    for (const QByteArray &line : lines) {
        const std::optional<QByteArray> body = CheckedBody(line);
        const qsizetype seqEnd = body ? body->indexOf(' ', 2) : -1;
        bool ok = false;
        // In a sample line with number 12 the second space is at index 4, so two characters are
        // read from index 2. A mark has no second space, and the rest of the body is the number.
        const qint64 seq = body ? body->mid(2, seqEnd < 0 ? -1 : seqEnd - 2).toLongLong(&ok) : 0;
        if (!ok || body->at(1) != ' ') {
            ++m_damaged;
            continue;
        }
        // Marks count too, so new numbers stay above every valid one in the file.
        m_nextSeq = std::max(m_nextSeq, seq + 1);
        const char kind = body->at(0);
        if (kind == kSample && seqEnd > 0)
            waiting[seq] = body->mid(seqEnd + 1);
        else if (kind == kAcknowledged || kind == kDropped)
            waiting.erase(seq);
        else
            ++m_damaged;
    }
    // The map yields ascending numbers, which the binary searches over the entries need.
    for (auto &[seq, payload] : waiting)
        m_entries.push_back({ seq, std::move(payload) });
    // Three samples and marks for two of them are five lines with one waiting, so four are dead.
    m_deadLines = lines.size() - qint64(m_entries.size());
    while (size() > m_limit) {
        m_entries.pop_front();
        ++m_dropped;
    }
}

qint64 MqttQueue::append(const QByteArray &payload)
{
    // The oldest entry goes first, so the size never passes the limit, even for a moment.
    if (size() >= m_limit)
        remove(m_entries.begin(), kDropped);
    const Entry entry { m_nextSeq++, payload };
    m_entries.push_back(entry);
    writeLine(SampleBody(entry));
    return entry.seq;
}

void MqttQueue::acknowledge(qint64 seq)
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), seq,
        [](const Entry &entry, qint64 wanted) { return entry.seq < wanted; });
    if (at != m_entries.end() && at->seq == seq)
        remove(at, kAcknowledged);
}

void MqttQueue::remove(std::deque<Entry>::iterator at, char kind)
{
    // Copied before the erase, which invalidates the iterator.
    const qint64 seq = at->seq;
    m_entries.erase(at);
    if (kind == kDropped)
        ++m_dropped;
    if (m_fd < 0)
        return;
    if (m_entries.empty()) {
        // Nothing waits: an empty file says so, and costs no sync.
        if (::ftruncate(m_fd, 0) == 0) {
            m_deadLines = 0;
            m_error.clear();
            return;
        }
    }
    writeLine(MarkBody(kind, seq));
    // Here the count rises by one per mark: from zero and with 10 samples waiting, the 1011th mark
    // starts a rewrite.
    if (++m_deadLines > qint64(m_entries.size()) + kDeadLinesSlack)
        rewrite();
}

void MqttQueue::writeLine(const QByteArray &body)
{
    if (m_fd < 0)
        return;
    if (WriteAll(m_fd, Line(body)) != 0)
        m_error = QStringLiteral("送信待ちのファイル %1 に書けません。").arg(m_path);
}

void MqttQueue::rewrite()
{
    QByteArray content;
    for (const Entry &entry : m_entries)
        content += Line(SampleBody(entry));
    QString reason;
    // Written beside and renamed into place: a killed rewrite leaves the old file.
    if (!WriteWholeFile(m_path, content, &reason)) {
        // The old file and descriptor stay in use, and as m_deadLines is kept, a later mark tries
        // again.
        m_error = QStringLiteral("送信待ちのファイル %1 に書けません: %2").arg(m_path, reason);
        return;
    }
    // The old descriptor names the replaced file now.
    ::close(m_fd);
    // If this fails, m_fd is negative and later changes stay in memory.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = QStringLiteral("送信待ちのファイル %1 が開けません。").arg(m_path);
        return;
    }
    m_deadLines = 0;
    m_error.clear();
}
