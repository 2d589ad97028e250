// The live monitor's costs. MonitorRunAtOneSecond runs the monitor as the
// window does at "1秒" for 60 ticks against the substitute instrument on a
// pseudo-terminal (journal, grid model, incremental plot and labels on images)
// and reports the processor time it would use per hour and how far each RS4
// request lies from the one-second grid anchored at the start.
// TickWorkWith10000Samples is one tick's own work with 10000 samples held;
// the graph print of 10000 samples is measured as PDF and as a preview page.

#include "bench/bench_support.h"

#include "canvas/document_output.h"
#include "canvas/painter_canvas.h"
#include "core/boot_clock.h"
#include "instrument/demo_instrument.h"
#include "instrument/scenario.h"
#include "link/link_state.h"
#include "link/serial_transport.h"
#include "monitor/monitor_graph.h"
#include "monitor/monitor_grid_model.h"
#include "monitor/monitor_journal.h"
#include "monitor/monitor_print.h"
#include "monitor/monitor_run.h"
#include "services/app_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kTicks = 60;
constexpr double kSecondsPerHour = 3600;
const QSize kPlotSize(640, 420);
const QSize kTemperatureStripSize(70, 440);
const QSize kTimeStripSize(660, 40);

// What the window does with each sample, without the widgets: the grid
// model's row, the newest segment and the labels on the graph's surfaces.
class SurfacesObserver : public MonitorRunObserver
{
public:
    SurfacesObserver(const MonitorSession &session, const MonitorGraphSettings &settings)
        : m_session(session)
        , m_settings(settings)
        , m_model(session.data())
        , m_plot(kPlotSize, QImage::Format_RGB32)
        , m_temperature(kTemperatureStripSize, QImage::Format_RGB32)
        , m_time(kTimeStripSize, QImage::Format_RGB32)
    {
        m_plot.fill(Qt::white);
    }

    std::function<void(const MonitorDataRow &)> afterSample;
    QEventLoop loop;

    void sampleTaken(const MonitorDataRow &row) override
    {
        m_model.sampleAdded();
        draw(running);
        if (afterSample)
            afterSample(row);
    }
    void runEnded() override { loop.quit(); }
    void startFailed(int) override { loop.quit(); }
    void dataSetSplit(const QString &, const QString &) override { }
    void splitSaveFailed(const DataFileOutcome &) override { }

    bool running = true;

private:
    void draw(bool isRunning)
    {
        QPainter plotPainter(&m_plot), temperaturePainter(&m_temperature), timePainter(&m_time);
        PainterCanvas plot(plotPainter, kPlotSize), temperature(temperaturePainter, kTemperatureStripSize),
            time(timePainter, kTimeStripSize);
        const MonitorLabelStrips strips { temperature, time };
        const MonitorGraphInput in { m_session.data(), m_settings, isRunning };
        m_graph.plotNewest(plot, in);
        m_graph.drawGridAndLabels(plot, &strips, in);
    }

    const MonitorSession &m_session;
    const MonitorGraphSettings &m_settings;
    MonitorGridModel m_model;
    MonitorGraph m_graph;
    QImage m_plot, m_temperature, m_time;
};

// The instrument's link, noting when each RS4 is sent.
class TimedLink : public InstrumentMonitorLink
{
public:
    std::vector<qint64> requests;

    void exchange(const QString &command, std::function<void(int)> answered) override
    {
        if (command == QLatin1String("RS4"))
            requests.push_back(BootClockMs());
        InstrumentMonitorLink::exchange(command, std::move(answered));
    }
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void MonitorRunAtOneSecond(benchmark::State &state)
{
    QTemporaryDir folder;
    DemoInstrument instrument(LoadScenario(QStringLiteral("normal")).value_or(Scenario {}));
    if (!folder.isValid() || !instrument.start()) {
        state.SkipWithError("no folder or pseudo-terminal");
        return;
    }
    App().appDir = folder.path();
    QDir().mkpath(App().autosaveDir());
    Link().setPort(std::make_unique<SerialTransport>(instrument.devicePath()));

    for (auto _ : state) {
        const MonitorGraphSettings settings;
        MonitorSession session;
        MonitorJournal journal(App().autosaveDir());
        SurfacesObserver observer(session, settings);
        auto link = std::make_unique<TimedLink>();
        const std::vector<qint64> &requests = link->requests;
        qint64 anchor = 0;
        MonitorRun run({ session, observer, settings, App().autosaveDir(), &journal,
            std::make_unique<EventLoopTickTimer>(), std::move(link) });
        observer.afterSample = [&](const MonitorDataRow &row) {
            if (row.No == 1)
                anchor = BootClockMs(); // the run anchors its grid right after its first sample
            else if (row.No == kTicks + 1)
                run.requestStop();
        };

        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        run.start({ QStringLiteral("PC_BENCH"), QString(), QStringLiteral("1秒") });
        observer.loop.exec();
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double seconds = wall.elapsed() / 1000.0;

        std::vector<double> deviations;
        for (size_t k = 1; k <= size_t(kTicks) && k < requests.size(); ++k)
            deviations.push_back(double(requests[k] - anchor - qint64(k * 1000)));
        state.counters["samples"] = double(session.keptCount());
        state.counters["cpu_s_per_hour"] = cpu / seconds * kSecondsPerHour;
        state.counters["core_percent"] = cpu / seconds * 100;
        state.counters["grid_dev_median_ms"] = Median(deviations);
        state.counters["grid_dev_max_ms"]
            = deviations.empty() ? 0 : *std::max_element(deviations.begin(), deviations.end());
        state.counters["grid_dev_min_ms"]
            = deviations.empty() ? 0 : *std::min_element(deviations.begin(), deviations.end());
        journal.discard();
    }
    Link().setPort(nullptr);
}
BENCHMARK(MonitorRunAtOneSecond)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// A run at "1秒" that adds samples one by one, both channels wandering.
class SampledRun
{
public:
    SampledRun()
    {
        m_session.header().IntervalSeconds = 1;
        m_session.header().Resolution = 0.1;
        m_live.ch1Sensor = Sensor::K;
        m_live.ch2Sensor = Sensor::Pt;
    }

    MonitorSession &session() { return m_session; }

    void addSample()
    {
        m_live.reading.Ch1Value = 25.0 + (m_n % 50) / 10.0;
        m_live.reading.Ch2Value = 20.0 + (m_n % 30) / 10.0;
        const SampleKind kind = m_n == 0 ? SampleKind::First : SampleKind::Tick;
        m_session.addSample(kind, m_live, kStart.addSeconds(m_n++));
        m_session.refreshStatistics();
    }
    // Samples until the data set keeps as many as it can.
    void fill()
    {
        while (m_session.keptCount() < kMonitorKeptSamples)
            addSample();
    }

private:
    inline static const DateTime kStart = *DateTime::fromParts(2024, 5, 1);
    MonitorSession m_session;
    LiveSample m_live;
    int m_n = 0;
};

void TickWorkWith10000Samples(benchmark::State &state)
{
    const MonitorGraphSettings settings;
    SampledRun run;
    SurfacesObserver observer(run.session(), settings);
    run.fill();
    for (auto _ : state) {
        run.addSample();
        observer.sampleTaken(run.session().data().Rows[run.session().data().Header.LastNo]);
    }
    state.counters["kept"] = double(run.session().keptCount());
}
BENCHMARK(TickWorkWith10000Samples)->Unit(benchmark::kMicrosecond);

// The graph print of 10000 samples (auto range, no dots) written as PDF.
void GraphPrintPdfWith10000Samples(benchmark::State &state)
{
    const MonitorGraphSettings settings;
    SampledRun run;
    run.fill();
    run.session().findExtremePositions();
    const MonitorPrintDocument print(run.session().data(), settings, CurrentDateTime());
    QTemporaryDir dir;
    for (auto _ : state)
        WritePdf(print, dir.filePath(QStringLiteral("monitor.pdf")));
}
BENCHMARK(GraphPrintPdfWith10000Samples)->Unit(benchmark::kMillisecond);

// The same page drawn for the preview at 96 dpi.
void GraphPrintPreviewWith10000Samples(benchmark::State &state)
{
    const MonitorGraphSettings settings;
    SampledRun run;
    run.fill();
    run.session().findExtremePositions();
    const MonitorPrintDocument print(run.session().data(), settings, CurrentDateTime());
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderPage(print, 0, 96).constBits());
}
BENCHMARK(GraphPrintPreviewWith10000Samples)->Unit(benchmark::kMillisecond);

} // namespace
