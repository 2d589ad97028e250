// One RS1 exchange (open, request, answer, decode, close) run as a link job over a
// pseudo-terminal against the substitute instrument, compared with the time its
// 15 + 43 bytes need on a 38400-baud line. What exceeds the line time is our own
// overhead (and the substitute's, which answers at once). Beside it, the cost
// of asking the driver for low-latency mode, which every open now does and a
// pseudo-terminal refuses.

#include "bench/bench_support.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/commands.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "link/status_jobs.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr double kBitsPerByte = 10.0; // start bit, 8 data bits, stop bit
constexpr double kBaud = 38400.0;

void Rs1Transaction(benchmark::State &state)
{
    DemoInstrument instrument(LoadScenario(QStringLiteral("normal")).value_or(Scenario {}));
    if (!instrument.start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));
    qsizetype bytesOnLine = 0;
    for (auto _ : state) {
        ExchangesJob read({ { Command::ReadSettings, kNoParameter, 0 } });
        if (RunLinkJobToEnd(read) != 0) {
            state.SkipWithError("the exchange failed");
            break;
        }
        // The request, and the answer's header, LEN, content, checksum and CR LF.
        bytesOnLine = 15 + 4 + quint8(read.records().Settings.Raw.at(3)) + 2 + 2;
    }
    state.counters["line_ms"] = double(bytesOnLine) * kBitsPerByte / kBaud * 1000.0;
    Link().setPort(nullptr);
}
BENCHMARK(Rs1Transaction)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics(
        "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });

// One refused request for low-latency mode on the instrument's pseudo-terminal.
void LowLatencyRequestRefused(benchmark::State &state)
{
    DemoInstrument instrument(LoadScenario(QStringLiteral("normal")).value_or(Scenario {}));
    if (!instrument.start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int descriptor
        = ::open(QFile::encodeName(instrument.devicePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        state.SkipWithError("the pseudo-terminal does not open");
        return;
    }
    for (auto _ : state) {
        if (RequestLowLatencyMode(descriptor)) {
            state.SkipWithError("a pseudo-terminal granted low-latency mode");
            break;
        }
    }
    ::close(descriptor);
}
BENCHMARK(LowLatencyRequestRefused)->Unit(benchmark::kMicrosecond);

} // namespace
