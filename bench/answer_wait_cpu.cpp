// Processor time of a 5-second answer wait that gets no answer, on a real
// pseudo-terminal through the serial transport. The wait sleeps in the event
// loop, so the fraction of wall time spent on the processor must stay near zero.

#include "core/wait.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "support/pty_pair.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

namespace {
constexpr int kAnswerTimeoutMs = 5000;

double ProcessorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void AnswerWaitWithoutAnswer(benchmark::State &state)
{
    PtyPair pty;
    LinkState link;
    link.setPort(std::make_unique<SerialTransport>(pty.slavePath()));
    if (!pty.isValid() || !SetPortOpen(link, true)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    for (auto _ : state) {
        link.AnswerTimeoutMs = kAnswerTimeoutMs;
        const double processorBefore = ProcessorSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        AnswerTimer(link, AnswerTimerMode::Start);
        WaitUntil([&] { return link.TimedOut || !link.ReceiveBuffer.isEmpty(); }, 2 * kAnswerTimeoutMs);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        state.counters["cpu_fraction"] = (ProcessorSeconds() - processorBefore) / wall.count();
        state.counters["timed_out"] = link.TimedOut ? 1 : 0;
    }
    (void)SetPortOpen(link, false);
}
BENCHMARK(AnswerWaitWithoutAnswer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
