#pragma once

// A pseudo-terminal pair for tests: the code under test opens slavePath() as
// its serial device, the test plays the other end on the master side.

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>

#include <memory>

class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }

    // Sends bytes to whoever has the slave side open.
    bool writeMaster(const QByteArray &bytes);
    // Waits until at least bytes sent by writeMaster wait on the slave side to be
    // read, so a test can act while they are in the system's queue. The line
    // discipline passes them on asynchronously, so a write alone does not ensure it.
    [[nodiscard]] bool waitForSlaveInput(qsizetype bytes);
    // Bytes read on the master side so far; they are collected through the
    // event loop, so a wait lets them arrive.
    QByteArray masterReceived() const { return m_received; }
    void clearMasterReceived() { m_received.clear(); }
    // Hangs up the line, as when the device is unplugged.
    void closeMaster();

private:
    void readMaster();

    int m_master = -1;
    // Held open so the master never sees a hang-up while the code under test
    // closes and reopens the slave.
    int m_slaveKeeper = -1;
    QString m_slavePath;
    QByteArray m_received;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
