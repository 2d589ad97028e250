// Reading and writing the plain text of a logged data set of a few to 10000
// rows: the cost follows the rows the text holds, not the 10000 a data set may
// hold (the complexity fit should come out linear, with a small constant).

#include "documents/data_text.h"

#include <benchmark/benchmark.h>

namespace {

LoggedDataSet loggedSet(int rows)
{
    LoggedDataSet set;
    set.reset();
    set.Header.LogName = QStringLiteral("Log_05011000");
    set.Header.IntervalText = QStringLiteral("5秒");
    set.Header.Resolution = 0.1;
    set.Header.DataCount = rows;
    const DateTime start = *DateTime::fromParts(2010, 5, 1, 10, 0, 0);
    for (int no = 1; no <= rows; ++no)
        set.Rows[no] = { no, start.addSeconds(5 * (no - 1)), 20.0 + (no % 157) / 10.0,
            -35.5 + (no % 311) / 10.0, QString(), QString(), false, false };
    return set;
}

void ReadLoggedText(benchmark::State &state)
{
    const QByteArray text = LoggedDataText(loggedSet(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLoggedDataText(text).Header.DataCount);
    state.SetComplexityN(state.range(0));
}

void WriteLoggedText(benchmark::State &state)
{
    const LoggedDataSet set = loggedSet(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LoggedDataText(set).size());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(ReadLoggedText)->RangeMultiplier(10)->Range(1, kMaxRows)->Complexity(benchmark::oN);
BENCHMARK(WriteLoggedText)->RangeMultiplier(10)->Range(1, kMaxRows)->Complexity(benchmark::oN);
