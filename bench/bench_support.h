#pragma once

// Shared by the benchmarks: the process's processor time, and a main (in
// bench_support.cpp) that runs the benchmarks inside a Qt application, as the
// waits and the transports need its event loop and the drawing its fonts.

// User plus system processor time of this process so far, in seconds.
double ProcessCpuSeconds();
