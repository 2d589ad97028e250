#pragma once

// The timer the monitor's tick waits on: one call of onTimeout after a delay,
// delivered by the event loop. Tests replace it to fire ticks themselves.

#include <QTimer>

#include <functional>

class TickTimer
{
public:
    virtual ~TickTimer() = default;
    // Calls onTimeout once after delayMs milliseconds (0: on the event loop's next pass).
    virtual void start(qint64 delayMs) = 0;
    virtual void stop() = 0;

    std::function<void()> onTimeout;
};

class EventLoopTickTimer : public TickTimer
{
public:
    EventLoopTickTimer()
    {
        m_timer.setSingleShot(true);
        // A coarse timer may fire up to 5 % late, far off the one-second grid.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { onTimeout(); });
    }
    void start(qint64 delayMs) override { m_timer.start(int(delayMs)); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};
