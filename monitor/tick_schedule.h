#pragma once

// The monitor's one-second grid: tick k is due k seconds after the moment the
// run started. A tick that is late (a slow exchange) is due at once, so the
// ticks catch up with the clock without drifting from the grid.

#include <QtGlobal>

class TickSchedule
{
public:
    static constexpr qint64 kTickMs = 1000;

    // Anchors the grid at now (a reading of the 32-bit tick counter) and makes tick 1 the next.
    void anchor(quint32 now);
    // Makes the tick after the one just handled the next.
    void advance() { m_due += kTickMs; }
    // Milliseconds from now until the next tick is due; 0 or less when it is due.
    // The counter must be read at least once per wrap (49 days); every tick does.
    qint64 msUntilDue(quint32 now);
    // Milliseconds of the next tick after the anchor.
    qint64 dueMs() const { return m_due; }

private:
    quint32 m_lastReading = 0;
    qint64 m_elapsed = 0; // since the anchor, accumulated across counter wraps
    qint64 m_due = 0;
};
