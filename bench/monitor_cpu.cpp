// Processor time (user + system) of a long monitor run at "1秒", as a share of
// one core: the monitor window (the real MonitorWindow, started with its Start
// button) and, for comparison, the headless monitor verb in a process of its
// own. The substitute instrument runs in another process (the simulator) and
// its time is not counted. Each figure comes with the load average before and
// after, as the machine is shared.
//
//   bench_monitor_cpu                              ten minutes each
//   MONITOR_CPU_SECONDS=60 bench_monitor_cpu       a quick look
//   QT_QPA_PLATFORM=xcb xvfb-run -a bench_monitor_cpu --benchmark_filter=Window
//                                                  the window on a virtual display

#include "bench/bench_support.h"

#include "link/link_state.h"
#include "link/serial_transport.h"
#include "monitor/monitor_window.h"
#include "services/app_state.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QString kInterval = QStringLiteral("1秒");
constexpr int kDefaultSeconds = 600;
// How long the simulator may take to start or stop, and the run to end after Stop.
constexpr int kStartOrStopMs = 5000;

int RunSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("MONITOR_CPU_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : kDefaultSeconds;
}

double LoadAverage()
{
    double load[1] = { 0 };
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The simulator serving the substitute instrument on a pseudo-terminal, behind
// a symlink in a folder of its own.
class SimulatorProcess
{
public:
    SimulatorProcess()
    {
        m_process.setProgram(QStringLiteral(TDL_SIMULATOR));
        m_process.setArguments({ QStringLiteral("--link"), devicePath() });
        m_process.start();
        m_ready = m_process.waitForReadyRead(kStartOrStopMs) && m_process.readLine().contains("serving");
    }
    ~SimulatorProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(kStartOrStopMs);
    }
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    bool ready() const { return m_ready; }
    QString devicePath() const { return m_folder.filePath(QStringLiteral("port")); }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    bool m_ready = false;
};

struct CpuShare {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double loadBefore = 0;
    double loadAfter = 0;
};

void Report(benchmark::State &state, const CpuShare &share, int samples)
{
    state.counters["core_percent"] = 100 * share.cpuSeconds / share.wallSeconds;
    state.counters["cpu_s"] = share.cpuSeconds;
    state.counters["wall_s"] = share.wallSeconds;
    state.counters["samples"] = samples;
    state.counters["load1_before"] = share.loadBefore;
    state.counters["load1_after"] = share.loadAfter;
}

// Starts the window's run at "1秒" as the operator does.
void StartMonitorWindow(MonitorWindow &window)
{
    auto *interval = window.findChild<QComboBox *>(QStringLiteral("cboInterval"));
    interval->setCurrentIndex(interval->findText(kInterval));
    window.findChild<QPushButton *>(QStringLiteral("cmdStartStop0"))->click();
}

// This process's processor time from the window's Start over seconds of its run.
CpuShare WindowRunFor(MonitorWindow &window, int seconds)
{
    CpuShare share;
    share.loadBefore = LoadAverage();
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    StartMonitorWindow(window);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    share.cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    share.wallSeconds = double(wall.elapsed()) / 1000;
    share.loadAfter = LoadAverage();
    return share;
}

void MonitorWindowCpu(benchmark::State &state)
{
    SimulatorProcess simulator;
    QTemporaryDir folder;
    if (!simulator.ready() || !folder.isValid()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    App().appDir = folder.path();
    QDir().mkpath(App().initDir());
    QDir().mkpath(App().autosaveDir());
    App().Settings.setFilePath(App().settingsPath());
    App().Settings.setSection(QStringLiteral("MAIN"));
    Link().setPort(std::make_unique<SerialTransport>(simulator.devicePath()));
    for (auto _ : state) {
        MonitorWindow window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the window was not shown");
            break;
        }
        const CpuShare share = WindowRunFor(window, RunSeconds());
        window.findChild<QPushButton *>(QStringLiteral("cmdStartStop1"))->click();
        (void)QTest::qWaitFor([&] { return !window.running(); }, kStartOrStopMs);
        Report(state, share, window.session().keptCount());
    }
    Link().setPort(nullptr);
}
BENCHMARK(MonitorWindowCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The monitor verb's whole process, from its start to its saved data set.
void MonitorVerbCpu(benchmark::State &state)
{
    SimulatorProcess simulator;
    QTemporaryDir folder;
    if (!simulator.ready() || !folder.isValid()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    const int samples = RunSeconds();
    for (auto _ : state) {
        QProcess verb;
        verb.setStandardOutputFile(QProcess::nullDevice());
        verb.setStandardErrorFile(QProcess::nullDevice());
        CpuShare share;
        share.loadBefore = LoadAverage();
        const double cpuBefore = EndedChildrenCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        verb.start(QStringLiteral(TDL_PROGRAM),
            { QStringLiteral("monitor"), QStringLiteral("--device"), simulator.devicePath(),
                QStringLiteral("--interval"), kInterval, QStringLiteral("--samples"), QString::number(samples),
                QStringLiteral("--app-dir"), folder.path(), QStringLiteral("--out"),
                folder.filePath(QStringLiteral("run.csv")) });
        const bool ended = verb.waitForFinished(-1) && verb.exitCode() == 0;
        share.cpuSeconds = EndedChildrenCpuSeconds() - cpuBefore;
        share.wallSeconds = double(wall.elapsed()) / 1000;
        share.loadAfter = LoadAverage();
        if (!ended) {
            state.SkipWithError("the monitor verb failed");
            break;
        }
        Report(state, share, samples);
    }
}
BENCHMARK(MonitorVerbCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
