// Processor time of a 5-second answer wait that gets no answer, on a real
// pseudo-terminal through the serial transport. The wait sleeps in the event
// loop, so the fraction of wall time spent on the processor must stay near zero.

#include "bench/bench_support.h"
#include "core/wait.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "support/pty_pair.h"


#include <benchmark/benchmark.h>

#include <chrono>

namespace {
constexpr int kAnswerTimeoutMs = 5000;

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
        const double processorBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        AnswerTimer(link, AnswerTimerMode::Start);
        WaitUntil([&] { return link.TimedOut || !link.ReceiveBuffer.isEmpty(); }, 2 * kAnswerTimeoutMs);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        state.counters["cpu_fraction"] = (ProcessCpuSeconds() - processorBefore) / wall.count();
        state.counters["timed_out"] = link.TimedOut ? 1 : 0;
    }
    (void)SetPortOpen(link, false);
}
BENCHMARK(AnswerWaitWithoutAnswer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
