#pragma once

// The one wait facility: every wait lets queued events run (port data, timers,
// the Cancel button, repaints) and sleeps in the event loop between them, so a
// wait costs almost no processor time.

#include <QtGlobal>

#include <functional>

// Lets events run until done() holds or timeoutMs milliseconds have passed
// (a negative timeout waits without limit). Returns done().
bool WaitUntil(const std::function<bool()> &done, qint64 timeoutMs);

// Lets events run for at least ms milliseconds.
void WaitMilliseconds(double ms);

// A 32-bit millisecond tick counter that wraps like the system's. Waits measure
// elapsed time modulo 2^32 so the wrap never lengthens them.
quint32 TickCount();
// Replaces the tick counter (tests); an empty function restores the real one.
void SetTickSource(std::function<quint32()> source);
inline quint32 TicksElapsed(quint32 start, quint32 now) { return now - start; }

// Milliseconds on a clock that goes on through a suspend of the computer and
// does not follow changes of the time of day (the boot-time clock).
qint64 BootClockMs();
