#pragma once

// Shared by the benchmarks: processor times, and a main (in bench_support.cpp)
// that runs the benchmarks inside a Qt application, as the waits and the
// transports need its event loop and the drawing its fonts. Benchmarks that
// open windows link the widgets variant, whose application is a QApplication.

// User plus system processor time of this process so far, in seconds.
double ProcessCpuSeconds();
// The same for the child processes that have ended and been waited for.
double EndedChildrenCpuSeconds();

class LinkJob;

// Runs a link job to its end in an event loop of the benchmark's own; the
// number it ended with, 0 on success.
int RunLinkJobToEnd(LinkJob &job);
