#pragma once

// A 10 ms timer on the test's thread that counts its timeouts and notes the
// deepest event loop (QEventLoop::exec) it fired from. A job that never
// waits keeps it firing from the loop that runs the job; a job that ran a
// loop of its own would show one level more. A wait made of bare
// processEvents calls adds no level, so the depth does not catch that kind.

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
