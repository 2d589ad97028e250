// Saving and opening the largest data files, stage by stage: writing the
// plain text, enciphering, deciphering, parsing, and the whole open from disk.
// Each stage reports its bytes per second; a plain memory copy of the same
// bytes is the yardstick, and the per-row time is bytes-independent.

#include "documents/data_file.h"
#include "documents/data_text.h"
#include "documents/file_crypt.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// encipher and decipher must share it. OpenFromDisk also writes its file with it, yet hands
// OpenDataFile no passphrase.
const QString kPassphrase = QStringLiteral("RB5172");

DateTime start()
{
    // fromParts returns an optional; it can be dereferenced unchecked because these fixed parts
    // form a valid date and time.
    return *DateTime::fromParts(2010, 5, 1, 10, 0, 0);
}

LoggedDataSet largestLoggedSet()
{
    LoggedDataSet set;
    set.reset();
    set.Header.LogName = QStringLiteral("Log_05011000");
    set.Header.IntervalText = QStringLiteral("5秒");
    set.Header.Ch1Sensor = QStringLiteral("K"), set.Header.Ch2Sensor = QStringLiteral("Pt");
    set.Header.Resolution = 0.1;
    set.Header.DataCount = kMaxRows;
    // Rows are numbered from 1, and no - 1 puts row 1 at the start time: row 13 is 60 seconds
    // later. The remainders make the values repeat: channel 1 climbs from 20.1 at row 1 to 35.6 at
    // row 156 and is back at 20.0 at row 157.
    for (int no = 1; no <= kMaxRows; ++no)
        set.Rows[no] = { no, start().addSeconds(5 * (no - 1)), 20.0 + (no % 157) / 10.0,
            -35.5 + (no % 311) / 10.0, QString(), QString(), false, false };
    return set;
}

MonitorDataSet largestMonitorSet()
{
    MonitorDataSet set;
    set.reset();
    set.Header.FirstNo = 1, set.Header.LastNo = kMaxRows, set.Header.KeptCount = kMaxRows;
    set.Header.FileName = QStringLiteral("PC_05011000");
    set.Header.Resolution = 0.1;
    // Monitor rows are one second apart, not five, so row 61 is a minute after row 1. The last
    // field is 1 in the first row and 0 in the others.
    for (int no = 1; no <= kMaxRows; ++no)
        set.Rows[no] = { no, start().addSeconds(no - 1), 20.0 + (no % 157) / 10.0, 812.0 + (no % 9) / 10.0,
            QStringLiteral("K"), QStringLiteral("R"), false, false, false, no == 1 ? 1 : 0 };
    return set;
}

QByteArray plainText(bool logged)
{
    return logged ? LoggedDataText(largestLoggedSet()) : MonitorDataText(largestMonitorSet(), {});
}

QByteArray encipher(const QByteArray &plain)
{
    QByteArray container;
    (void)EncipherBytes(kPassphrase, plain, container);
    return container;
}

QByteArray decipher(const QByteArray &container)
{
    QByteArray plain;
    (void)DecipherBytes(kPassphrase, container, plain);
    return plain;
}

void perRow(benchmark::State &state, qsizetype bytes)
{
    // The library divides this total by the measured time, so it has to cover all iterations: 10
    // iterations of 2 MB count as 20 MB.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    // The rate flag multiplies the rows by the iterations and divides by the time; the invert flag
    // turns rows per second into seconds per row. With 1000 rows and 2 ms an iteration, that is 2
    // microseconds.
    state.counters["per_row"] = benchmark::Counter(
        kMaxRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(0): 1 for the logged kind, 0 for the monitor kind.
void MemoryCopy(benchmark::State &state)
{
    const QByteArray plain = plainText(state.range(0) == 1);
    // Allocated and filled before the loop, so the timing covers the copying alone and not the
    // first touch of new memory.
    QByteArray copy(plain.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), plain.constData(), size_t(plain.size()));
        // Nothing reads the copy, so without these two calls the compiler could drop the memcpy
        // and the loop would time nothing.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    perRow(state, plain.size());
}

void WriteText(benchmark::State &state)
{
    const bool logged = state.range(0) == 1;
    // Both sets are built whichever kind is measured, but outside the loop, so building them costs
    // start-up time and does not enter the result.
    const LoggedDataSet loggedSet = largestLoggedSet();
    const MonitorDataSet monitorSet = largestMonitorSet();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = logged ? LoggedDataText(loggedSet) : MonitorDataText(monitorSet, {});
        // The size is known only once a text exists. The sets do not change, so the last
        // iteration's size holds for the others.
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    perRow(state, bytes);
}

void Encipher(benchmark::State &state)
{
    const QByteArray plain = plainText(state.range(0) == 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(encipher(plain).constData());
    // Counts the plain bytes, not the container's, so that the throughput can be compared with
    // that of the other stages.
    perRow(state, plain.size());
}

void Decipher(benchmark::State &state)
{
    const QByteArray plain = plainText(state.range(0) == 1);
    // Enciphered once, ahead of the loop, to keep that cost out of the deciphering time.
    const QByteArray container = encipher(plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(decipher(container).constData());
    perRow(state, plain.size());
}

void ParseText(benchmark::State &state)
{
    const bool logged = state.range(0) == 1;
    const QByteArray plain = plainText(logged);
    for (auto _ : state) {
        // Passing one field of the result on keeps the parse from being optimised away. The parsed
        // set is a temporary, so freeing it is timed as well.
        if (logged)
            benchmark::DoNotOptimize(ReadLoggedDataText(plain).Header.DataCount);
        else
            benchmark::DoNotOptimize(ReadMonitorDataText(plain).data.Header.KeptCount);
    }
    perRow(state, plain.size());
}

// The whole open from disk as File > Open runs it: read, decipher in memory,
// parse into a fresh data set.
void OpenFromDisk(benchmark::State &state)
{
    const bool logged = state.range(0) == 1;
    // Deletes the folder with its file when the function returns, so it must outlive the loop.
    QTemporaryDir dir;
    const QString path = dir.filePath(logged ? QStringLiteral("largest.LX1") : QStringLiteral("largest.LX3"));
    const QByteArray plain = plainText(logged);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(encipher(plain));
    // Closing flushes the buffered bytes; the loop opens the file by its path and needs it
    // complete.
    file.close();
    for (auto _ : state) {
        // Declared inside the loop so that each open starts from an empty optional; destroying the
        // previous set is part of the time.
        std::optional<AnyDataSet> set;
        if (!OpenDataFile(path, set))
            state.SkipWithError("open failed");
    }
    perRow(state, plain.size());
}

} // namespace

// Shown in microseconds, while the stages below use milliseconds: 500 here equals 0.5 there.
BENCHMARK(MemoryCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Encipher)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Decipher)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFromDisk)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
