#pragma once

// How a verb that runs long hears that it should end early: SIGINT (Ctrl+C),
// SIGTERM (a service manager) and SIGHUP (a closed terminal or ssh session)
// reach the event loop through a socket pair, so the verb ends between two
// exchanges and keeps what it has, as a click on Stop does. The default
// actions come back when the object goes.

#include <QSocketNotifier>

#include <functional>
#include <memory>

class StopSignals
{
public:
    explicit StopSignals(std::function<void()> onSignal);
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    static void notify(int);

    static inline int s_pair[2] = { -1, -1 };
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// A write that cannot be done fails instead of ending the program: a reader
// that has gone (a pipe into `head`, a closed terminal) drops the lines it
// would have read and the run goes on to save its data; a file beyond the
// size limit (RLIMIT_FSIZE) fails with EFBIG as a full disk does, and is
// reported, instead of ending the program mid-file.
void IgnoreSignalsOfFailedWrites();
