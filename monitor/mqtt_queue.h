#pragma once

// The samples that wait for the broker, kept in a file beside the monitor
// journal so that neither a broker that is down nor a killed program loses
// them. Each sample stays until the broker has acknowledged it; when the
// queue holds its limit, the oldest sample is dropped to make room, and
// counted.
//
// The file is append-only text, one record per line, each line ending in a
// checksum of itself: "S <seq> <payload>" a sample, "A <seq>" acknowledged,
// "D <seq>" dropped. A line that was cut short (a killed process) or does not
// match its checksum is dropped with a warning; the file is rewritten whole
// on opening and whenever its dead lines outnumber the waiting samples, so
// it never grows much beyond what waits. The file is owner-only and, through a
// lock file beside it, held while open: two programs never share one queue.

#include <QByteArray>
#include <QString>

#include <deque>

class MqttQueue
{
public:
    struct Entry {
        qint64 seq = 0;
        QByteArray payload;
    };

    explicit MqttQueue(int limit);
    ~MqttQueue();
    MqttQueue(const MqttQueue &) = delete;
    MqttQueue &operator=(const MqttQueue &) = delete;

    // Opens (or creates) the queue file and takes its waiting samples; false,
    // with error() set, when it cannot be opened or another program holds it.
    [[nodiscard]] bool open(const QString &path);
    bool isOpen() const { return m_fd >= 0; }
    // Why open() or a write failed.
    QString error() const { return m_error; }
    // Lines of the file that were damaged and dropped at opening.
    int damagedLines() const { return m_damaged; }

    // Adds a sample (kept in memory even when the file cannot be written);
    // returns its sequence number.
    qint64 append(const QByteArray &payload);
    // The broker has the sample; an unknown number is ignored.
    void acknowledge(qint64 seq);

    const std::deque<Entry> &entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }
    // Samples dropped because the queue was full, since it was made.
    qint64 dropped() const { return m_dropped; }
    // False after a write to the file failed; the next rewrite tries again.
    bool fileHealthy() const { return m_error.isEmpty(); }

private:
    void remove(std::deque<Entry>::iterator at, char kind);
    void load(const QByteArray &content);
    void writeLine(const QByteArray &body);
    // Writes the waiting samples as the whole file.
    void rewrite();

    int m_limit;
    std::deque<Entry> m_entries;
    qint64 m_nextSeq = 1;
    qint64 m_dropped = 0;
    qint64 m_deadLines = 0;
    int m_damaged = 0;
    int m_fd = -1;
    int m_lockFd = -1;
    QString m_path;
    QString m_error;
};
