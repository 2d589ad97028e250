#pragma once

// The substitute instrument running inside the application (--demo, tests):
// the model served on a pseudo-terminal from a thread of its own, so that the
// application's waits and the instrument's answers never depend on each other.

#include "instrument/instrument_model.h"

#include <QMutex>
#include <QString>
#include <QThread>

class PtyServer;

class DemoInstrument
{
public:
    explicit DemoInstrument(Scenario scenario = {});
    ~DemoInstrument();
    DemoInstrument(const DemoInstrument &) = delete;
    DemoInstrument &operator=(const DemoInstrument &) = delete;

    // Starts serving; linkPath optionally names a symlink to the slave.
    [[nodiscard]] bool start(const QString &linkPath = {});
    // The path to open: the symlink when there is one, else the slave.
    QString devicePath() const { return m_devicePath; }
    QString errorText() const { return m_error; }

    // Sends the answers the model delayed now, and returns once they are
    // written (or dropped, when their peer has closed the port since).
    void sendDelayedRepliesNow();

    // Runs f on the model while the server cannot touch it.
    template <typename F> auto withModel(F &&f)
    {
        QMutexLocker lock(&m_mutex);
        return f(m_model);
    }

private:
    QMutex m_mutex;
    InstrumentModel m_model;
    QThread m_thread;
    PtyServer *m_server = nullptr;
    QString m_devicePath;
    QString m_error;
};
