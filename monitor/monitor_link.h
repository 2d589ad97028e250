#pragma once

// How a monitoring run talks to the instrument: one exchange at a time, its
// end told by a call rather than waited for, so the run's window goes on
// while the instrument answers. Tests put a link of their own in its place.

#include "core/records.h"
#include "link/link_job.h"

#include <QString>

#include <functional>
#include <memory>

class MonitorLink
{
public:
    virtual ~MonitorLink() = default;

    // Starts one exchange of command. answered gets 0 when the instrument
    // answered, else the failure's number; it may come at once or from a
    // later pass of the event loop, but never after the link is destroyed.
    virtual void exchange(const QString &command, std::function<void(int result)> answered) = 0;
    // What the exchanges have read so far: the latest answer of each kind.
    virtual const InstrumentStatus &records() const = 0;
};

// One exchange of a run as a job of its own. It runs quiet, since a message
// box would hold the run; an answer over a line that reported errors ends it
// with 1231.
class MonitorExchangeJob : public LinkJob
{
    Q_OBJECT
public:
    MonitorExchangeJob(const QString &command, const InstrumentStatus &records, QObject *parent = nullptr);

protected:
    LinkTask<> run() override;

private:
    ExchangeRequest m_request;
};

// The instrument's link: each exchange is a MonitorExchangeJob, which holds
// the link only while it runs and closes the port when it is destroyed early.
class InstrumentMonitorLink : public MonitorLink
{
public:
    InstrumentMonitorLink() = default;
    ~InstrumentMonitorLink() override;

    void exchange(const QString &command, std::function<void(int result)> answered) override;
    const InstrumentStatus &records() const override { return m_records; }

private:
    InstrumentStatus m_records;
    std::unique_ptr<MonitorExchangeJob> m_job;
};
