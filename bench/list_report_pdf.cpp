// The logged list of the largest data set (10000 rows) as PDF, stage by
// stage: running the report (fetching and paginating the rows), writing the
// PDF, the whole print verb's path from the data file, and drawing one page
// for the preview. Each reports pages per second.

#include "canvas/document_output.h"
#include "documents/data_file.h"
#include "documents/list_reports.h"
#include "documents/logged_data_logic.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

LoggedDataSet largestLoggedSet()
{
    LoggedDataSet set;
    set.reset();
    const DateTime start = *DateTime::fromParts(2010, 5, 1, 10, 0, 0);
    set.Header.LogName = QStringLiteral("Log_05011000");
    set.Header.IntervalText = QStringLiteral("5秒");
    set.Header.StartTime = start;
    set.Header.Ch1Sensor = QStringLiteral("K"), set.Header.Ch2Sensor = QStringLiteral("R");
    set.Header.Resolution = 0.1;
    set.Header.DataCount = kMaxRows;
    for (int no = 1; no <= kMaxRows; ++no)
        set.Rows[no] = { no, start.addSeconds(5 * (no - 1)), 20.0 + (no % 157) / 10.0, 812.0 + (no % 311) / 10.0,
            QString(), QString(), no % 97 == 0, false };
    PrepareLoggedDataSet(set, true, start);
    return set;
}

void perPage(benchmark::State &state, int pages)
{
    state.counters["pages"] = pages;
    state.counters["pages_per_s"]
        = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void RunReport(benchmark::State &state)
{
    const AnyDataSet set = largestLoggedSet();
    int pages = 0;
    for (auto _ : state)
        pages = ListReport(set).pageCount();
    perPage(state, pages);
}

void WriteListPdf(benchmark::State &state)
{
    const ReportDocument report = ListReport(largestLoggedSet());
    QTemporaryDir dir;
    for (auto _ : state)
        WritePdf(report, dir.filePath(QStringLiteral("list.pdf")));
    perPage(state, report.pageCount());
}

// What the print verb does: open the file, prepare the set as the window
// does, run the report, write the PDF.
void DataFileToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("largest.LX1"));
    if (!SaveDataSet(largestLoggedSet(), data, ExistingTarget::Replace).ok)
        state.SkipWithError("cannot save the data file");
    int pages = 0;
    for (auto _ : state) {
        std::optional<AnyDataSet> set;
        if (!OpenDataSet(data, set).ok || !set || KindOf(*set) != DataKind::Logged) {
            state.SkipWithError("cannot open the data file");
            break;
        }
        PrepareLoggedDataSet(std::get<LoggedDataSet>(*set), true, CurrentDateTime());
        const ReportDocument report = ListReport(*set);
        WritePdf(report, dir.filePath(QStringLiteral("list.pdf")));
        pages = report.pageCount();
    }
    perPage(state, pages);
}

// One full page of rows drawn for the preview at 96 dpi.
void PreviewPage(benchmark::State &state)
{
    const ReportDocument report = ListReport(largestLoggedSet());
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderPage(report, 1, 96).constBits());
    perPage(state, 1);
}

} // namespace

BENCHMARK(RunReport)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteListPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(DataFileToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewPage)->Unit(benchmark::kMillisecond);
