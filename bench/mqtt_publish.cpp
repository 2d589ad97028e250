// Publishing monitor samples to a real broker (the distribution's mosquitto,
// over TLS with a password, started here): what one sample costs the thread
// that takes it (the payload, the queue file, the hand-over to the network
// thread), and how fast the queue empties once a broker that was down is back.

#include "bench_support.h"

#include "../tests/monitor/monitor_samples.h"
#include "../tests/monitor/mqtt_broker.h"
#include "support/event_wait.h"
#include "monitor/mqtt_publisher.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

namespace {

constexpr qint64 kGiveUpMs = 120000;
constexpr int kSampleKinds = 1000;

MqttPublisherSetup SetupFor(const TestBroker &broker)
{
    MqttSettings s;
    s.enabled = true;
    s.host = QStringLiteral("127.0.0.1");
    s.port = broker.port();
    s.prefix = QStringLiteral("bench");
    s.tls = true;
    s.caFile = broker.caFile();
    s.user = kBrokerUser;
    const QString queue = broker.folder() + QStringLiteral("/mqtt-bench.queue");
    QFile::remove(queue);
    return { s, QStringLiteral("bench"), QString::fromLatin1(kBrokerPassword), queue };
}

std::vector<QByteArray> Payloads()
{
    const MonitorSession session = RisingSession(kSampleKinds);
    std::vector<QByteArray> payloads;
    for (int i = 1; i <= kSampleKinds; ++i)
        payloads.push_back(MqttSamplePayload(KeptRow(session.data(), i), { "TDL-6810", "bench-run", 0.1 }));
    return payloads;
}

// A broker ready for the benchmarks, or the reason there is none.
std::optional<QString> StartBroker(TestBroker &broker)
{
    if (BrokerProgram().isEmpty())
        return QStringLiteral("mosquitto is not installed");
    if (!broker.prepare() || !broker.start())
        return broker.error();
    return std::nullopt;
}

void SamplePayload(benchmark::State &state)
{
    const MonitorSession session = RisingSession(1);
    const MonitorDataRow &row = KeptRow(session.data(), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(MqttSamplePayload(row, { "TDL-6810", "bench-run", 0.1 }));
}

// One sample handed over while connected; the acknowledgements are let in between.
void PublishWhileConnected(benchmark::State &state)
{
    TestBroker broker;
    if (const auto problem = StartBroker(broker)) {
        state.SkipWithError(problem->toUtf8().constData());
        return;
    }
    MqttPublisher publisher(SetupFor(broker));
    publisher.start();
    if (!WaitUntil([&] { return publisher.connected(); }, kGiveUpMs)) {
        state.SkipWithError("the publisher did not connect");
        return;
    }
    const std::vector<QByteArray> payloads = Payloads();
    size_t next = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        publisher.publishSample(payloads[next++ % payloads.size()]);
        QCoreApplication::processEvents();
    }
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    (void)WaitUntil([&] { return publisher.waiting() == 0; }, kGiveUpMs);
    // Both threads' processor time, the network thread's and TLS included.
    state.counters["process_cpu_us_per_sample"] = cpu * 1e6 / double(state.iterations());
}

// state.range(0) samples queued while the broker is down, then sent once it is back.
void DrainAfterOutage(benchmark::State &state)
{
    TestBroker broker;
    if (const auto problem = StartBroker(broker)) {
        state.SkipWithError(problem->toUtf8().constData());
        return;
    }
    const std::vector<QByteArray> payloads = Payloads();
    const int samples = int(state.range(0));
    double reconnectSeconds = 0;
    for (auto _ : state) {
        broker.stop();
        MqttPublisher publisher(SetupFor(broker));
        publisher.start();
        for (int i = 0; i < samples; ++i)
            publisher.publishSample(payloads[size_t(i) % payloads.size()]);
        const auto begin = std::chrono::steady_clock::now();
        if (!broker.start() || !WaitUntil([&] { return publisher.connected(); }, kGiveUpMs)) {
            state.SkipWithError("the publisher did not reconnect");
            return;
        }
        reconnectSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!WaitUntil([&] { return publisher.waiting() == 0; }, kGiveUpMs)) {
            state.SkipWithError("the queue did not drain");
            return;
        }
        // From the broker's start: the publisher's reconnect wait is part of the outage's cost.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetItemsProcessed(state.iterations() * samples);
    // Of the time measured, the wait until the publisher's next connection attempt.
    state.counters["reconnect_ms"] = reconnectSeconds * 1000 / double(state.iterations());
}

} // namespace

BENCHMARK(SamplePayload);
BENCHMARK(PublishWhileConnected)->UseRealTime();
BENCHMARK(DrainAfterOutage)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
