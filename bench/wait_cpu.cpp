// Processor time used while waiting, as a share of the wall time waited. The
// waits sleep in the event dispatcher, so the share should stay near zero.

#include "bench/bench_support.h"
#include "core/wait.h"


#include <benchmark/benchmark.h>


#include <chrono>
#include <functional>

namespace {

constexpr qint64 kWaitMs = 5000;

void MeasureCpuShare(benchmark::State &state, const std::function<void()> &wait)
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        wait();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
    }
    state.counters["cpu_percent"] = 100.0 * cpuSeconds / wallSeconds;
    state.counters["cpu_ms"] = 1000.0 * cpuSeconds / double(state.iterations());
}

void BM_WaitMilliseconds(benchmark::State &state)
{
    MeasureCpuShare(state, [] { WaitMilliseconds(double(kWaitMs)); });
}

void BM_WaitUntilNeverTrue(benchmark::State &state)
{
    MeasureCpuShare(state, [] { (void)WaitUntil([] { return false; }, kWaitMs); });
}

} // namespace

BENCHMARK(BM_WaitMilliseconds)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitUntilNeverTrue)->Iterations(1)->Unit(benchmark::kMillisecond);
