#pragma once

// How long a test waits for something that must happen soon (an answer, a
// timer, a window). Reaching it means a fault, never a slow machine: tests
// assert on what happened, not on how fast.

#include <QtGlobal>

inline constexpr qint64 kPatienceMs = 120000;
