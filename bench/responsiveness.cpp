// How late a 10 ms timer on the thread that talks to the instrument fires
// while the instrument talks: during a download of the logged memory (full:
// 500 pages, 300 ms apart) and during a monitor run at "1秒", both over a
// pseudo-terminal against the substitute instrument, which answers from a
// thread of its own. A late timeout is what the operator sees as a window that
// repaints or answers a click late. The idle case gives the same figures with
// nothing running, the machine's own noise.
//
// Each case runs its job through one small function (DownloadWholeLoggedMemory,
// RunMonitorAtOneSecond); nothing else here depends on how a job waits for
// its answers.
//
// Full figures:  bench_responsiveness
// A quick look:  bench_responsiveness --benchmark_filter='Download/25|Run/10'

#include "bench/bench_support.h"

#include "core/error.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/downloads.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "monitor/monitor_journal.h"
#include "monitor/monitor_run.h"
#include "services/app_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kTimerIntervalMs = 10;

// A repeating precise timer and how late each of its timeouts came. Such a
// timer that fires late is due again one interval after that timeout, and one
// interval after the previous due time otherwise, so the previous timeout plus
// the interval is each timeout's due time (to within the previous one's own
// small lateness).
class TimerLateness
{
public:
    TimerLateness()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { onTimeout(); });
        m_clock.start();
        m_timer.start(kTimerIntervalMs);
    }

    const std::vector<double> &delaysMs() const { return m_delaysMs; }
    // When the latest timeout of all came, in seconds from the start.
    double worstAtSeconds() const { return m_worstAtMs / 1000; }

private:
    void onTimeout()
    {
        const double nowMs = double(m_clock.nsecsElapsed()) / 1e6;
        const double delayMs = std::max(0.0, nowMs - m_previousMs - kTimerIntervalMs);
        if (delayMs > m_worstMs) {
            m_worstMs = delayMs;
            m_worstAtMs = nowMs;
        }
        m_delaysMs.push_back(delayMs);
        m_previousMs = nowMs;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_previousMs = 0;
    double m_worstMs = 0;
    double m_worstAtMs = 0;
    std::vector<double> m_delaysMs;
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = size_t(std::ceil(fraction * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

void ReportLateness(benchmark::State &state, const TimerLateness &lateness)
{
    const std::vector<double> &delaysMs = lateness.delaysMs();
    state.counters["delay_max_at_s"] = lateness.worstAtSeconds();
    state.counters["timeouts"] = double(delaysMs.size());
    state.counters["delay_max_ms"] = Percentile(delaysMs, 1);
    state.counters["delay_p99_ms"] = Percentile(delaysMs, 0.99);
    state.counters["delay_p50_ms"] = Percentile(delaysMs, 0.5);
    state.counters["late_over_50ms"]
        = double(std::count_if(delaysMs.begin(), delaysMs.end(), [](double ms) { return ms > 50; }));
}

// The substitute instrument on a pseudo-terminal as the link's port, and an
// application folder of its own for the monitor's journal.
class InstrumentOnPty
{
public:
    explicit InstrumentOnPty(const Scenario &scenario)
        : m_instrument(scenario)
    {
        m_ready = m_folder.isValid() && m_instrument.start();
        if (!m_ready)
            return;
        App().appDir = m_folder.path();
        QDir().mkpath(App().autosaveDir());
        Link().setPort(std::make_unique<SerialTransport>(m_instrument.devicePath()));
    }
    ~InstrumentOnPty() { Link().setPort(nullptr); }
    InstrumentOnPty(const InstrumentOnPty &) = delete;
    InstrumentOnPty &operator=(const InstrumentOnPty &) = delete;

    bool ready() const { return m_ready; }

private:
    QTemporaryDir m_folder;
    DemoInstrument m_instrument;
    bool m_ready = false;
};

Scenario NormalInstrument()
{
    return LoadScenario(QStringLiteral("normal")).value_or(Scenario {});
}

// The normal instrument with pages full pages of logged samples (500: the whole memory).
Scenario LoggedMemoryOf(int pages)
{
    Scenario scenario = NormalInstrument();
    std::vector<LoggedSample> &logged = scenario.state.logged;
    logged.clear();
    for (int k = 0; k < pages * kInstrumentPageSize; ++k)
        logged.push_back({ 20.0 + (k % 50) / 10.0, 18.0 + (k % 30) / 10.0 });
    scenario.state.plannedCount = kInstrumentLoggedCapacity;
    return scenario;
}

// The download of the logged memory from its start to its end, the event loop
// running throughout, into data; its number, 0 on success.
int DownloadWholeLoggedMemory(LoggedDataSet &data)
{
    LoggedDownloadJob job;
    const int result = RunLinkJobToEnd(job);
    data = job.dataSet();
    return result;
}

// Asks the run to stop after a number of samples and ends the event loop once it has.
class StopAfterSamples : public MonitorRunObserver
{
public:
    explicit StopAfterSamples(int samples)
        : m_samples(samples)
    {
    }

    MonitorRun *run = nullptr;
    QEventLoop loop;

    void sampleTaken(const MonitorDataRow &row) override
    {
        if (row.Mark != MonitorMark::RunStop && ++m_taken == m_samples)
            run->requestStop();
    }
    void runEnded() override { loop.quit(); }
    void startFailed(int) override { loop.quit(); }
    void dataSetSplit(const QString &, const QString &) override { }
    void splitSaveFailed(const DataFileOutcome &) override { }

private:
    int m_samples;
    int m_taken = 0;
};

// A monitor run at "1秒" as the window starts it (journal included) until
// samples samples, from its start to its end with the event loop running;
// the samples kept. Throws AppError when the run cannot start.
int RunMonitorAtOneSecond(int samples)
{
    const MonitorGraphSettings graph;
    MonitorSession session;
    MonitorJournal journal(App().autosaveDir());
    StopAfterSamples observer(samples);
    MonitorRun run({ session, observer, graph, App().autosaveDir(), &journal });
    observer.run = &run;
    run.start({ QStringLiteral("PC_BENCH"), QString(), QStringLiteral("1秒") });
    if (run.running())
        observer.loop.exec();
    journal.discard();
    return session.keptCount();
}

void IdleEventLoop(benchmark::State &state)
{
    for (auto _ : state) {
        TimerLateness lateness;
        QEventLoop loop;
        QTimer::singleShot(int(state.range(0)) * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        ReportLateness(state, lateness);
    }
}
BENCHMARK(IdleEventLoop)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void DuringLoggedDownload(benchmark::State &state)
{
    const int pages = int(state.range(0));
    InstrumentOnPty instrument(LoggedMemoryOf(pages));
    if (!instrument.ready()) {
        state.SkipWithError("no folder or pseudo-terminal");
        return;
    }
    for (auto _ : state) {
        TimerLateness lateness;
        LoggedDataSet data;
        const int result = DownloadWholeLoggedMemory(data);
        ReportLateness(state, lateness);
        state.counters["result"] = result;
        state.counters["samples"] = data.Header.DataCount;
    }
}
BENCHMARK(DuringLoggedDownload)->Arg(500)->Arg(25)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void DuringMonitorRun(benchmark::State &state)
{
    InstrumentOnPty instrument(NormalInstrument());
    if (!instrument.ready()) {
        state.SkipWithError("no folder or pseudo-terminal");
        return;
    }
    for (auto _ : state) {
        TimerLateness lateness;
        try {
            state.counters["samples"] = RunMonitorAtOneSecond(int(state.range(0)));
        } catch (const AppError &error) {
            state.SkipWithError(qPrintable(QStringLiteral("the run did not start: %1").arg(error.number())));
            return;
        }
        ReportLateness(state, lateness);
    }
}
BENCHMARK(DuringMonitorRun)->Arg(120)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
