#pragma once

#include <QtGlobal>

// Milliseconds on a clock that goes on through a suspend of the computer and
// does not follow changes of the time of day (the boot-time clock).
qint64 BootClockMs();
