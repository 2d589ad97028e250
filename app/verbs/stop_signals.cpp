/*
 * Turns a signal into a byte on a socket pair, which a notifier reads in the event loop, where
 * onSignal may do work that a signal handler must not.
 */
#include "app/verbs/stop_signals.h"

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kStopSignals[] = { SIGINT, SIGTERM, SIGHUP };

} // namespace

StopSignals::StopSignals(std::function<void()> onSignal)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_pair) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(s_pair[1], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
        char byte;
        (void)::read(s_pair[1], &byte, 1);
        onSignal();
    });
    // Installed only once the pair exists; if creating it failed, the signals keep their earlier
    // actions.
    for (int signal : kStopSignals)
        std::signal(signal, &StopSignals::notify);
}

StopSignals::~StopSignals()
{
    // Reset before the pair is closed, so that notify is not left writing to a closed descriptor.
    for (int signal : kStopSignals)
        std::signal(signal, SIG_DFL);
    m_notifier.reset();
    for (int &end : s_pair) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void StopSignals::notify(int)
{
    const char byte = 1;
    (void)!::write(s_pair[0], &byte, 1);
}

void IgnoreSignalsOfFailedWrites()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
