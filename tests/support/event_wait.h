#pragma once

// Waits for the tests: the event loop runs (port data, timers, queued calls)
// and the wait sleeps in it between events, so a suite costs no processor time
// while it waits. The program itself never waits like this.

#include <QtGlobal>

#include <functional>

// Lets events run until done() holds or timeoutMs milliseconds have passed
// (a negative timeout waits without limit). Returns done().
bool WaitUntil(const std::function<bool()> &done, qint64 timeoutMs);

// Lets events run for at least ms milliseconds; with none, runs the events
// already queued once.
void WaitMilliseconds(int ms);
