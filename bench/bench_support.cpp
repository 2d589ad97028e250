#include "bench/bench_support.h"
#include "link/link_job.h"
#include "link/link_state.h"

#include "services/app_state.h"

#include <QEventLoop>
#include <QTemporaryDir>
#ifdef TDL_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double CpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

double ProcessCpuSeconds()
{
    return CpuSeconds(RUSAGE_SELF);
}

double EndedChildrenCpuSeconds()
{
    return CpuSeconds(RUSAGE_CHILDREN);
}

int RunLinkJobToEnd(LinkJob &job)
{
    QEventLoop loop;
    QObject::connect(&job, &LinkJob::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(); // the end comes from a later pass of the loop, never from start()
    return job.result();
}

int main(int argc, char **argv)
{
    // Drawing needs fonts, which come with a graphical application; the
    // offscreen platform gives every benchmark one without a display, unless
    // another platform is asked for (a virtual display: xcb under xvfb-run).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication application(argc, argv);
    // Keep the work folder of the benchmarks away from the user's own.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The link's port must close while the Qt application still exists.
    ReleaseLink();
    return 0;
}
