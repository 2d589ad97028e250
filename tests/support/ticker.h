#pragma once

// A 10 ms timer on the test's thread that counts its timeouts and notes the
// deepest event loop it fired from. A job that never waits in a loop of its
// own keeps it firing, and only from the loop that runs the job.

#include <QThread>
#include <QTimer>

#include <algorithm>

class Ticker
{
public:
    Ticker()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            ++ticks;
            deepestLoop = std::max(deepestLoop, QThread::currentThread()->loopLevel());
        });
        m_timer.start(10);
    }

    int ticks = 0;
    int deepestLoop = 0;

private:
    QTimer m_timer;
};
